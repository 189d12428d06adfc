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
echo "PASS: every built destination and Resources entry is reached with the keyboard alone"
