#!/usr/bin/env bash
# The real binary in a real X server (Xvfb): a normal start writes the application log under
# the per-user data directory; a start where the logs directory cannot be created still shows
# the window, runs without file logging and quits cleanly.
set -euo pipefail
binary="$1"

if [ -z "${QUILLMERE_E2E_INNER:-}" ]; then
  export QUILLMERE_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

app=""
fail() {
  echo "FAIL: $*"
  [ -n "$app" ] && kill "$app" 2>/dev/null
  cat "$work"/out-*.log 2>/dev/null
  exit 1
}

# Starts the binary and waits for its window: sets app and window.
start() {
  "$binary" >"$work/out-$1.log" 2>&1 &
  app=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillmere$' | head -n 1) ||
    fail "no Quillmere window appeared ($1 start)"
}

quit() {
  sleep 0.5
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key ctrl+q
  for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "Control+Q did not quit"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "the application exited with status $status"
}

# Normal start: the log names its own directory, which lies in the per-user data directory.
start normal
quit
log=$(find "$XDG_DATA_HOME" -name quillmere.log -path '*/logs/*' | head -n 1)
[ -n "$log" ] || fail "no quillmere.log under $XDG_DATA_HOME"
logs_dir=$(dirname "$log")
grep -qE "^\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\.[0-9]{3}([0-9]{3})?\] Log service initialized at $logs_dir\$" "$log" ||
  fail "the log does not start with its initialisation line: $(head -n 3 "$log")"
echo "log written at $log"

# A regular file where the logs directory belongs: nothing can create it, not even root.
rm -rf "$logs_dir"
echo "in the way" >"$logs_dir"
start blocked
quit
grep -q "AppLogService.initialize failed; file logging disabled: " "$work/out-blocked.log" ||
  fail "the failed initialisation was not reported"
[ -f "$logs_dir" ] && [ "$(cat "$logs_dir")" = "in the way" ] || fail "the blocking file was touched"
echo "PASS: the log is written, and an unwritable log directory does not stop the application"
