#!/usr/bin/env bash
# Builds the packages as script/package does (release build, Debian's build
# flags, Debian's strip) and checks that lintian finds them hardened and
# stripped: no hardening or unneeded-section tag, not even as information,
# and no error, warning or pedantic tag.
# Usage: release_package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_TESTS=OFF \
  -DVELKARON_BENCH=OFF -DVELKARON_DEBIAN_FLAGS=ON >/dev/null
cmake --build "$build" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }

# Every package: the program's and the plugins'.
lintian --pedantic --display-info --tag-display-limit 0 "$work"/velkaron*.deb \
  >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -E 'hardening-|binary-has-unneeded-section|unstripped-binary' "$work/lintian.log"; then
  echo "FAIL: the package's programs are not built or stripped as Debian's are" >&2
  exit 1
fi
if grep -q '^[EWP]:' "$work/lintian.log"; then
  echo "FAIL: lintian reports errors, warnings or pedantic tags" >&2
  exit 1
fi
echo "release package hardened and stripped"
