#!/bin/sh
# `quorvel build`'s peak memory on large titles' sources (bench/large_title.h:
# KEYS keys in the nervous system's article link file, 32,000 articles,
# 1,000 illustrations, a definition for every twentieth key), against the
# source's size; aim at 2,000,000 keys: at most 3 times the source (the
# smaller title shows the program's fixed few megabytes).
#   bench/build_memory.sh [BUILD] [KEYS...]      BUILD: build/default, KEYS: 200000 2000000
set -eu
build=${1:-build/default}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 200000 2000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%10s %12s %12s %8s  %s\n' keys "source KB" "peak KB" ratio aim
for keys in "$@"; do
    rm -rf "$work/src" "$work/disc"
    mkdir "$work/src"
    "$build/bench/large_title" --source "$keys" "$work/src"
    source_kb=$(du -sk "$work/src" | cut -f1)
    /usr/bin/time -f %M -o "$work/peak" "$build/bin/quorvel" build "$work/src" "$work/disc" >/dev/null
    peak_kb=$(cat "$work/peak")
    ratio=$(awk "BEGIN { printf \"%.2f\", $peak_kb / $source_kb }")
    aim="-"
    [ "$keys" -ge 2000000 ] && aim="<= 3x"
    printf '%10s %12s %12s %8s  %s\n' "$keys" "$source_kb" "$peak_kb" "${ratio}x" "$aim"
done
