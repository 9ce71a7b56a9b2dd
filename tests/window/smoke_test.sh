#!/usr/bin/env bash
# Starts the program under Xvfb, checks the window's client area, title and
# the class that its menu entry names (so a task bar matches the two), closes it with its exit button and expects exit code 0.
# With DPI (as a desktop sets Xft.dpi, 96 for 100 %) the whole form is scaled
# by DPI / 96.
set -euo pipefail
program=$1
desktop_entry=$2
dpi=${3:-96}

if [ -z "${SMOKE_INSIDE_XVFB:-}" ]; then
  SMOKE_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$0" "$@"
fi

# An application folder of its own, so nothing is left beside the build.
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cp "$program" "$workdir/velkaron"
if [ "$dpi" != 96 ]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
fi
scaled() { echo $(($1 * dpi / 96)); }

"$workdir/velkaron" &
pid=$!

fail() {
  echo "$*" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}
# shellcheck source=find_window.sh
. "$(dirname "$0")/find_window.sh"
find_window

info=$(xwininfo -id "$window")
echo "$info"
grep -q '"Velkaron"' <<<"$info" || { echo "wrong title" >&2; kill "$pid"; exit 1; }
grep -q "Width: $(scaled 700)\$" <<<"$info" || { echo "client area is not $(scaled 700) wide" >&2; kill "$pid"; exit 1; }
grep -q "Height: $(scaled 524)\$" <<<"$info" || { echo "client area is not $(scaled 524) high" >&2; kill "$pid"; exit 1; }
wm_class=$(xprop -id "$window" WM_CLASS)
echo "$wm_class"
entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
grep -q "\"$entry_class\"\$" <<<"$wm_class" || { echo "class is not $entry_class" >&2; kill "$pid"; exit 1; }

# The exit button: 636, 491, 62 x 25.
xdotool mousemove --window "$window" "$(scaled 667)" "$(scaled 503)" click 1

status=0
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the exit button did not end the program" >&2
  kill "$pid"
  exit 1
fi
wait "$pid" || status=$?
echo "exit code $status"
exit "$status"
