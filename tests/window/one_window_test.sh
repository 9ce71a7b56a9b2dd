#!/usr/bin/env bash
# One window per settings file, found on the user's own session bus (a bus
# of the test's own): a second start hands its files to the window and ends,
# however it spells the display; a killed window leaves nothing in the way
# of the next; a stopped one costs a start no wait, and the start says why
# it opened its own window; a window that ends as it is called leaves the
# name to the start; another local user can neither take the window's name nor
# reach it; without a bus every start opens its own window and listens on
# no named socket; the login session's bus in $XDG_RUNTIME_DIR is used only
# when that folder is ours alone. The part with the other user needs root
# (to become it) and is skipped otherwise.
# Usage: one_window_test.sh PROGRAM SAMPLES_DIR
set -euo pipefail
program=$1
samples=$2

if [ -z "${ONE_WINDOW_INSIDE:-}" ]; then
  ONE_WINDOW_INSIDE=1 exec dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

# A program in a folder of its own keeps its settings beside it; they name
# the save folder.
mkdir -p "$work/app" "$work/out"
cp "$program" "$work/app/velkaron"
printf '[Save]\nOutputFolder=%s\n' "$work/out" >"$work/app/Velkaron.ini"
settings=$(realpath -m "$work/app/Velkaron.ini")
name=org.velkaron.Velkaron.S$(printf '%s' "$settings" | sha256sum | cut -c1-32)
other_uid=64123

windows() { xdotool search --onlyvisible --name '^Velkaron$' 2>/dev/null | wc -l; }
start_window() {
  "$work/app/velkaron" &
  pids+=($!)
  find_window
}
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}
# A later start with a capture: it ends at once with status 0.
hand_over() {
  local status=0
  (cd "$samples" && timeout 20 env "$@" "$work/app/velkaron" QVL0002.PDB) || status=$?
  [ "$status" -eq 0 ] || fail "the start with $* did not hand its file over (status $status)"
  [ "$(windows)" -eq 1 ] || fail "the start with $* opened a second window"
}
# Presses "All are saved by BMP" until the handed capture is saved, then
# dismisses the report.
expect_saved() {
  local report
  for _ in $(seq 1 40); do
    xdotool mousemove --window "$window" 434 485 click 1
    sleep 0.5
    [ -f "$work/out/QVL0002.BMP" ] && break
  done
  [ -f "$work/out/QVL0002.BMP" ] || fail "the window did not list the handed capture"
  rm "$work/out/QVL0002.BMP"
  for _ in $(seq 1 50); do
    report=$(xdotool search --onlyvisible --name '^報告$' 2>/dev/null | head -n 1 || true)
    [ -n "$report" ] && break
    sleep 0.1
  done
  [ -n "$report" ] || fail "no report after save all"
  xdotool windowfocus --sync "$report" key Return
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^報告$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the report stayed open"
}
# The other user tries to take every name a start of ours would use.
squat() {
  local n
  for n in "$name" org.velkaron.Velkaron; do
    if setpriv --reuid=$other_uid --regid=$other_uid --clear-groups \
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.RequestName "string:$n" uint32:4 >/dev/null 2>&1; then
      fail "user $other_uid took $n on our bus"
    fi
  done
}

as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1
[ "$as_root" -eq 1 ] && squat

# The window: its name is taken by it; we can call it, the other user still
# cannot take the name nor call it.
start_window
owned "$name" || fail "the window does not own $name"
activate=(gdbus call --session --dest "$name" --object-path "/${name//.//}"
  --method org.freedesktop.Application.Activate '{}')
"${activate[@]}" >/dev/null || fail "the window does not answer Activate"
if [ "$as_root" -eq 1 ]; then
  squat
  setpriv --reuid=$other_uid --regid=$other_uid --clear-groups "${activate[@]}" >/dev/null 2>&1 &&
    fail "user $other_uid reached the window"
fi

# Two spellings of the display: one window.
hand_over DISPLAY="$DISPLAY"
expect_saved
hand_over DISPLAY="$DISPLAY.0"
expect_saved

# A killed window: the next start becomes the window, and the one after
# hands over to it.
kill -KILL "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
for _ in $(seq 1 50); do
  [ "$(windows)" -eq 0 ] && break
  sleep 0.1
done
start_window
owned "$name" || fail "the next window does not own $name"
hand_over DISPLAY="$DISPLAY"
expect_saved
kill -TERM "${pids[1]}"
wait "${pids[1]}" || fail "the window ended with an error"

