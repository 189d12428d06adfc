#!/usr/bin/env bash
# The real binary, keys only: a stored chord that a release now gives to another action brings
# up "Keyboard shortcuts changed" at start; its "Keyboard Shortcuts…" opens the shortcuts dialog,
# where Home gets a new chord through the search field and the recorder. After a restart the
# notice stays away and the new chord opens Home.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"
export QUILLMERE_WEB_BASE_URL="http://127.0.0.1:9" QUILLMERE_DOWNLOAD_BASE_URL="http://127.0.0.1:9"

# PDF Navigation holds Alt+H, Home's built-in chord.
printf '{ "settings.keyboardShortcuts": "{\\"pdfViewer.pdfNavigation\\":[{\\"key\\":110,\\"alt\\":true},{\\"key\\":104,\\"alt\\":true}]}" }\n' \
  >"$preferences"
log="$XDG_DATA_HOME/Quillmere/logs/quillmere.log"

keys() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.15
  done
}

start record
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The notice: Tab reaches "Keyboard Shortcuts…".
keys Tab Return
sleep 0.5
# Expand All, Reset All Shortcuts, Close, then the search field.
keys Tab Tab Tab Tab
xdotool type --delay 50 home
sleep 0.3
# Clear Search, Search by Shortcut, the General header, then Home's "Add Shortcut".
keys Tab Tab Tab Tab Return
sleep 0.5
keys alt+j Return
sleep 0.5
keys Escape
for _ in $(seq 1 50); do
  grep -q 'general.home' "$preferences" 2>/dev/null && break
  sleep 0.1
done
grep -q '\\"general.home\\":\[{\\"key\\":106,\\"alt\\":true}\]' "$preferences" ||
  fail "Home's new chord was not stored: $(cat "$preferences")"
quit record

start again
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
before=$(grep -c 'Navigated to 0$' "$log" 2>/dev/null || true)
keys ctrl+comma alt+j
for _ in $(seq 1 50); do
  [ "$(grep -c 'Navigated to 0$' "$log" 2>/dev/null || true)" -gt "$before" ] && break
  sleep 0.1
done
[ "$(grep -c 'Navigated to 0$' "$log" 2>/dev/null || true)" -gt "$before" ] || fail "Alt+J did not open Home"
# Nothing covered the shell: the notice was not shown a second time (Ctrl+Q still quits).
quit again
echo "PASS: a chord recorded in the shortcuts dialog survives a restart and opens Home"
