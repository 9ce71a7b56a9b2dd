#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) and checks what a
# desktop finds there: every file in its place, the desktop entry and the
# metainfo valid, the file type known by content, the thumbnailer entry
# working, and the converter's help, manual page and README in agreement.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share

expected=(
  usr/bin/velkaron usr/bin/velkaron-convert usr/bin/velkaron-thumbnailer
  usr/share/applications/org.velkaron.Velkaron.desktop
  usr/share/metainfo/org.velkaron.Velkaron.metainfo.xml
  usr/share/mime/packages/velkaron.xml usr/share/velkaron-common/velkaron.magic
  usr/share/thumbnailers/velkaron.thumbnailer
  usr/share/man/man1/velkaron.1.gz usr/share/man/man1/velkaron-convert.1.gz
  usr/share/man/man1/velkaron-thumbnailer.1.gz
  usr/share/doc/velkaron/copyright usr/share/doc/velkaron/changelog.gz
)
samples=(QVL0001.PDB QVL0002.PDB QVL0003.BSV QVL0004.PDB QVL0005.PDB)
for f in "${samples[@]}"; do
  expected+=("usr/share/doc/velkaron/examples/$f")
done
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/velkaron.png")
  icon=$stage/usr/share/icons/hicolor/${size}x${size}/apps/velkaron.png
  if [ -f "$icon" ] && ! file "$icon" | grep -q "PNG image data, $size x $size"; then
    fail "icon $size is not a $size x $size PNG"
  fi
done
# The image-viewer plugins, where the build found each toolkit's folder.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
if [ "$(cached VELKARON_PLUGINS)" = ON ]; then
  expected+=(
    "usr/$(cached VELKARON_GDK_PIXBUF_MODULEDIR)/libpixbufloader-velkaron.so"
    "usr/$(cached VELKARON_QT6_PLUGINDIR)/imageformats/libvelkaron.so"
    "usr/$(cached VELKARON_QT5_PLUGINDIR)/imageformats/libvelkaron.so"
  )
fi
for f in "${expected[@]}"; do
  [ -f "$stage/$f" ] || fail "not installed: $f"
done
for program in velkaron velkaron-convert velkaron-thumbnailer; do
  [ -x "$stage/usr/bin/$program" ] || fail "not executable: $program"
done

desktop-file-validate "$share/applications/org.velkaron.Velkaron.desktop" || fail "desktop entry"
# Launchers reach the window over the session bus, which starts the
# installed program (its path written at install time) when none runs.
grep -qx 'DBusActivatable=true' "$share/applications/org.velkaron.Velkaron.desktop" ||
  fail "the desktop entry is not D-Bus activatable"
service=$share/dbus-1/services/org.velkaron.Velkaron.service
if [ -f "$service" ]; then
  [ "$(cat "$service")" = "$(printf '[D-BUS Service]\nName=org.velkaron.Velkaron\nExec=/usr/bin/velkaron')" ] ||
    fail "the bus's service file: $(cat "$service")"
else
  fail "not installed: usr/share/dbus-1/services/org.velkaron.Velkaron.service"
fi
# GIO lists an entry only when its program is on the PATH.
if command -v gapplication >/dev/null; then
  PATH=$stage/usr/bin:$PATH XDG_DATA_DIRS=$share XDG_DATA_HOME=$work/nowhere gapplication list-apps |
    grep -qx org.velkaron.Velkaron || fail "gapplication list-apps does not list the program"
fi
grep -qx 'Exec=velkaron %F' "$share/applications/org.velkaron.Velkaron.desktop" ||
  fail "desktop entry does not open files with %F"
appstreamcli validate --no-net "$share/metainfo/org.velkaron.Velkaron.metainfo.xml" >/dev/null ||
  fail "metainfo"
for f in applications/org.velkaron.Velkaron.desktop thumbnailers/velkaron.thumbnailer; do
  grep -q '^MimeType=.*image/x-velkaron-capture;' "$share/$f" || fail "$f lacks the capture type"
