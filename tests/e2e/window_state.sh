#!/usr/bin/env bash
# The real binary in a real X server (Xvfb, no window manager): the window is moved and
# resized, Control+Q quits at once (before the save delay has passed), and the next start
# opens the window where it was left. Both runs share one home directory.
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
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  cat "$work"/out-*.log 2>/dev/null || true
  exit 1
}

# Starts the binary and waits for its window: sets app and window.
start() {
  "$binary" >"$work/out-$1.log" 2>&1 &
  app=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillmere$' | head -n 1) ||
    fail "no Quillmere window appeared ($1 start)"
}

# "x y width height" of a window, as the X server has it.
bounds() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2}
    END {print x, y, w, h}'
}

wait_for_bounds() {
  for _ in $(seq 1 50); do
    [ "$(bounds "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

quit() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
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

wanted="230 170 900 640"

start first
echo "first start: $(bounds "$window")"
sleep 0.5
xdotool windowsize "$window" 900 640
xdotool windowmove "$window" 230 170
wait_for_bounds "$window" "$wanted" || fail "the window did not take $wanted (has $(bounds "$window"))"
quit "$window"

start second
actual=$(bounds "$window")
echo "second start: $actual"
[ "$actual" = "$wanted" ] || fail "expected the window at $wanted after a restart, got $actual"
quit "$window"
echo "PASS: the window reopened where it was left"
