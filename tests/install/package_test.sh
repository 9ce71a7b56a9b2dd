#!/usr/bin/env bash
# Builds the Debian package of this build (as script/package does for the
# release build) and checks it: the installed files are in it, its fields
# are those a user and apt need, and lintian reports no errors.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/velkaron_*_amd64.deb)
echo "built $(basename "$deb")"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/velkaron ./usr/bin/velkaron-convert ./usr/bin/velkaron-thumbnailer \
  ./usr/share/applications/org.velkaron.Velkaron.desktop \
  ./usr/share/metainfo/org.velkaron.Velkaron.metainfo.xml \
  ./usr/share/mime/packages/velkaron.xml ./usr/share/thumbnailers/velkaron.thumbnailer \
  ./usr/share/man/man1/velkaron.1.gz ./usr/share/man/man1/velkaron-convert.1.gz \
  ./usr/share/doc/velkaron/copyright ./usr/share/doc/velkaron/examples/QVL0001.PDB \
  ./usr/share/doc/velkaron/examples/QVL0003.BSV \
  ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/velkaron.png; do
  grep -qxF "$f" <<<"$contents" || fail "not in the package: $f"
done

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velkaron ] || fail "package name $(field Package)"
[ "$(field Section)" = graphics ] || fail "section $(field Section)"
[ "$(field Architecture)" = amd64 ] || fail "architecture $(field Architecture)"
for library in libqt6widgets6 libspng0 libstdc++6 libc6; do
  grep -q "$library" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | wc -l)" -ge 5 ] || fail "description too short: $(field Description)"

# Errors fail the test; warnings are printed for the reader.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E:' "$work/lintian.log"; then
  fail "lintian reports errors"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "package checked"
