#!/usr/bin/env bash
# Makes docs/window.png, the README's picture of the window: the program
# started under Xvfb at 96 dpi in English, from a folder of its own (so its
# settings are fresh and its save folder is that real folder), with a
# scratch copy of the samples listed and the first one previewed.
# Usage: docs/make_window_picture.sh [PROGRAM]
# PROGRAM defaults to build/release/bin/velkaron, built as script/run
# builds it. Needs xvfb-run, xdotool, xprop and ImageMagick's import
# (script/bootstrap test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/docs/window.png

if [ $# -ge 1 ]; then
  program=$(realpath "$1")
else
  program=$PWD/build/release/bin/velkaron
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_TESTS=OFF \
    -DVELKARON_BENCH=OFF >/dev/null
  cmake --build build/release --target velkaron
fi

if [ -z "${PICTURE_INSIDE_XVFB:-}" ]; then
  PICTURE_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96 -noreset" \
    "$0" "$program"
fi

# A fixed scratch folder, so that the picture shows the same save folder on
# every run; one run at a time.
scratch=/tmp/velkaron-window
mkdir "$scratch" || {
  echo "$scratch exists: another run is making the picture, or remove it" >&2
  exit 1
}
pid=
cleanup() {
  # The program keeps its settings as it ends: wait for that before the
  # folder goes.
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/Velkaron" "$scratch/samples" "$scratch/run"
chmod 700 "$scratch/run"
cp "$program" "$scratch/Velkaron/velkaron"
cp samples/QVL000* "$scratch/samples/"

xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	96"
# English, and no session bus or runtime folder that another window of the
# user could answer on.
(cd "$scratch" && exec env -u DBUS_SESSION_BUS_ADDRESS -u QT_SCALE_FACTOR LANG=C.UTF-8 \
  LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$scratch/run" "$scratch/Velkaron/velkaron" samples/* \
  2>"$scratch/run/program.log") &
pid=$!

window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --name '^Velkaron$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || {
  echo "no window titled Velkaron appeared" >&2
  cat "$scratch/run/program.log" >&2
  exit 1
}
sleep 1

# The first entry of the list (347, 14, 329 x 170) previewed; the pointer
# then leaves the window, so that nothing shows it hovering.
xdotool mousemove --window "$window" 380 20 click 1
xdotool mousemove 1000 750
sleep 1
import -window "$window" -strip -define png:exclude-chunks=date,time "$out"
identify "$out"
