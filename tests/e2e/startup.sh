#!/usr/bin/env bash
# The real binary in a real X server (Xvfb): the window appears at least 512x512, the general
# chords move between destinations and Back and Forward retrace them (the screen shows the place
# reached), Control+Q quits with status 0, and the log holds the start-up and shutdown lines.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"

start first
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
echo "window $window geometry $geometry"
[ "${geometry%x*}" -ge 512 ] && [ "${geometry#*x}" -ge 512 ] || fail "window smaller than 512x512"

sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
out="$work/out-first.log"
# Places visited so far, in order, as the shell logs them.
visited() { grep -o 'Navigated to [0-9]*' "$out" | awk '{print $3}' | paste -sd' '; }
# Presses CHORD and waits until the visited places read WANT.
press() {
  xdotool key "$1"
  for _ in $(seq 1 50); do
    [ "$(visited)" = "$2" ] && break
    sleep 0.1
  done
  [ "$(visited)" = "$2" ] || fail "after $1 the places visited were '$(visited)', not '$2'"
}
# Pixels that differ between two screenshots (small colour noise ignored).
differing() { { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true; } | awk '{printf "%d", $1 + 0}'; }
shot() {
  sleep 0.5
  import -window "$window" "$work/$1.png" || fail "no screenshot ($1)"
  [ -s "$work/$1.png" ] || fail "empty screenshot ($1)"
}

[ "$(visited)" = 0 ] || fail "the start did not show Home: '$(visited)'"
shot home
# Settings, the handbook, back twice to Home, and forward again to Settings.
press ctrl+comma "0 9"
shot settings
press alt+shift+h "0 9 106"
press ctrl+Left "0 9 106 9"
press ctrl+Left "0 9 106 9 0"
press ctrl+Right "0 9 106 9 0 9"
shot forward
echo "differ: settings/home $(differing "$work/settings.png" "$work/home.png") forward/settings $(differing "$work/forward.png" "$work/settings.png")"
# Forward shows Settings again, as it looked before, and not the home page.
[ "$(differing "$work/settings.png" "$work/home.png")" -gt 10000 ] ||
  fail "Settings looked like Home ($(differing "$work/settings.png" "$work/home.png") pixels differ)"
[ "$(differing "$work/forward.png" "$work/settings.png")" -lt 2000 ] ||
  fail "after Forward the window is not Settings ($(differing "$work/forward.png" "$work/settings.png") pixels differ)"
quit

log=$(find "$XDG_DATA_HOME" -name quillmere.log -path '*/logs/*' | head -n 1)
[ -n "$log" ] || fail "no quillmere.log"
grep -q "Log service initialized at" "$log" || fail "no start-up line in the log"
grep -q "Quitting Quillmere" "$log" || fail "no shutdown line in the log: $(tail -n 3 "$log")"
echo "PASS: window shown, chords navigate, Back and Forward retrace them, Control+Q quits and the log records it"
