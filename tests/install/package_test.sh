#!/usr/bin/env bash
# Builds the Debian packages of this build (as script/package does for the
# release build) and checks them: the installed files are in them, split
# into the program, the file type and the plugins, their fields are those a
# user and apt need, and lintian --pedantic reports nothing.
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
  ./usr/share/thumbnailers/velkaron.thumbnailer \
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

# The file type and the plugins come apart, as Debian splits image plugins:
# each package holds its files and depends on the toolkit it plugs into
# (and the shared file type), never on another toolkit.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
plugin_package() {  # NAME ARCH FILE DEPENDS NOT_DEPENDS
  local package=$1 file
  file=$(ls "$work/${package}_"*"_$2.deb") || { fail "no package $package"; return; }
  dpkg-deb --contents "$file" | awk '{print $6}' | grep -qxF "./usr/$3" ||
    fail "$package lacks /usr/$3"
  dpkg-deb --contents "$file" | awk '{print $6}' |
    grep -qxF "./usr/share/doc/$package/copyright" || fail "$package lacks its copyright"
  local depends
  depends=$(dpkg-deb --field "$file" Depends)
  for d in $4; do grep -q "$d" <<<"$depends" || fail "$package does not depend on $d: $depends"; done
  for d in $5; do ! grep -q "$d" <<<"$depends" || fail "$package depends on $d: $depends"; done
}
plugin_package velkaron-common all share/mime/packages/velkaron.xml "" "libqt libgdk"
plugin_package velkaron-gdk-pixbuf amd64 \
  "lib/$multiarch/gdk-pixbuf-2.0/2.10.0/loaders/libpixbufloader-velkaron.so" \
  "velkaron-common libgdk-pixbuf-2.0-0" "libqt"
plugin_package velkaron-qt6-imageformats amd64 \
  "lib/$multiarch/qt6/plugins/imageformats/libvelkaron.so" "velkaron-common libqt6gui6" \
  "libqt5 libgdk"
plugin_package velkaron-qt5-imageformats amd64 \
  "lib/$multiarch/qt5/plugins/imageformats/libvelkaron.so" "velkaron-common libqt5gui5" \
  "libqt6 libgdk"
grep -q "velkaron-common (= " <<<"$(field Depends)" || fail "velkaron does not depend on velkaron-common"

# Any error, warning or pedantic tag fails the test.
lintian --pedantic --tag-display-limit 0 "$work"/velkaron*.deb >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^[EWP]:' "$work/lintian.log"; then
  fail "lintian reports errors, warnings or pedantic tags"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "package checked"
