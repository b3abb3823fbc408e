#!/bin/sh
# Start-up of `quorvel KEYWORD` in its window (bench_startup), on an Xvfb of
# its own so that no window shows on the user's screen.
#   bench/startup.sh [BUILD]      BUILD: build/default
set -eu
build=${1:-build/default}
fd_file=$(mktemp)
trap 'kill $xvfb 2>/dev/null; rm -f "$fd_file"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$fd_file" ]; do sleep 0.05; done
DISPLAY=:$(cat "$fd_file") "$build/bench/bench_startup" "$build/bin/quorvel"
