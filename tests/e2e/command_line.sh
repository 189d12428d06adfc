#!/usr/bin/env bash
# The real binary's command line: --version and --help answer without a display, mistakes end
# with status 2, --open and --page take a fresh start to a document's page (the last one for a
# page past it), and later starts hand their options to the running window (over a session bus of
# the test's own) and end.
#   command_line.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_DIR
set -euo pipefail
binary="$1"
server_binary="$2"
samples="$3"

# Without a display first: these must not need one.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$binary" --version)
[ "$version" = "Quillmere 1.0.0 (build 1)" ] || { echo "FAIL: --version printed '$version'"; exit 1; }
env -u DISPLAY "$binary" --help | grep -q -- "--open <place>" || { echo "FAIL: --help"; exit 1; }
status=0
env -u DISPLAY "$binary" --open nowhere 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: an unknown place ended with $status"; exit 1; }

if [ -z "${QUILLMERE_E2E_BUS:-}" ]; then
  export QUILLMERE_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

serve_documents "$server_binary" "$samples"
log="$XDG_DATA_HOME/Quillmere/logs/quillmere.log"

wait_for_line() {
  for _ in $(seq 1 300); do
    grep -q -F "$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the log never said: $1"
}

# The first start downloads the handbook, then shows its page 7.
"$binary" --open handbook --page 7 >"$work/out-first.log" 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillmere$' | head -n 1) ||
  fail "no Quillmere window appeared"
wait_for_line "Navigated to 106"
wait_for_line "Launch options: page 7 of the_vantorel.pdf is shown"

# Later starts hand over and end at once. A page past the last one shows the last page.
pages=$(pdfinfo "$samples/documents/the-vantorel.pdf" | awk '/^Pages:/ {print $2}')
[ "${pages:-0}" -gt 7 ] || fail "the sample handbook has ${pages:-no} pages"
timeout 20 "$binary" --open handbook --page 99999 >"$work/out-second.log" 2>&1 ||
  fail "the second start did not end with 0"
wait_for_line "Launch options: page $pages of the_vantorel.pdf is shown"

# The user's manual: its own document, its own page.
timeout 20 "$binary" --open user-manual --page 2 >"$work/out-third.log" 2>&1 ||
  fail "the third start did not end with 0"
wait_for_line "Navigated to 108"
wait_for_line "Launch options: page 2 of user_manual.pdf is shown"

# And the window goes to Settings.
timeout 20 "$binary" --open settings >"$work/out-fourth.log" 2>&1 || fail "the fourth start did not end with 0"
wait_for_line "Navigated to 9"
[ "$(xdotool search --onlyvisible --name '^Quillmere$' | wc -l)" -eq 1 ] || fail "a second window appeared"

# One instance per data folder: a start over another data folder runs a window of its own
# beside the first, and a start over the first folder still reaches the first window.
other="$work/other-data"
mkdir -p "$other"
XDG_DATA_HOME="$other" "$binary" >"$work/out-other.log" 2>&1 &
other_app=$!
for _ in $(seq 1 300); do
  [ "$(xdotool search --onlyvisible --name '^Quillmere$' | wc -l)" -eq 2 ] && break
  kill -0 "$other_app" 2>/dev/null || fail "the start over another data folder ended: $(cat "$work/out-other.log")"
  sleep 0.1
done
[ "$(xdotool search --onlyvisible --name '^Quillmere$' | wc -l)" -eq 2 ] || fail "no second window for another data folder"
timeout 20 "$binary" --open support >"$work/out-fifth.log" 2>&1 || fail "the fifth start did not end with 0"
wait_for_line "Navigated to 107"
[ "$(xdotool search --onlyvisible --name '^Quillmere$' | wc -l)" -eq 2 ] || fail "a third window appeared"
grep -q "Navigated to 0" "$other/Quillmere/logs/quillmere.log" 2>/dev/null || fail "the other instance has no log of its own"
grep -q "Navigated to 107" "$other/Quillmere/logs/quillmere.log" &&
  fail "the start over the first data folder reached the other instance"
kill "$other_app"
wait "$other_app" 2>/dev/null || true
quit
echo "PASS: --version, --help and mistakes; --open --page at start; later starts hand over, past the last page too; one instance per data folder"
