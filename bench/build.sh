#!/usr/bin/env bash
# Configures build/bench, the one build every benchmark uses (Release,
# Ninja, the window and the plugins on, no tests), and builds the targets
# named, or every benchmark when none is; two jobs at most.
#   bench/build.sh [TARGET]...
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
# A folder configured another way (Make, say) is made afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_TESTS=OFF \
  -DVELKARON_BENCH=ON -DVELKARON_WINDOW=ON -DVELKARON_PLUGINS=ON >/dev/null
if [ $# -eq 0 ]; then
  cmake --build "$build" -j 2 >/dev/null
else
  cmake --build "$build" -j 2 --target "$@" >/dev/null
fi
