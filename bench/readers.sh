#!/bin/sh
# The title readers at scale and on hostile discs:
#  - `quorvel index --system nervous` on the large title (bench/large_title:
#    200,000 keys in each link file) against `grep -c ,` of the same three
#    files (aim: at most 3 times as long);
#  - `quorvel check` on 2,000,000 keys against 200,000 (aim: at most 10.5
#    times as long: linear in the keys);
#  - the peak memory (RSS) of index, check, lookup and the book (in a tmux
#    pane, quit with Ctrl+Q once it shows) with each thing that can stand in
#    the place of an index file, the 4 GB sparse file included.
#   bench/readers.sh [BUILD]       BUILD: build/default; QUORVEL=... to
#                                  measure another quorvel binary
set -eu
build=${1:-build/default}
quorvel=${QUORVEL:-$build/bin/quorvel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/large_title" "$work/large"
"$build/bench/large_title" "$work/huge" 2000000
index=$work/large/INDEX
echo "== index and check at scale ($quorvel)"
hyperfine -N --warmup 3 --runs 20 --export-json "$work/index.json" \
    -n "quorvel index" "$quorvel index --title $work/large --system nervous" \
    -n "grep -c ," "grep -c , $index/ntxt.lnk $index/nimg.lnk $index/ngls.lnk"
# check exits 2: the large titles name bitmaps that they do not have.
hyperfine -N --warmup 1 --runs 5 --ignore-failure --export-json "$work/check.json" \
    -n "check 200k" "$quorvel check $work/large" \
    -n "check 2M" "$quorvel check $work/huge"
ratio() { # JSON FIRST SECOND: mean of FIRST / mean of SECOND
    python3 -c 'import json,sys
r={x["command"]:x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print("%.2f" % (r[sys.argv[2]] / r[sys.argv[3]]))' "$@"
}
echo "index / grep -c ,: $(ratio "$work/index.json" "quorvel index" "grep -c ,") (aim <= 3)"
echo "check 2M / 200k: $(ratio "$work/check.json" "check 2M" "check 200k") (aim <= 10.5)"

echo "== peak memory with a stand-in for INDEX/ntxt.lnk of the large title"
printf '%-10s %12s %12s %12s %12s\n' case index check lookup book
for case in file missing empty folder fifo loop device sparse; do
    t=$work/stand_in
    rm -rf "$t" && cp -r "$work/large" "$t"
    f=$t/INDEX/ntxt.lnk
    case $case in
    file) ;;
    missing) rm "$f" ;;
    empty) : >"$f" ;;
    folder) rm "$f" && mkdir "$f" ;;
    fifo) rm "$f" && mkfifo "$f" ;;
    loop) rm "$f" && ln -s ntxt.lnk "$f" ;;
    device) rm "$f" && ln -s /dev/zero "$f" ;;
    sparse) rm "$f" && truncate -s 4G "$f" ;;
    esac
    peak() {
        /usr/bin/time -f %M -o "$work/rss" timeout 300 "$@" >/dev/null 2>&1 </dev/null || true
        echo "$(tail -1 "$work/rss") KB"
    }
    book() {
        rm -f "$work/rss"
        tmux -L "quorvel_bench_$$" new-session -d -x 100 -y 35 \
            "/usr/bin/time -f %M -o '$work/rss' '$quorvel' --title '$t' --ui terminal"
        sleep 4
        tmux -L "quorvel_bench_$$" send-keys C-q
        sleep 1
        tmux -L "quorvel_bench_$$" kill-server 2>/dev/null || true
        echo "$(tail -1 "$work/rss" 2>/dev/null) KB"
    }
    printf '%-10s %12s %12s %12s %12s\n' "$case" \
        "$(peak "$quorvel" index --title "$t" --system nervous)" \
        "$(peak "$quorvel" check "$t")" \
        "$(peak "$quorvel" lookup --title "$t" --system nervous zzzz)" \
        "$(command -v tmux >/dev/null && book || echo -)"
done
