# shellcheck shell=bash
# Sourced by the window tests run under Xvfb once they run there: a folder
# of the test's own ($work), removed at the end together with the program
# in pid and every process in pids (killed) or in services (ended, as a
# window manager or a bus is); fail; and find_window.
work=$(mktemp -d)
pid=""
pids=()
services=()
end_window_test() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for p in "${services[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap end_window_test EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=find_window.sh
. "$(dirname "${BASH_SOURCE[0]}")/find_window.sh"
