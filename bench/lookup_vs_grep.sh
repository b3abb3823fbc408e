#!/bin/sh
# `quorvel lookup` of a keyword that sorts after every key of the large
# title (bench/large_title.h: 200,000 keys in each link file), against grep
# of the same three files: whole processes, side by side in one hyperfine
# run.  `lookup --quiet` against `grep -q -F` is the lookup itself (aim: 1.5
# at most); plain `lookup` against `grep -c -F` adds what a miss prints, the
# hints, which read every key of every body system.  The start-up alone
# (aim: 1.2 at most) is a lookup on a title of one line against grep on it.
#   bench/lookup_vs_grep.sh [BUILD]      BUILD: build/default
set -eu
build=${1:-build/default}
title=$(mktemp -d)
small=$(mktemp -d)
trap 'rm -rf "$title" "$small"' EXIT
"$build/bench/large_title" "$title"
index=$title/INDEX
mkdir -p "$small/INDEX"
for f in ntxt.lnk nimg.lnk; do printf 'a,1\r\n' >"$small/INDEX/$f"; done
printf 'a,x\r\n' >"$small/INDEX/ngls.lnk"
for f in mapfile imgtit.map; do printf '1,x\r\n' >"$small/INDEX/$f"; done
q=$build/bin/quorvel
files="$index/ntxt.lnk $index/nimg.lnk $index/ngls.lnk"
smalls="$small/INDEX/ntxt.lnk $small/INDEX/nimg.lnk $small/INDEX/ngls.lnk"
# Every one exits 1 (nothing found), which is what is measured.
hyperfine -N --warmup 5 --runs 50 --ignore-failure --export-json "$title/times.json" \
    -n "quorvel lookup --quiet" "$q lookup --quiet --title $title --system nervous zzzz" \
    -n "grep -q -F" "grep -q -F zzzz $files" \
    -n "quorvel lookup" "$q lookup --title $title --system nervous zzzz" \
    -n "grep -c -F" "grep -c -F zzzz $files" \
    -n "quorvel lookup, one line" "$q lookup --quiet --title $small --system nervous zzzz" \
    -n "grep, one line" "grep -q -F zzzz $smalls" >/dev/null
python3 - "$title/times.json" <<'PY'
import json, sys
t = {r["command"]: r["mean"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
def ratio(a, b, aim):
    print(f"{a} {t[a]:.1f} ms / {b} {t[b]:.1f} ms: {t[a] / t[b]:.2f} (aim: {aim})")
ratio("quorvel lookup --quiet", "grep -q -F", "1.5 at most")
ratio("quorvel lookup", "grep -c -F", "none: the hints read every key")
ratio("quorvel lookup, one line", "grep, one line", "1.2 at most")
PY
