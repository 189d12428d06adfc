#!/usr/bin/env bash
# The real binary in a real X server with stored shortcut overrides: a value that is not
# JSON or has the wrong shape leaves the built-in chords (Control+Q quits), and a valid one
# gives Quit the user's extra chord (Control+Shift+Space quits).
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
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/Quillmere" && chmod 700 "$XDG_RUNTIME_DIR"
preferences="$XDG_DATA_HOME/Quillmere/preferences.json"

app=""
fail() {
  echo "FAIL: $*"
  [ -n "$app" ] && kill "$app" 2>/dev/null
  cat "$work"/out-*.log
  exit 1
}

# run NAME STORED-VALUE-AS-JSON-STRING CHORD
run() {
  printf '{ "settings.keyboardShortcuts": %s }\n' "$2" >"$preferences"
  "$binary" >"$work/out-$1.log" 2>&1 &
  app=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillmere$' | head -n 1) ||
    fail "no Quillmere window appeared ($1)"
  sleep 0.5
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$3"
  for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "$3 did not quit ($1)"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "the application exited with status $status ($1)"
  app=""
  echo "ok: $1"
}

run not-json '"{\"general.quit\":[{\"key\":32"' ctrl+q
run wrong-shape '"[{\"key\":113,\"control\":true}]"' ctrl+q
run wrong-members '"{\"general.quit\":\"Ctrl+Q\",\"general.nothing\":[],\"pdfViewer.scroll\":[{\"key\":\"x\"}]}"' ctrl+q
run user-chord '"{\"general.quit\":[{\"key\":32,\"control\":true,\"shift\":true}]}"' ctrl+shift+space
echo "PASS: stored shortcut overrides"
