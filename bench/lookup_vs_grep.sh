#!/bin/sh
# `quorvel lookup` of a keyword that sorts after every key of the large
# title (bench/large_title.h: 200,000 keys in each link file), against
# `grep -c -F` of the same three files: whole processes, side by side in
# one hyperfine run, and the program's start-up alone (`quorvel --version`);
# then both on a title of one line.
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

# The fixed start-up: the sample title with one line in each of the three
# files, where the reading is nothing and the start-up is all (aim: the
# lookup within 1.2x of grep).
small=$title/small
cp -R "$build/share/quorvel/title" "$small"
for f in ntxt nimg ngls; do
    head -n 1 "$small/INDEX/$f.lnk" >"$small/INDEX/$f.one" && mv "$small/INDEX/$f.one" "$small/INDEX/$f.lnk"
done
hyperfine -N --warmup 10 --runs 200 --ignore-failure \
    -n "quorvel lookup, one line" "$build/bin/quorvel lookup --title $small --system nervous zzzz" \
    -n "grep -c -F, one line" \
    "grep -c -F zzzz $small/INDEX/ntxt.lnk $small/INDEX/nimg.lnk $small/INDEX/ngls.lnk"
