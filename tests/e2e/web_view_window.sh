#!/usr/bin/env bash
# The real binary in a real X server. A start that shows no web page maps none of the web
# engine's libraries; the first web resource shown (Alt+R opens Resources on The Torvane) loads
# them. The window's painting then moves to OpenGL, for which the toolkit replaces the window's
# native X window: the window must come back where it was, the same size, with the keyboard.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"
# Nothing answers there: the page shows its failure card, but the engine's view is made.
export QUILLMERE_WEB_BASE_URL="http://127.0.0.1:9"

engine_mapped() { grep -q 'libQt6WebEngineCore' "/proc/$app/maps"; }
geometry() { xdotool getwindowgeometry "$1" | sed -n 's/^ *\(Position\|Geometry\): *\([^ ]*\).*/\2/p' | tr '\n' ' '; }

start first
sleep 0.5
engine_mapped && fail "the web engine's libraries were loaded before any web page was shown"
xdotool windowfocus --sync "$window" 2>/dev/null || true
before=$(geometry "$window")
xdotool key alt+r
for _ in $(seq 1 100); do
  engine_mapped && break
  sleep 0.1
done
engine_mapped || fail "the web engine's libraries never loaded for the web resource"
sleep 3
now=$(xdotool search --onlyvisible --name '^Quillmere$' | head -n 1) || fail "the window went away"
after=$(geometry "$now")
echo "window $window at $before, now $now at $after"
[ "$after" = "$before" ] || fail "the window moved or changed size when the web view appeared ($before -> $after)"
focused=$(xdotool getwindowfocus)
[ "$focused" = "$now" ] || fail "the window lost the keyboard when the web view appeared (focus on $focused)"
grep -q "web engine module could not be loaded" "$work/out-first.log" && fail "the module did not load"
window=$now
# The keyboard still reaches the application: Ctrl+Q quits it.
quit
echo "PASS: the web engine loads with the first web page; the window keeps its place and the keyboard"
