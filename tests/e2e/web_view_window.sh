#!/usr/bin/env bash
# The real binary in a real X server: the first web resource shown (Alt+R opens Resources on
# The Torvane) adds the engine's view to the window without destroying and re-creating the
# window's native X window, which users would see as a flash (and some window managers move).
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"
# Nothing answers there: the page shows its failure card, but the engine's view is made.
export QUILLMERE_WEB_BASE_URL="http://127.0.0.1:9"

start first
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+r
sleep 3
now=$(xdotool search --onlyvisible --name '^Quillmere$' | head -n 1) || fail "the window went away"
echo "window before $window, after $now"
[ "$now" = "$window" ] || fail "the native window was re-created when the web view appeared"
xdotool getwindowname "$window" >/dev/null 2>&1 || fail "the first native window was destroyed"
quit
echo "PASS: the window keeps its native window when the first web view appears"
