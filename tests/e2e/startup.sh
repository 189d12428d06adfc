#!/usr/bin/env bash
# The real binary in a real X server (Xvfb): the window appears with its title, and
# Control+Q quits the application cleanly.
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
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$binary" >"$work/out.log" 2>&1 &
app=$!

if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillmere$' | head -n 1); then
  echo "FAIL: no Quillmere window appeared"; cat "$work/out.log"; kill "$app" 2>/dev/null; exit 1
fi
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
echo "window $window geometry $geometry"
width=${geometry%x*}; height=${geometry#*x}
if [ "$width" -lt 512 ] || [ "$height" -lt 512 ]; then
  echo "FAIL: window smaller than 512x512"; exit 1
fi

sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+q
for _ in $(seq 1 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
  echo "FAIL: Control+Q did not quit"; kill "$app"; cat "$work/out.log"; exit 1
fi
wait "$app"
echo "PASS: window shown and quit with Control+Q"
