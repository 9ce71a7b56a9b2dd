# shellcheck shell=bash
# Sourced by the window tests run under Xvfb: waits up to 15 s for the
# program's window and sets window to its id, or fails.
find_window() {
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name '^Velkaron$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window titled Velkaron appeared"
}
