#!/bin/sh
# Start-up of `quorvel KEYWORD` in its window: the time from the start of
# the program until its window shows on an X server of its own (Xvfb),
# looked for every 5 ms, the best of RUNS (5) starts.
#   bench/startup.sh [build/default/bin/quorvel]
set -eu
quorvel=${1:-build/default/bin/quorvel}
runs=${RUNS:-5}
exec 3>/tmp/quorvel-startup-display.$$
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f /tmp/quorvel-startup-display.$$' EXIT
while [ ! -s /tmp/quorvel-startup-display.$$ ]; do sleep 0.05; done
DISPLAY=:$(cat /tmp/quorvel-startup-display.$$)
export DISPLAY
best=""
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    start=$(date +%s%N)
    "$quorvel" --ui window --scale 1 --system 4 "heart & lungs" >/dev/null 2>&1 &
    book=$!
    until xdotool search --onlyvisible --name Quorvel >/dev/null 2>&1; do sleep 0.005; done
    ms=$((($(date +%s%N) - start) / 1000000))
    xdotool key Escape
    wait $book || true
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start-up of quorvel KEYWORD to its window shown: $best ms (best of $runs; aim: under 100)"
