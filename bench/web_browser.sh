#!/usr/bin/env bash
# The browser edition in headless Chromium: the page's weight, and COUNT
# captures (320 x 480, 16 bit) dropped as a folder until the ZIP is offered,
# against a bare page that only reads them; then in Firefox ESR, the same
# folder chosen through "Choose a folder…".
#   bench/web_browser.sh [COUNT [ROUNDS]]
# VELKARON_BUILD names a build folder (absolute) whose programs and site
# (web/site) are taken as they are; the test run runs this way, briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
rounds=${2:-5}
build=${VELKARON_BUILD:-}
site=build/web/site
if [ -n "$build" ]; then
  site=$build/web/site
else
  build=build/bench
  bench/build.sh velkaron-make-bench-captures
  script/web --build-only >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/captures"
"$build/bench/velkaron-make-bench-captures" "$count" "$work/captures"
node bench/web_browser.mjs "$site" "$work/captures" "$count" "$rounds"
# Firefox, through its real folder dialog, on a display of its own.
xvfb-run -a -s '-screen 0 1280x900x24' node bench/web_firefox.mjs "$site" "$work/captures" "$count"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
