#!/usr/bin/env bash
# The real binary with the sample handbook: pages reached with the keyboard fill the page
# history; Back and Forward step through it first and only then through the destinations.
#   pdf_page_history.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_DIR
set -euo pipefail
binary="$1"
server_binary="$2"
samples="$3"

source "$(dirname "$0")/lib.sh"

serve_documents "$server_binary" "$samples"
out="$work/out-first.log"

# Waits for a line of the output (a fixed text) to appear COUNT times in all.
wait_for() {
  for _ in $(seq 1 150); do
    [ "$(grep -c -F "$1" "$out" || true)" -ge "${2:-1}" ] && return 0
    sleep 0.1
  done
  fail "never saw: $1"
}

start first
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The handbook (Alt+Shift+H); once downloaded it opens and shows page 1, which settles.
xdotool key alt+shift+h
wait_for "Navigated to 106"
wait_for "PDF page history: 1 (at 1)"
# One page down, then to the end: each arrival is announced and recorded.
xdotool key Next
wait_for "PDF page history: 1, 2 (at 2)"
xdotool key End
wait_for "PDF page history: 1, 2, 240 (at 240)"

# Back twice goes through the pages, Forward returns to the last one.
xdotool key ctrl+Left
wait_for "PDF page history: 1, 2, 240 (at 2)"
xdotool key ctrl+Left
wait_for "PDF page history: 1, 2, 240 (at 1)"
xdotool key ctrl+Right
wait_for "PDF page history: 1, 2, 240 (at 2)" 2
xdotool key ctrl+Right
wait_for "PDF page history: 1, 2, 240 (at 240)" 2

# At the first page Back leaves the document for the destination before it.
xdotool key ctrl+Left ctrl+Left
wait_for "PDF page history: 1, 2, 240 (at 1)" 2
xdotool key ctrl+Left
wait_for "Navigated to 0"
# Forward comes back to the handbook, whose history was kept, and then goes on in it.
xdotool key ctrl+Right
wait_for "Navigated to 106" 2
xdotool key ctrl+Right
wait_for "PDF page history: 1, 2, 240 (at 2)" 3
quit "after paging through the handbook"
echo "PASS: Back and Forward step through the handbook's pages before the destinations"
