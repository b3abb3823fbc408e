#!/bin/sh
# `quorvel lookup` of a keyword that sorts after every key of the large
# title (bench/large_title.h: 200,000 keys in each link file), against
# `grep -c -F` of the same three files: whole processes, side by side in
# one hyperfine run, and the program's start-up alone (`quorvel --version`).
#   bench/lookup_vs_grep.sh [BUILD]      BUILD: build/default
set -eu
build=${1:-build/default}
title=$(mktemp -d)
trap 'rm -rf "$title"' EXIT
"$build/bench/large_title" "$title"
index=$title/INDEX
# Both exit 1 (nothing found), which is what is measured.
hyperfine -N --warmup 5 --runs 50 --ignore-failure \
    -n "quorvel lookup" "$build/bin/quorvel lookup --title $title --system nervous zzzz" \
    -n "grep -c -F" "grep -c -F zzzz $index/ntxt.lnk $index/nimg.lnk $index/ngls.lnk" \
    -n "quorvel --version" "$build/bin/quorvel --version"
