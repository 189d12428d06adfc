#!/usr/bin/env bash
# The real binary in a real X server with stored shortcut overrides: a value that is not
# JSON or has the wrong shape leaves the built-in chords (Control+Q quits), and a valid one
# gives Quit the user's extra chord (Control+Shift+Space quits).
set -euo pipefail
binary="$1"

source "$(dirname "$0")/lib.sh"

# run NAME STORED-VALUE-AS-JSON-STRING CHORD
run() {
  printf '{ "settings.keyboardShortcuts": %s }\n' "$2" >"$preferences"
  start "$1"
  sleep 0.5
  quit_with "$3" "$1"
  echo "ok: $1"
}

run not-json '"{\"general.quit\":[{\"key\":32"' ctrl+q
run wrong-shape '"[{\"key\":113,\"control\":true}]"' ctrl+q
run wrong-members '"{\"general.quit\":\"Ctrl+Q\",\"general.nothing\":[],\"pdfViewer.scroll\":[{\"key\":\"x\"}]}"' ctrl+q
run user-chord '"{\"general.quit\":[{\"key\":32,\"control\":true,\"shift\":true}]}"' ctrl+shift+space
echo "PASS: stored shortcut overrides"

# A preference file that is not JSON at all: the application starts with the defaults and
# keeps the damaged file beside the new one.
printf '{ "settings.darkMode": tr' >"$preferences"
start corrupt
sleep 0.5
quit_with ctrl+q corrupt
ls "$XDG_DATA_HOME/Quillmere"/preferences.corrupt-*.json >/dev/null 2>&1 || fail "the damaged file was not kept"
echo "PASS: a corrupt preference file does not stop the application"
