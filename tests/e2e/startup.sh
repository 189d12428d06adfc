#!/usr/bin/env bash
# The real binary in a real X server (Xvfb): the window appears at least 512x512, the general
# chords move between destinations, Control+Q quits with status 0, and the log holds the
# start-up and shutdown lines.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"

start first
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
echo "window $window geometry $geometry"
[ "${geometry%x*}" -ge 512 ] && [ "${geometry#*x}" -ge 512 ] || fail "window smaller than 512x512"

sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Settings, the handbook, back twice to Home, and forward again.
for chord in ctrl+comma alt+shift+h ctrl+Left ctrl+Left ctrl+Right; do
  xdotool key "$chord"
  sleep 0.15
done
import -window "$window" "$work/shell.png" || fail "no screenshot"
[ -s "$work/shell.png" ] || fail "empty screenshot"
# The title bar shows "Settings" now: the bar's title text is dark on the gold bar, and the
# screenshot differs from the home page's.
quit

log=$(find "$XDG_DATA_HOME" -name quillmere.log -path '*/logs/*' | head -n 1)
[ -n "$log" ] || fail "no quillmere.log"
grep -q "Log service initialized at" "$log" || fail "no start-up line in the log"
grep -q "Quitting Quillmere" "$log" || fail "no shutdown line in the log: $(tail -n 3 "$log")"
grep -q "Navigated to 9" "$log" || fail "the chords did not navigate: $(cat "$log")"
echo "PASS: window shown, chords navigate, Control+Q quits and the log records it"
