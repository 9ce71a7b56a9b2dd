#!/usr/bin/env bash
# Installs the plugins of a build and the capture file type into a staging
# folder, as the packages lay them out, and makes the file type database and
# the GdkPixbuf loaders cache of the staged loader alone with the desktop's
# own tools (update-mime-database, gdk-pixbuf-query-loaders). Nothing outside
# STAGE is touched.
# Usage: stage_plugins.sh BUILD_DIR STAGE QUERY_LOADERS MODULEDIR
set -euo pipefail
build=$1
stage=$2
query_loaders=$3
moduledir=$4

rm -rf "$stage"
for component in common pixbuf qt6 qt5; do
  DESTDIR=$stage cmake --install "$build" --prefix /usr --component "$component" >/dev/null
done
# GdkPixbuf, eog and Qt's programs tell a file's type by the file type
# database, not by the loader's own signature. Ours is built beside the
# desktop's own types, as an install puts it, since how a name shared with
# them is decided depends on both.
cp /usr/share/mime/packages/freedesktop.org.xml "$stage/usr/share/mime/packages/"
update-mime-database "$stage/usr/share/mime"
loader=$(ls "$stage/usr/$moduledir"/libpixbufloader-*.so)

# A loader built with the address sanitizer needs its runtime loaded first
# in a program built without it.
preload=
if runtime=$(ldd "$loader" | awk '/libasan\.so/ {print $3}') && [ -n "$runtime" ]; then
  preload=$runtime
fi
LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0 "$query_loaders" "$loader" >"$stage/loaders.cache"
grep -q '"image/x-velkaron-capture"' "$stage/loaders.cache" || {
  echo "gdk-pixbuf-query-loaders does not list the loader" >&2
  cat "$stage/loaders.cache" >&2
  exit 1
}
