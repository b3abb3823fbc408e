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
# check exits 2 on these: they name bitmaps that they do not have, so that
# findings are written by the hundred thousand.
hyperfine -N --warmup 1 --runs 5 --ignore-failure --export-json "$work/check.json" \
    -n "check 200k" "$quorvel check $work/large" \
    -n "check 2M" "$quorvel check $work/huge"
# A clean title of KEYS article keys (ids within its map), 20,000
# illustration keys with their 2,000 bitmaps and 20,000 glossary terms:
# the time of reading and judging alone.
clean_title() { # DIR KEYS
    mkdir -p "$1/INDEX"
    for x in d m r u; do for k in txt img gls; do : >"$1/INDEX/$x$k.lnk"; done; done
    w=6; [ "$2" -gt 1000000 ] && w=7
    awk -v n="$2" -v w="$w" 'BEGIN { for (i = 0; i < n; i++)
        printf "k%0*d,%d,%d,%d\r\n", w, i, i % 10000, i * 7 % 10000, i * 13 % 10000 }' >"$1/INDEX/ntxt.lnk"
    awk 'BEGIN { for (i = 0; i < 10000; i++) printf "n%d,%d,Article number %d\r\n", i, 1000 + i, i }' \
        >"$1/INDEX/mapfile"
    awk -v w="$w" 'BEGIN { for (i = 0; i < 20000; i++) printf "k%0*d,%d,%d\r\n", w, i, i % 1000, 1000 + i % 1000 }' \
        >"$1/INDEX/nimg.lnk"
    awk 'BEGIN { for (i = 0; i < 2000; i++) printf "%d,Picture number %d\r\n", i, i }' >"$1/INDEX/imgtit.map"
    awk -v w="$w" 'BEGIN { for (i = 0; i < 20000; i++)
        printf "k%0*d,The definition of the term number %d.\r\n", w, i, i }' >"$1/INDEX/ngls.lnk"
    # 1 x 1 at 24 bits, one blue pixel.
    printf 'BM\072\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\001\0\0\0\001\0\0\0\001\0\030\0\0\0\0\0\004\0\0\0\023\013\0\0\023\013\0\0\0\0\0\0\0\0\0\0\0\0\377\0' \
        >"$work/pixel.bmp"
    for i in $(seq 0 1999); do
        id=$(printf %07d "$i")
        mkdir -p "$1/dp/${id%???}"
        cp "$work/pixel.bmp" "$1/dp/${id%???}/$id.bmp"
    done
}
clean_title "$work/clean200k" 200000
clean_title "$work/clean2M" 2000000
hyperfine -N --warmup 1 --runs 5 --export-json "$work/clean.json" \
    -n "check clean 200k" "$quorvel check $work/clean200k" \
    -n "check clean 2M" "$quorvel check $work/clean2M"
ratio() { # JSON FIRST SECOND: mean of FIRST / mean of SECOND
    python3 -c 'import json,sys
r={x["command"]:x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print("%.2f" % (r[sys.argv[2]] / r[sys.argv[3]]))' "$@"
}
echo "index / grep -c ,: $(ratio "$work/index.json" "quorvel index" "grep -c ,") (aim <= 3)"
echo "check 2M / 200k: $(ratio "$work/check.json" "check 2M" "check 200k") (aim <= 10.5)"
echo "check clean 2M / 200k: $(ratio "$work/clean.json" "check clean 2M" "check clean 200k") (aim <= 10.5)"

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
