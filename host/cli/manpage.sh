#!/bin/sh
# The manual page quorvel(1): help2man's reading of the program's own
# --help, and each command's --help in a section of its own.
# The sections that --help leaves out (environment, files, exit status,
# examples) come from EXTRA.
#   manpage.sh PROGRAM OUTPUT EXTRA
set -eu
program=$1
output=$2
extra=$3
# A sanitizer build's program is run here too: what it leaks at its exit is
# for the tests to judge, not a reason to go without the page.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export ASAN_OPTIONS
include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
    echo "[COMMANDS]"
    for command in $("$program" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'); do
        echo ".SS \"quorvel $command\""
        echo ".nf"
        # Backslashes and lines that begin with a dot or a quote are roff's.
        "$program" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/"
        echo ".fi"
    done
    cat "$extra"
} >"$include"
help2man --no-info --section 1 --source "quorvel $("$program" --version | awk '{ print $2 }')" \
    --name "the keyword lookup of an anatomy title, with a stand-in for its book" \
    --include "$include" --output "$output" "$program"
