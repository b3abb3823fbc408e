#!/bin/sh
# The demo session that shows a picture, without a window: the libraries
# it maps, its peak memory and its time (hyperfine), beside their aims.
#   bench/demo.sh [BUILD]      BUILD: build/default
set -eu
build=$(cd "${1:-build/default}" && pwd)
title=$build/share/quorvel/title
quorvel=$build/bin/quorvel
cd "$title"
libraries=$(LD_DEBUG=libs "$quorvel" run demo.qvs --transcript /dev/null 2>&1 | grep -c 'calling init')
rss=$(/usr/bin/time -f '%M' "$quorvel" run demo.qvs --transcript /dev/null 2>&1 >/dev/null | tail -1)
echo "quorvel run demo.qvs: $libraries libraries mapped (aim: at most 12)"
echo "quorvel run demo.qvs: $rss KB peak (aim: at most 6144)"
if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 3 --runs 40 "$quorvel run demo.qvs --transcript /dev/null" 2>&1 |
        sed -n 's/^ *Time (mean ± σ): *\([^[]*\).*/quorvel run demo.qvs: \1(mean)/p'
fi
