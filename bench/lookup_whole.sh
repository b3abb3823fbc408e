#!/bin/sh
# `quorvel lookup` as a whole process on the sample title: a keyword with
# hits in one body system (the dialog played for each article and picture),
# one with hits in every body system asked, and a miss (whose hints read
# every body system's keyword index).  With OTHER, the same runs of another
# build's program beside them, for a before and after.
#   bench/lookup_whole.sh [BUILD [OTHER]]      BUILD: build/default
set -eu
build=${1:-build/default}
set -- "$build/bin/quorvel" ${2:+"$2/bin/quorvel"}
for keyword in "--system 1 stomach" "'heart & lungs'" "xyzzy"; do
    eval hyperfine -N --warmup 5 --runs 50 --ignore-failure $(for program in "$@"; do
        printf '"%s lookup %s" ' "$program" "$keyword"
    done)
done