done

# The file type, looked up as a file manager does: content first, then name.
update-mime-database "$share/mime" 2>/dev/null
files=$work/files
mkdir -p "$files"
cp "$source/samples/QVL0001.PDB" "$files/capture.PDB"
cp "$source/samples/QVL0003.BSV" "$files/capture.BSV"
cp "$source/samples/QVL0002.PDB" "$files/capture-without-extension"
cp "$source/samples/QVL0002.PDB" "$files/other.pdb"
printf 'abcd' | dd of="$files/other.pdb" bs=1 seek=64 conv=notrunc status=none
printf 'HEADER    PROTEIN\nATOM      1  N   MET A   1\n' >"$files/x.pdb"
printf 'BD is not a capture\n' >"$files/notes"
content_type() {
  XDG_DATA_HOME=$work/data-home XDG_DATA_DIRS=$share:/usr/share \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
ours=image/x-velkaron-capture
for f in capture.PDB capture.BSV capture-without-extension; do
  type=$(content_type "$files/$f")
  [ "$type" = "$ours" ] || fail "$f is $type, not $ours"
done
for f in other.pdb x.pdb notes; do
  type=$(content_type "$files/$f")
  [ "$type" != "$ours" ] || fail "$f is taken for a capture"
done
# libmagic's entry, as programs that ask libmagic see it once it is added.
magic_type() { file -m "$share/velkaron-common/velkaron.magic" -b --mime-type "$1"; }
for f in capture.PDB capture.BSV capture-without-extension; do
  type=$(magic_type "$files/$f")
  [ "$type" = "$ours" ] || fail "libmagic's entry makes $f $type"
done
for f in other.pdb x.pdb notes; do
  [ "$(magic_type "$files/$f")" != "$ours" ] || fail "libmagic's entry takes $f for a capture"
done

# The thumbnailer entry's command line, as a file manager fills it in.
exec_line=$(sed -n 's/^Exec=//p' "$share/thumbnailers/velkaron.thumbnailer")
read -r -a command <<<"$exec_line"
for i in "${!command[@]}"; do
  case ${command[$i]} in
    %s) command[$i]=128 ;;
    %i) command[$i]=$files/capture.PDB ;;
    %o) command[$i]=$work/thumbnail.png ;;
  esac
done
command[0]=$stage/usr/bin/${command[0]}
"${command[@]}" || fail "thumbnailer entry command failed"
file "$work/thumbnail.png" 2>/dev/null | grep -q 'PNG image data, 128 x 128' ||
  fail "thumbnail is not 128 x 128: $(file "$work/thumbnail.png")"

# The samples are installed as they are, and convert as the README and the
# manual page show.
examples=$share/doc/velkaron/examples
for f in "${samples[@]}"; do
  cmp -s "$source/samples/$f" "$examples/$f" || fail "examples/$f differs from samples/$f"
done
"$stage/usr/bin/velkaron-convert" -o "$work/pictures" "$examples"/* >"$work/examples.log" ||
  fail "converting the examples: $(cat "$work/examples.log")"
[ "$(ls "$work/pictures" | wc -l)" -eq 5 ] || fail "the examples gave $(ls "$work/pictures")"

# Every long option of the converter's help is in its manual page and in
# the README, and the manual pages render without warnings.
for page in velkaron velkaron-convert velkaron-thumbnailer; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man1/velkaron-convert.1.gz" 2>/dev/null)
help=$("$stage/usr/bin/velkaron-convert" --help)
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -q -- "$option" <<<"$manual" || fail "$option is in --help but not in the manual page"
  grep -q -- "$option" "$source/README.md" || fail "$option is in --help but not in the README"
done
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$manual" | sort -u); do
  grep -q -- "$option" <<<"$help" || fail "$option is in the manual page but not in --help"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "staged install checked"
