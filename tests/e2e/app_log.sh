#!/usr/bin/env bash
# The real binary in a real X server (Xvfb): a normal start writes the application log under
# the per-user data directory; a start where the logs directory cannot be created still shows
# the window, runs without file logging and quits cleanly.
set -euo pipefail
binary="$1"

source "$(dirname "$0")/lib.sh"

# Normal start: the log names its own directory, which lies in the per-user data directory.
start normal
sleep 0.5
quit
log=$(find "$XDG_DATA_HOME" -name quillmere.log -path '*/logs/*' | head -n 1)
[ -n "$log" ] || fail "no quillmere.log under $XDG_DATA_HOME"
logs_dir=$(dirname "$log")
grep -qE "^\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\.[0-9]{3}([0-9]{3})?\] Log service initialized at $logs_dir\$" "$log" ||
  fail "the log does not start with its initialisation line: $(head -n 3 "$log")"
echo "log written at $log"

# A regular file where the logs directory belongs: nothing can create it, not even root.
rm -rf "$logs_dir"
echo "in the way" >"$logs_dir"
start blocked
sleep 0.5
quit
grep -q "AppLogService.initialize failed; file logging disabled: " "$work/out-blocked.log" ||
  fail "the failed initialisation was not reported"
[ -f "$logs_dir" ] && [ "$(cat "$logs_dir")" = "in the way" ] || fail "the blocking file was touched"
echo "PASS: the log is written, and an unwritable log directory does not stop the application"
