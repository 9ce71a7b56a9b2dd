#!/usr/bin/env bash
# The real program under Xvfb on a session bus with the accessibility bus,
# in both languages: its tree is read through AT-SPI as a screen reader
# reads it (screen_reader_tree.py), also with a capture chosen from the
# keyboard and previewed.
# Usage: screen_reader_test.sh PROGRAM SAMPLES_DIR
set -euo pipefail
program=$1
samples=$2
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${READER_TEST_INSIDE:-}" ]; then
  READER_TEST_INSIDE=1 exec dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# shellcheck source=common.sh
. "$here/common.sh"

/usr/libexec/at-spi-bus-launcher --launch-immediately &
services+=($!)
mkdir -p "$work/app"
cp "$program" "$work/app/velkaron"
cp "$samples/QVL0002.PDB" "$work/shot.pdb"

for language in ja en; do
  for previewed in no yes; do
    locale=C.UTF-8
    [ "$language" = ja ] && locale=ja_JP.UTF-8
    LANG=$locale LC_ALL=$locale QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
      "$work/app/velkaron" "$work/shot.pdb" &
    pid=$!
    find_window
    if [ "$previewed" = yes ]; then
      # The keyboard starts on the list's first entry: Space chooses it.
      xdotool windowfocus --sync "$window"
      sleep 0.5
      xdotool key space
      /usr/bin/python3 "$here/screen_reader_tree.py" "$language" shot.pdb ||
        fail "the tree in $language with a capture previewed"
    else
      /usr/bin/python3 "$here/screen_reader_tree.py" "$language" || fail "the tree in $language"
    fi
    kill -TERM "$pid"
    wait "$pid" || fail "the window ended with an error"
    pid=""
  done
done
echo "the tree reads as it should in both languages"
