#!/bin/sh
# The browser build's page in headless chromium (bench/web_start.mjs): its
# program's size, the time until the book is ready, the demo's time.
#   bench/web.sh [BUILD]      BUILD: build/default, with the preset web built
set -eu
build=${1:-build/default}
if [ ! -f "$build/share/quorvel/web/quorvel.wasm" ] || [ ! -d tests/web/node_modules ]; then
    echo "web: the browser build is not there (./dev web makes it); skipped"
    exit 0
fi
exec node bench/web_start.mjs "$build"
