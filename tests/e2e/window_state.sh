#!/usr/bin/env bash
# The real binary in a real X server (Xvfb, no window manager): the window is moved and
# resized, Control+Q quits at once (before the save delay has passed), and the next start
# opens the window where it was left. Both runs share one home directory.
set -euo pipefail
binary="$1"

source "$(dirname "$0")/lib.sh"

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

wanted="230 170 900 640"

start first
echo "first start: $(bounds "$window")"
sleep 0.5
xdotool windowsize "$window" 900 640
xdotool windowmove "$window" 230 170
wait_for_bounds "$window" "$wanted" || fail "the window did not take $wanted (has $(bounds "$window"))"
quit

start second
actual=$(bounds "$window")
echo "second start: $actual"
[ "$actual" = "$wanted" ] || fail "expected the window at $wanted after a restart, got $actual"
quit
echo "PASS: the window reopened where it was left"
