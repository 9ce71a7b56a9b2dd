#!/usr/bin/env bash
# The real program in Adwaita's dark theme (Qt's GTK 3 platform theme) under
# Xvfb, in both languages: on its picture, the link's and the drop hint's
# strongest pixels stand out 4.5:1 from the dark background beside them.
# Usage: dark_theme_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DARK_TEST_INSIDE:-}" ]; then
  DARK_TEST_INSIDE=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# shellcheck source=common.sh
. "$here/common.sh"

mkdir -p "$work/app"
cp "$program" "$work/app/velkaron"
status=0
# Areas of the window's design at 96 dpi: the link "[Add Folder...]", then
# the hint of the language (the Japanese one line, the English two).
for locale in ja_JP.UTF-8 C.UTF-8; do
  LANG=$locale LC_ALL=$locale QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
    "$work/app/velkaron" &
  pid=$!
  find_window
  sleep 1
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" "$work/shot.ppm"
  hint="2 502 619 14"
  [ "$locale" = C.UTF-8 ] && hint="19 496 523 28"
  for area in "473 212 98 19" "$hint"; do
    # shellcheck disable=SC2086
    read -r ratio background < <(/usr/bin/python3 "$here/text_contrast.py" "$work/shot.ppm" $area)
    echo "$locale, area $area: $ratio:1 on a background of luminance $background"
    awk -v l="$background" 'BEGIN { exit !(l < 0.1) }' || fail "the theme is not dark here"
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || status=1
  done
  kill -TERM "$pid"
  wait "$pid" || fail "the window ended with an error"
  pid=""
done
exit "$status"
