#!/usr/bin/env bash
# WebAssembly against native: the same COUNT captures (320 x 480, 16 bit)
# converted to BMP bytes in memory, in one script run, by the native core
# and by the site's module in Node.js. Best of three runs each.
#   bench/web_vs_native.sh [COUNT]
# VELKARON_BUILD names a build folder (absolute) whose programs and site
# (web/site) are taken as they are; the test run runs this way, briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
build=${VELKARON_BUILD:-}
site=build/web/site
if [ -n "$build" ]; then
  site=$build/web/site
else
  build=build/bench
  bench/build.sh velkaron-convert-memory velkaron-make-bench-captures
  script/web --build-only >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/velkaron-make-bench-captures" "$count" "$work"

best() { sort -g | head -1; }
native_run() { "$build/bench/velkaron-convert-memory" "$work"/*.PDB | cut -d' ' -f3; }
# glibc gives each freed 450 KB buffer back to the system and faults in a
# fresh one for the next capture; the module's allocator keeps its memory.
# The second native figure keeps freed memory too, to compare the code.
keep=glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=67108864
native=$(for _ in 1 2 3; do native_run; done | best)
native_kept=$(for _ in 1 2 3; do GLIBC_TUNABLES=$keep native_run; done | best)
wasm_runs=$(for _ in 1 2 3; do node bench/convert_memory_wasm.mjs "$site" "$work"/*.PDB; done)
wasm=$(cut -d' ' -f3 <<<"$wasm_runs" | best)
wasm_core=$(cut -d' ' -f4 <<<"$wasm_runs" | best)
printf 'captures:                 %d (320 x 480, 16 bit) to BMP bytes in memory, best of 3\n' "$count"
printf 'native:                   %.3f s\n' "$native"
printf 'native, memory kept:      %.3f s\n' "$native_kept"
printf 'wasm, conversion calls:   %.3f s (Node.js %s)\n' "$wasm_core" "$(node --version)"
printf 'wasm, with copies in/out: %.3f s\n' "$wasm"
printf 'ratio, calls:             %.2f x native with memory kept (goal: within 1.5 x)\n' "$(echo "$wasm_core / $native_kept" | bc -l)"
printf 'ratio, with copies:       %.2f x native\n' "$(echo "$wasm / $native" | bc -l)"
printf 'load average:             %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
