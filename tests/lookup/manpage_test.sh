#!/bin/sh
# The manual page quorvel(1) renders without a warning, as man shows it, and
# has every command, the exit status, the keys, the default body system and
# the sections that --help leaves out.
#   manpage_test.sh PAGE
set -eu
page=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# Wide lines, so that no text looked for is broken across two.
groff -man -Tutf8 -ww -rLL=200n -P-cbou "$page" >"$out" 2>"$err"
if [ -s "$err" ]; then
    echo "groff warns about $page:"
    cat "$err"
    exit 1
fi
status=0
for text in NAME SYNOPSIS OPTIONS COMMANDS "quorvel run" "quorvel lookup" "quorvel index" \
    "quorvel check" "quorvel build" "Exit status" "Alt+Left, Alt+Right" "(default: 3, nervous)" \
    ENVIRONMENT QUORVEL_UI WAYLAND_DISPLAY COLORTERM ESCDELAY FILES "EXIT STATUS" EXAMPLES \
    "SEE ALSO" "the answer lacks what the module could not read"; do
    if ! grep -qF -- "$text" "$out"; then
        echo "the manual page lacks \"$text\""
        status=1
    fi
done
# The words of the command-line library's own are none of the page's.
for text in "INT in" "TEXT:" "REQUIRED" "{window,terminal}"; do
    if grep -qF -- "$text" "$out"; then
        echo "the manual page has the library's words \"$text\""
        status=1
    fi
done
[ "$status" -eq 0 ] || cat "$out"
exit "$status"
