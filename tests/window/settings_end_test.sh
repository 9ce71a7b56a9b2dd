#!/usr/bin/env bash
# Runs the real program under Xvfb and ends it in each orderly way (the
# window's close box, SIGTERM, SIGINT, SIGHUP): every time, the settings file
# beside the program is read at start and written at the end. A killed
# program (SIGKILL) leaves the file as it was.
set -euo pipefail
program=$1
close_helper=$2

if [ -z "${SETTINGS_END_INSIDE_XVFB:-}" ]; then
  SETTINGS_END_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# The settings file lies beside the program, so the program gets a folder of
# its own (a copy: a link would lead back to the build folder). Its name is
# Latin-1, not UTF-8, as names from older systems are: the program must find
# its folder and keep every path in its settings byte for byte.
export LC_ALL=C
base=$(mktemp -d)
workdir="$base/caf"$'\xe9'
mkdir "$workdir"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$base"
}
trap cleanup EXIT
cp "$program" "$workdir/velkaron"
ini="$workdir/Velkaron.ini"

fail() {
  echo "$*" >&2
  exit 1
}
# shellcheck source=find_window.sh
. "$(dirname "$0")/find_window.sh"

# Every key present, two of them in forms only a reader understands.
written_by_hand="[Save]
OutputFolder=\"$workdir/out\"
[CollFolList]
List=\"$workdir/my captures\",/b
NowSelect=1
[Option]
DrawFrame=2
FrameWithin=0
ScreenOnly=1
FrameColor=\$FF
[SaveOption]
AfterClear=0
AfterDelete=1"

# The same settings as the program writes them back.
written_back="[Save]
OutputFolder=$workdir/out
[CollFolList]
List=\"$workdir/my captures\",/b
NowSelect=1
[Option]
DrawFrame=1
FrameWithin=0
ScreenOnly=1
FrameColor=255
[SaveOption]
AfterClear=0
AfterDelete=1"

start_program() {
  printf '%s\n' "$written_by_hand" >"$ini"
  "$workdir/velkaron" &
  pid=$!
  find_window
}

# Waits for the program to end and expects exit code 0.
expect_end() {
  local how=$1 status=0
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$how did not end the program"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$how: exit code $status"
}

for way in close TERM INT HUP; do
  start_program
  if [ "$way" = close ]; then
    "$close_helper" "$window"
  else
    kill -"$way" "$pid"
  fi
  expect_end "$way"
  [ "$(cat "$ini")" = "$written_back" ] || {
    echo "after $way the settings file holds:" >&2
    cat "$ini" >&2
    fail "settings not written on $way"
  }
  echo "$way: settings written"
done

start_program
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ "$(cat "$ini")" = "$written_by_hand" ] || fail "a killed program changed the settings file"
echo "KILL: settings file left as it was"
