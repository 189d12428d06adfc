#!/usr/bin/env bash
# The real binary reopens the handbook where the reader left it: the page shown in one run is
# the page the next run opens at, also when a new version of the handbook was served in
# between; a page asked for on the command line wins over it.
#   reading_place.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_TOOL
set -euo pipefail
binary="$1"
server_binary="$2"
samples_tool="$3"
source "$(dirname "$0")/lib.sh"

two_document_versions "$samples_tool"


# Starts the binary with arguments, as `start` does without.
start_with() {
  local name=$1
  shift
  "$binary" "$@" >"$work/out-$name.log" 2>&1 &
  app=$!
  window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$app" --name '^Quillmere$' |
    head -n 1) || fail "no Quillmere window appeared ($name start)"
  wait_for_output "$name" "Navigated to"
}

# The handbook's stored place (a JSON text inside the preference file) names PAGE and DIGEST.
expect_stored() {
  local value
  value=$(grep -o '"pdf_reading_place.handbook": *"[^}]*}"' "$preferences") ||
    fail "$3: no place stored for the handbook"
  case "$value" in
    *'\"page\":'"$1"','*'\"sha256\":\"'"$2"'\"'*) ;;
    *) fail "$3: the stored place is not page $1 of $2: $value" ;;
  esac
}

# The indicator shows the page the viewer settles on; that page starts the page history.
open_handbook_at() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+shift+h
  wait_for_output "$2" "Navigated to 106"
  wait_for_output "$2" "Reading place: the_vantorel.pdf reopened at page $1"
  wait_for_output "$2" "PDF page history: $1 (at $1)"
}

# The first run downloads the first version and goes to page 123.
serve_documents "$server_binary" "$work/v1"
start_with first --open handbook --page 123
wait_for_output first "Launch options: page 123 of the_vantorel.pdf is shown"
quit "after going to page 123"
expect_stored 123 "$v1" "after the first run"

# The next run opens the handbook at page 123 again.
start second
open_handbook_at 123 second
quit "after reopening the handbook"
expect_stored 123 "$v1" "after the second run"

# A new version is served; a run that never shows the handbook downloads it.
serve_documents "$server_binary" "$work/v2"
start third
for _ in $(seq 1 300); do
  grep -q "\"sha256\":\"$v2\"" "$cache/the_vantorel.manifest.json" 2>/dev/null && break
  sleep 0.1
done
grep -q "\"sha256\":\"$v2\"" "$cache/the_vantorel.manifest.json" || fail "the new version was not downloaded"
quit "after downloading the new version"
expect_stored 123 "$v1" "after the download"

# The new version opens at the same page, and the place is stored for it.
start fourth
open_handbook_at 123 fourth
quit "after reopening the new version"
expect_stored 123 "$v2" "after the fourth run"

# A page asked for on the command line wins over the stored place.
start_with fifth --open handbook --page 7
wait_for_output fifth "Reading place: the_vantorel.pdf opens at the place asked for"
wait_for_output fifth "Launch options: page 7 of the_vantorel.pdf is shown"
quit "after opening page 7 from the command line"
expect_stored 7 "$v2" "after the fifth run"
echo "PASS: the handbook reopens at its page, in the same and in a new version; --page wins"
