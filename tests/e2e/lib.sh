# Shared plumbing of the end-to-end scripts: each runs the real binary in its own Xvfb with
# HOME and the XDG folders in a temporary directory, so a run never touches the user's data.
#   source "$(dirname "$0")/lib.sh"   (after setting binary=...)
# Provides: $work, $preferences, fail, start NAME, quit_with CHORD [WHAT], quit,
#   serve_documents SERVER_BINARY ROOT [ARGS...] (the document server; sets $server).
#   wait_for_output NAME TEXT [COUNT], two_document_versions SAMPLES_TOOL (see below).

if [ -z "${QUILLMERE_E2E_INNER:-}" ]; then
  export QUILLMERE_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

# No session bus unless a test brings its own: libdbus would otherwise start one per display
# (X11 autolaunch), slowly, shared between runs, and left running afterwards.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"

work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/Quillmere" && chmod 700 "$XDG_RUNTIME_DIR"
preferences="$XDG_DATA_HOME/Quillmere/preferences.json"

app=""
window=""

fail() {
  echo "FAIL: $*"
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  cat "$work"/out-*.log 2>/dev/null || true
  exit 1
}

# Starts the binary and waits for its window and for the root view (which handles the keys):
# sets app and window. A window of a process killed just before may still be listed for a
# moment, and vanish under xdotool's feet; the search is tried again then.
start() {
  "$binary" >"$work/out-$1.log" 2>&1 &
  app=$!
  window=""
  for _ in 1 2 3; do
    window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$app" --name '^Quillmere$' 2>/dev/null |
      head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || fail "no Quillmere window appeared ($1 start)"
  for _ in $(seq 1 300); do
    grep -q "Navigated to" "$work/out-$1.log" 2>/dev/null && return 0
    kill -0 "$app" 2>/dev/null || fail "Quillmere ended during its $1 start"
    sleep 0.1
  done
  fail "the root view never appeared ($1 start)"
}

# Waits until the output of the NAME start holds TEXT (at least COUNT times, default once).
wait_for_output() {
  local out="$work/out-$1.log"
  for _ in $(seq 1 300); do
    [ "$(grep -c -F "$2" "$out" 2>/dev/null || true)" -ge "${3:-1}" ] && return 0
    kill -0 "$app" 2>/dev/null || fail "Quillmere ended while waiting for: $2 ($1 start)"
    sleep 0.1
  done
  fail "never saw: $2 ($1 start)"
}

# The SHA-256 of FILE in hex.
digest() { sha256sum "$1" | cut -d' ' -f1; }

# Two versions of the sample documents, $work/v1 and $work/v2 (a 250-page handbook), with the
# handbooks' SHA-256 in $v1 and $v2 and the application's document cache in $cache.
two_document_versions() {
  "$1" --output "$work/v1" >/dev/null 2>&1 || fail "no first version"
  "$1" --output "$work/v2" --handbook-pages 250 >/dev/null 2>&1 || fail "no second version"
  v1=$(digest "$work/v1/documents/the-vantorel.pdf")
  v2=$(digest "$work/v2/documents/the-vantorel.pdf")
  cache="$XDG_DATA_HOME/Quillmere/pdf"
}

# Presses CHORD in the window and expects the application to exit with status 0.
quit_with() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
  for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "$1 did not quit${2:+ ($2)}"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "the application exited with status $status${2:+ ($2)}"
  app=""
}

quit() {
  quit_with ctrl+q "$@"
}

# Starts the document server on ROOT (extra arguments such as --fault rules go to it) and points
# the application at it; a later call replaces the running server.
serve_documents() {
  local server_binary=$1 root=$2
  shift 2
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  "$server_binary" --root "$root" "$@" >"$work/server.log" 2>"$work/server-errors.log" &
  server=$!
  # Its address is its first line of output; a loaded machine may take a while to start it.
  for _ in $(seq 1 400); do
    grep -q '^http' "$work/server.log" 2>/dev/null && break
    sleep 0.05
  done
  QUILLMERE_DOWNLOAD_BASE_URL=$(grep -m 1 '^http' "$work/server.log") ||
    fail "the document server gave no address: $(cat "$work/server-errors.log")"
  export QUILLMERE_DOWNLOAD_BASE_URL
}