# A window that holds the name but answers nothing (stopped): a start does
# not wait for it, opens its own window and says why.
start_window
kill -STOP "${pids[2]}"
"$work/app/velkaron" "$samples/QVL0002.PDB" &
pids+=($!)
for _ in $(seq 1 100); do
  [ "$(windows)" -ge 3 ] && break
  sleep 0.1
done
[ "$(windows)" -ge 3 ] || fail "a start waited for a window that does not answer"
message=""
for w in $(xdotool search --onlyvisible --name '^Velkaron$'); do
  xwininfo -id "$w" | grep -q "Width: 700" || message=$w
done
[ -n "$message" ] || fail "the new window did not say why it opened on its own"
kill -CONT "${pids[2]}"
for p in "${pids[@]:2}"; do kill -TERM "$p" 2>/dev/null || true; done
for _ in $(seq 1 50); do
  [ "$(windows)" -eq 0 ] && break
  sleep 0.1
done
pids=("${pids[@]:0:2}")

# A window that ends just as a start calls it lets the name go unanswered:
# the start takes the name and is the one window, which a later start finds.
coproc stand_in { /usr/bin/python3 "$(dirname "$0")/stand_in_owner.py" "$name" "/${name//.//}"; }
pids+=("$stand_in_PID")
read -r ready <&"${stand_in[0]}"
[ "$ready" = ready ] || fail "the stand-in did not take the name"
start_window
owned "$name" || fail "the start did not take the name the stand-in let go"
hand_over DISPLAY="$DISPLAY"
expect_saved
kill -TERM "${pids[-1]}"
wait "${pids[-1]}" || fail "the window ended with an error"
pids=("${pids[@]:0:2}")

# No bus: each start is a window of its own, and neither listens on a
# named socket (in /tmp or anywhere else).
for _ in 1 2; do
  env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR "$work/app/velkaron" &
  pids+=($!)
done
for _ in $(seq 1 150); do
  [ "$(windows)" -eq 2 ] && break
  sleep 0.1
done
[ "$(windows)" -eq 2 ] || fail "without a bus, two starts did not give two windows"
for p in "${pids[@]:2}"; do
  for inode in $(find "/proc/$p/fd" -lname 'socket:*' -printf '%l\n' | tr -dc '0-9\n'); do
    named=$(awk -v inode="$inode" '$7 == inode && $8 != "" { print $8 }' /proc/net/unix)
    [ -z "$named" ] || fail "a start without a bus listens on $named"
  done
done

for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
wait 2>/dev/null || true
pids=()

# The login session's bus in $XDG_RUNTIME_DIR is found without an address,
# but only in a runtime folder that is ours alone.
runtime=$work/runtime
mkdir -m 0700 "$runtime"
bus_pid=$(dbus-daemon --session --address="unix:path=$runtime/bus" --fork --print-pid)
pids+=("$bus_pid")
# As root: a runtime folder of ours whose bus socket belongs to another
# user is not ours alone either.
modes=(0700 0755)
[ "$as_root" -eq 1 ] && modes+=(foreign)
for mode in "${modes[@]}"; do
  if [ "$mode" = foreign ]; then
    chmod 0700 "$runtime"
    chown "$other_uid" "$runtime/bus"
  else
    chmod "$mode" "$runtime"
  fi
  env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" "$work/app/velkaron" &
  pids+=($!)
  find_window
  status=0
  env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" timeout 20 "$work/app/velkaron" &
  second=$!
  pids+=("$second")
  if [ "$mode" = 0700 ]; then
    wait "$second" || status=$?
    [ "$status" -eq 0 ] && [ "$(windows)" -eq 1 ] ||
      fail "the bus in the runtime folder was not used (status $status, $(windows) windows)"
  else
    for _ in $(seq 1 150); do
      [ "$(windows)" -eq 2 ] && break
      sleep 0.1
    done
    [ "$(windows)" -eq 2 ] || fail "a bus in a runtime folder open to others was used"
  fi
  for p in "${pids[@]:1}"; do kill -TERM "$p" 2>/dev/null || true; done
  for _ in $(seq 1 50); do
    [ "$(windows)" -eq 0 ] && break
    sleep 0.1
  done
  pids=("$bus_pid")
done

if [ "$as_root" -eq 0 ]; then
  echo "not root: the other user's part was skipped"
  exit 77
fi
echo "one window per settings file; user $other_uid could not take or reach it"
