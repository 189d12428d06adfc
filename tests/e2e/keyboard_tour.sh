#!/usr/bin/env bash
# The real binary, keys only: every destination that is built and every Resources entry is
# reached with its chord (Alt+letter chords are Control+letter ones on macOS), and the drawer
# opens, moves and closes from the keyboard.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"
# Nothing answers there: web resources show their failure card, which is enough here.
export QUILLMERE_WEB_BASE_URL="http://127.0.0.1:9" QUILLMERE_DOWNLOAD_BASE_URL="http://127.0.0.1:9"

start tour
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
log="$XDG_DATA_HOME/Quillmere/logs/quillmere.log"
# Pixels that differ between two screenshots (small colour noise ignored).
differing() { { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true; } | awk '{printf "%d", $1 + 0}'; }
shot() {
  sleep 0.5
  import -window "$window" "$work/$1.png" || fail "no screenshot ($1)"
}
navigations() { grep -c "Navigated to" "$log" 2>/dev/null || true; }

# The drawer: Tab reaches the menu button, Space opens the drawer on the selected row (Home),
# Down moves past the rows that are not built yet to Resources and Settings, Return opens it.
xdotool key Tab
shot home
xdotool key space
shot drawer
[ "$(differing "$work/drawer.png" "$work/home.png")" -gt 50000 ] || fail "Space on the menu button opened no drawer"
xdotool key Down Down Return
for _ in $(seq 1 50); do
  grep -q "Navigated to 9\$" "$log" 2>/dev/null && break
  sleep 0.1
done
grep -q "Navigated to 9\$" "$log" || fail "the drawer's Settings row did not open Settings"
shot settings
# The focus is back on the menu button: the drawer opens again, and Escape closes it with
# nothing chosen.
before=$(navigations)
xdotool key space
shot drawer-again
[ "$(differing "$work/drawer-again.png" "$work/settings.png")" -gt 50000 ] || fail "the drawer did not open again"
xdotool key Escape
shot closed
[ "$(differing "$work/closed.png" "$work/settings.png")" -lt 2000 ] || fail "Escape did not close the drawer"
[ "$(navigations)" = "$before" ] || fail "closing the drawer navigated"
tour=(
  "alt+shift+c 103" "alt+shift+l 100" "alt+shift+a 104" "alt+shift+m 101" "alt+shift+o 105"
  "alt+shift+i 102" "alt+shift+h 106" "alt+shift+u 108" "alt+shift+s 107" "ctrl+comma 9" "alt+h 0"
  "alt+r 107"
)
for step in "${tour[@]}"; do
  chord=${step% *}
  location=${step#* }
  before=$(grep -c "Navigated to $location\$" "$log" 2>/dev/null || true)
  xdotool key "$chord"
  for _ in $(seq 1 50); do
    [ "$(grep -c "Navigated to $location\$" "$log" 2>/dev/null || true)" -gt "$before" ] && break
    sleep 0.1
  done
  [ "$(grep -c "Navigated to $location\$" "$log" 2>/dev/null || true)" -gt "$before" ] ||
    fail "$chord did not reach location $location"
  if [ "$location" = 103 ]; then
    # The first web page loads the web engine and the window's native window is replaced
    # (its painting moves to OpenGL); keys pressed while that happens can be lost.
    for _ in $(seq 1 100); do
      grep -q libQt6WebEngineCore "/proc/$app/maps" && break
      sleep 0.1
    done
    sleep 1
    window=$(xdotool search --onlyvisible --pid "$app" --name '^Quillmere$' | head -n 1)
  fi
done
quit
echo "PASS: the drawer, every built destination and Resources entry are reached with the keyboard alone"
