#!/bin/sh
# What can stand in the place of an index file (INDEX/ntxt.lnk of the
# sample title): each command answers with its message, within a time-out
# that no sound reading needs, and gives the terminal back as it found it.
#   stand_ins.sh QUORVEL TITLE WORKDIR CASE [book]
# CASE: missing empty folder fifo loop unreadable device sparse.  With
# "book" (CASE also "signal" and "abort": nothing out of place) the commands run in a tmux pane and the book is opened there and
# quit (or, for "signal" and "abort", ended by SIGTERM or SIGABRT), and `stty -a`
# before and after must be the same.
set -u
quorvel=$1 title=$2 work=$3 case=$4 mode=${5:-plain}
here=$(cd "$(dirname "$0")" && pwd)
completion=$here/../../host/cli/completion/quorvel.bash
dir=$work/$case
t=$dir/title
file=$t/INDEX/ntxt.lnk
[ "$mode" = pane ] || { rm -rf "$dir" && mkdir -p "$dir" && cp -r "$title" "$t" && rm -f "$file"; } || exit 1
[ "$mode" = pane ] || case $case in
missing | signal | abort) ;;
empty) : >"$file" ;;
folder) mkdir "$file" ;;
fifo) mkfifo "$file" ;;
loop) ln -s ntxt.lnk "$file" ;;
unreadable)
    if [ "$(id -u)" = 0 ]; then
        echo "skipped: root reads a file of mode 000 all the same"
        exit 0
    fi
    : >"$file" && chmod 000 "$file" ;;
device) ln -s /dev/zero "$file" ;;
sparse) truncate -s 4G "$file" ;;
*) echo "no such case: $case"; exit 1 ;;
esac

# What each command must say, by case: index's status and message, check's.
case $case in
missing | signal | abort | loop | device) index_status=0 index_says= check_says='INDEX/ntxt.lnk: error: missing' ;;
empty) index_status=0 index_says= check_says= ;;
folder) index_status=2 index_says='INDEX/ntxt.lnk is a folder' check_says='INDEX/ntxt.lnk: error: cannot be read (it is a folder' ;;
fifo) index_status=2 index_says='INDEX/ntxt.lnk is not a regular file' check_says='INDEX/ntxt.lnk: error: cannot be read (it is not a regular file' ;;
unreadable) index_status=2 index_says='INDEX/ntxt.lnk cannot be opened' check_says='INDEX/ntxt.lnk: error: cannot be read (it cannot be opened' ;;
sparse) index_status=2 index_says='INDEX/ntxt.lnk has 4096 MB, more than the 700 MB' check_says='INDEX/ntxt.lnk: error: it has 4096 MB, more than the 700 MB' ;;
esac
[ -n "$check_says" ] && check_status=2 || check_status=0

failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }
# Runs a command with a generous time-out: its status in $status, its
# output (both streams) in $dir/out.
run() {
    timeout -k 5 120 "$@" >"$dir/out" 2>&1 </dev/null
    status=$?
    [ $status -eq 124 ] && fail "hangs: $*"
    [ $status -ge 128 ] && fail "killed by a signal ($status): $*"
}
expect() { # STATUS TEXT: the last command's
    [ "$status" -eq "$1" ] || fail "status $status, not $1: $(head -3 "$dir/out")"
    [ -z "$2" ] || grep -qF -- "$2" "$dir/out" || fail "no \"$2\" in: $(head -3 "$dir/out")"
}

commands() {
    run "$quorvel" index --title "$t" --system nervous
    expect "$index_status" "$index_says"
    run "$quorvel" check "$t"
    expect "$check_status" "$check_says"
    # The module's own runtime refuses what is not a regular file: the
    # answer is incomplete, and the module's box says so.
    run "$quorvel" lookup --title "$t" --system nervous brain
    case $case in
    empty | sparse) expect 0 "" ;;
    *) expect 3 "the module says: Cannot open linkFile" ;;
    esac
    # Completion asks `quorvel index`: the keywords of the files it can
    # read, or none at all when it refuses one.
    run bash -c '. "$1"; COMP_WORDS=("$3" lookup --title "$2" --system nervous br)
        COMP_CWORD=6; _quorvel; printf "%s\n" "${COMPREPLY[@]}"' - "$completion" "$t" "$quorvel"
    if [ "$index_status" -eq 0 ]; then
        grep -qx brain "$dir/out" || fail "completion lists no brain: $(head -3 "$dir/out")"
    else
        grep -q . "$dir/out" && fail "completion lists keys of a title that index refuses"
    fi
}

if [ "$mode" = plain ] || [ "$mode" = pane ]; then
    commands
    exit $failed
fi

# In a tmux pane: the same commands, then the book, quit with Ctrl+Q (or
# ended by SIGTERM), the terminal's modes compared.
socket=quorvel_stand_ins_$$_$case
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null' EXIT
cat >"$dir/pane.sh" <<PANE
stty -a >"$dir/stty.before"
sh "$0" "$quorvel" "$title" "$work" "$case" pane >"$dir/commands.log" 2>&1
echo \$? >"$dir/commands.failed"
"$quorvel" --title "$t" --ui terminal &
echo \$! >"$dir/book.pid"
wait \$!
echo \$? >"$dir/book.status"
stty -a >"$dir/stty.after"
PANE
tmux_ new-session -d -x 100 -y 35 "sh $dir/pane.sh; sleep 600"
# Once the book shows (its caption in the pane), it is quit or ended; the
# key again every two seconds, should the first come before the screen
# took the keyboard.
waited=0
until tmux_ capture-pane -p | grep -q "Quorvel" || [ -s "$dir/stty.after" ] || [ $waited -ge 600 ]; do
    sleep 0.5
    waited=$((waited + 1))
done
waited=0
until [ -s "$dir/stty.after" ] || [ $waited -ge 30 ]; do
    if [ "$case" = signal ]; then
        kill -TERM "$(cat "$dir/book.pid")" 2>/dev/null
    elif [ "$case" = abort ]; then
        # As an exception that reaches std::terminate ends it.
        kill -ABRT "$(cat "$dir/book.pid")" 2>/dev/null
    else
        tmux_ send-keys C-q
    fi
    sleep 2
    waited=$((waited + 1))
done
[ -s "$dir/stty.after" ] || { fail "the book does not end: $(tmux_ capture-pane -p | head -5)"; exit 1; }
cat "$dir/commands.log"
[ "$(cat "$dir/commands.failed" 2>/dev/null)" = 0 ] || fail "the commands in the pane"
cmp -s "$dir/stty.before" "$dir/stty.after" ||
    fail "the terminal is not as it was: $(diff "$dir/stty.before" "$dir/stty.after" | tr '\n' ' ')"
exit $failed
