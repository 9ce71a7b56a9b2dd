#!/usr/bin/env bash
# The real program on a screen of the given size and scale (Xft.dpi) under a
# window manager (Openbox) that keeps a panel's 48 pixels at the bottom out
# of the available area (_NET_WORKAREA), in both languages: the window's
# frame, title bar included, lies within the available area, and the form
# takes the largest scale that fits (at most the display's).
# Usage: screen_fit_test.sh PROGRAM WIDTHxHEIGHT DPI
set -euo pipefail
program=$1
screen=$2
dpi=$3
panel=48

if [ -z "${FIT_TEST_INSIDE:-}" ]; then
  FIT_TEST_INSIDE=1 exec xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" "$0" "$@"
fi

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

screen_width=${screen%x*}
screen_height=${screen#*x}
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
cat >"$work/rc.xml" <<EOF
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$panel</bottom><left>0</left><right>0</right></margins>
</openbox_config>
EOF
openbox --config-file "$work/rc.xml" &
services+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, $screen_width, $((screen_height - panel))" && break
  sleep 0.1
done
xprop -root _NET_WORKAREA | grep -q "= 0, 0, $screen_width, $((screen_height - panel))" ||
  fail "the window manager keeps no panel: $(xprop -root _NET_WORKAREA)"

mkdir -p "$work/app"
cp "$program" "$work/app/velkaron"
for locale in ja_JP.UTF-8 C.UTF-8; do
  LANG=$locale LC_ALL=$locale "$work/app/velkaron" &
  pid=$!
  find_window
  # The window manager frames the window; the program may still fit it.
  sleep 2.5
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')
  [ -n "${bottom:-}" ] || fail "the window has no frame"
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/^ *Width: *//p' <<<"$info")
  height=$(sed -n 's/^ *Height: *//p' <<<"$info")
  echo "$locale: client ${width}x${height} at $x,$y; frame $left $right $top $bottom"
  ((x - left >= 0 && y - top >= 0)) || fail "$locale: the frame begins off the screen"
  ((x + width + right <= screen_width)) || fail "$locale: the frame ends right of the screen"
  ((y + height + bottom <= screen_height - panel)) ||
    fail "$locale: the frame reaches into the panel"
  # The largest scale that fits: the display's, or within a quarter of the
  # design's size (the steps are eighths) of the available height.
  display=$((700 * dpi / 96))
  if ((width < display - 1)); then
    ((height + top + bottom > screen_height - panel - 524 / 4)) ||
      fail "$locale: ${width}x${height} is smaller than it needs to be"
  fi
  kill -TERM "$pid"
  wait "$pid" || fail "$locale: the window ended with an error"
  pid=""
done
echo "the whole window lies within ${screen} less ${panel} pixels at ${dpi} dpi"
