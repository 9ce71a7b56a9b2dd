#!/usr/bin/env bash
# The installed program (a staged install, which leaves the install's mark),
# run by whoever runs the tests, root on a test machine, in a folder it
# could write: files named on its command line are listed in order, save
# all writes into the user's pictures folder, the settings are kept in the
# user's configuration folder and come back on the next start, and nothing
# is written beside the program. A second start hands its files to the
# window that is open and ends, also after a window was killed, and also
# when it names the configuration folder in another spelling: the window is
# the one of the settings file, found on the session bus (one of the test's
# own) under the application's id.
# Usage: installed_program_test.sh BUILD_DIR SAMPLES_DIR
set -euo pipefail
build=$1
samples=$2

if [ -z "${INSTALLED_TEST_INSIDE:-}" ]; then
  INSTALLED_TEST_INSIDE=1 exec dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
bin=$work/stage/usr/bin
[ -w "$bin" ] || fail "the staged folder should be writable here"
before=$(ls "$bin")

# A user of our own: home, pictures folder, no XDG_CONFIG_HOME.
export HOME=$work/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config" "$HOME/Bilder" "$HOME/Other" "$work/a" "$work/b"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$HOME/.config/user-dirs.dirs"
cp "$samples/QVL0002.PDB" "$work/a/shot.pdb"  # 160 x 160
cp "$samples/QVL0001.PDB" "$work/b/shot.pdb"  # 320 x 480
cp "$samples/QVL0003.BSV" "$work/a/grey.BSV"
echo 'not a capture' >"$work/a/notes.pdb"

start_program() {
  "$bin/velkaron" "$@" &
  pid=$!
  find_window
}
# Presses "All are saved by BMP" and waits for count files in folder.
save_all_into() {
  local folder=$1 count=$2
  xdotool mousemove --window "$window" 434 485 click 1
  for _ in $(seq 1 150); do
    [ "$(find "$folder" -name '*.BMP' | wc -l)" -ge "$count" ] && return 0
    sleep 0.1
  done
  fail "save all did not write $count files into $folder: $(ls "$folder")"
}
end_program() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit code $status"
}

start_program "$work/a/shot.pdb" "$work/a/notes.pdb" "$work/b/shot.pdb" "$work/a/grey.BSV"
# notes.pdb is no capture: one message says so; Enter dismisses it.
for _ in $(seq 1 100); do
  [ "$(xdotool search --onlyvisible --name '^Velkaron$' | wc -l)" -ge 2 ] && break
  sleep 0.1
done
[ "$(xdotool search --onlyvisible --name '^Velkaron$' | wc -l)" -ge 2 ] || fail "no message for notes.pdb"
xdotool key Return
sleep 0.3
save_all_into "$HOME/Bilder" 3
end_program
# Listed in the order given, the text file left out: the second shot.pdb
# takes the numbered name.
[ "$(stat -c %s "$HOME/Bilder/shot.BMP")" -eq $((54 + 160 * 160 * 3)) ] || fail "shot.BMP"
[ "$(stat -c %s "$HOME/Bilder/shot (2).BMP")" -eq $((54 + 320 * 480 * 3)) ] || fail "shot (2).BMP"
[ -f "$HOME/Bilder/grey.BMP" ] || fail "grey.BMP"
[ "$(find "$HOME/Bilder" -type f | wc -l)" -eq 3 ] || fail "more than three files saved"

ini=$HOME/.config/velkaron/Velkaron.ini
[ -f "$ini" ] || fail "no settings file in the configuration folder"
grep -qx "OutputFolder=$HOME/Bilder" "$ini" || fail "settings: $(cat "$ini")"
[ "$(ls "$bin")" = "$before" ] || fail "written beside the program: $(ls "$bin")"

# The pictures folder moves; the kept settings still name the old one.
echo 'XDG_PICTURES_DIR="$HOME/Other"' >"$HOME/.config/user-dirs.dirs"
rm "$HOME/Bilder/"*
start_program "$work/a/grey.BSV"
save_all_into "$HOME/Bilder" 1
end_program
[ -z "$(ls "$HOME/Other")" ] || fail "the settings did not survive the restart"
[ "$(ls "$bin")" = "$before" ] || fail "written beside the program: $(ls "$bin")"
# One window: a second start, named files relative to its own folder,
# hands them to the open window and ends; the window lists them.
rm -f "$HOME/Bilder/"*
start_program
dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.velkaron.Velkaron | grep -q 'boolean true' ||
  fail "the window does not own the application's id"
(cd "$work/b" && XDG_CONFIG_HOME=$HOME/.config/./ timeout 20 "$bin/velkaron" shot.pdb) ||
  fail "the second start did not end"
[ "$(xdotool search --onlyvisible --name '^Velkaron$' | wc -l)" -eq 1 ] || fail "a second window"
save_all_into "$HOME/Bilder" 1
[ "$(stat -c %s "$HOME/Bilder/shot.BMP")" -eq $((54 + 320 * 480 * 3)) ] || fail "handed shot.pdb"
# A window killed leaves nothing in the way of the next one.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""
rm -f "$HOME/Bilder/"*
start_program
(cd "$work/a" && timeout 20 "$bin/velkaron" grey.BSV) || fail "no hand-off after a killed window"
save_all_into "$HOME/Bilder" 1
[ -f "$HOME/Bilder/grey.BMP" ] || fail "handed grey.BSV"
end_program
echo "installed program (run as $(id -un)): files listed, settings kept in $ini"
