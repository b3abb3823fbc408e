#!/bin/bash
# completion_tmux.sh QUORVEL COMPLETION: bash itself, in a terminal of tmux,
# completes a keyword of several words however it is quoted: behind
# backslashes, in single quotes, in double quotes, and with none yet typed.
set -u
quorvel=$1
completion=$2
dir=$(mktemp -d)
socket=""
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$dir"' EXIT
# A shell of its own: no user's start-up files, the program as `quorvel`.
mkdir "$dir/bin"
ln -s "$quorvel" "$dir/bin/quorvel"
cat >"$dir/rc" <<RC
PATH=$dir/bin:\$PATH
PS1='$ '
source $completion
RC
status=0
cases=0
# typed TEXT EXPECTED: after TEXT and Tab, the command line reads EXPECTED.
typed() {
    # A server of its own for each line typed.
    [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
    socket=quorvel-completion-$$-$((++cases))
    tmux -L "$socket" -f /dev/null new-session -d -x 120 -y 10 \
        "env -i HOME=$dir TERM=xterm LANG=C.UTF-8 bash --noprofile --rcfile $dir/rc -i"
    local line="" i
    for ((i = 0; i < 100; i++)); do
        line=$(tmux -L "$socket" capture-pane -p 2>/dev/null | grep -m1 '^\$') && break
        sleep 0.1
    done
    tmux -L "$socket" send-keys -l -- "$1"
    tmux -L "$socket" send-keys Tab
    # Until the line shows what is expected, or a generous while.
    for ((i = 0; i < 100; i++)); do
        line=$(tmux -L "$socket" capture-pane -p 2>/dev/null | grep -m1 '^\$')
        # Readline may end a quoted word with a blank or not.
        [ "${line% }" = "\$ ${2% }" ] && return
        sleep 0.1
    done
    echo "after '$1' and Tab: got '$line', expected '\$ $2'"
    status=1
}
typed 'quorvel lookup --system 4 heart\ ' 'quorvel lookup --system 4 heart\ \&\ lungs '
typed 'quorvel lookup action\ ' 'quorvel lookup action\ potential '
typed "quorvel lookup --system 4 'heart &" "quorvel lookup --system 4 'heart & lungs' "
typed 'quorvel lookup --system 4 "heart &' 'quorvel lookup --system 4 "heart & lungs" '
typed 'quorvel lookup petris' 'quorvel lookup pétrissage '
typed "quorvel lookup 'bowman" "quorvel lookup 'bowman'\\''s capsule' "
exit $status
