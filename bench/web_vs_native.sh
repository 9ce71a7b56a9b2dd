#!/usr/bin/env bash
# WebAssembly against native: the same COUNT captures (320 x 480, 16 bit)
# converted to BMP bytes in memory, in one script run, by the native core
# and by the site's module in Node.js. Best of three runs each.
#   bench/web_vs_native.sh [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_WINDOW=OFF >/dev/null
cmake --build "$build" -j 2 --target velkaron-convert-memory velkaron-make-bench-captures >/dev/null
script/web --build-only >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/velkaron-make-bench-captures" "$count" "$work"

best() { sort -g | head -1; }
native=$(for _ in 1 2 3; do "$build/bench/velkaron-convert-memory" "$work"/*.PDB | cut -d' ' -f3; done | best)
wasm=$(for _ in 1 2 3; do node bench/convert_memory_wasm.mjs build/web/site "$work"/*.PDB | cut -d' ' -f3; done | best)
printf 'captures:  %d (320 x 480, 16 bit) to BMP bytes in memory\n' "$count"
printf 'native:    %.3f s\n' "$native"
printf 'wasm:      %.3f s (Node.js %s)\n' "$wasm" "$(node --version)"
printf 'ratio:     %.2f x native (goal: within 1.5 x)\n' "$(echo "$wasm / $native" | bc -l)"
