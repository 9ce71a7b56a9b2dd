#!/usr/bin/env bash
# The browser edition in headless Chromium: the page's weight, and COUNT
# captures (320 x 480, 16 bit) dropped as a folder until the ZIP is offered,
# against a bare page that only reads them.
#   bench/web_browser.sh [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_WINDOW=OFF >/dev/null
cmake --build "$build" -j 2 --target velkaron-make-bench-captures >/dev/null
script/web --build-only >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/captures"
"$build/bench/velkaron-make-bench-captures" "$count" "$work/captures"
node bench/web_browser.mjs build/web/site "$work/captures" "$count"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
