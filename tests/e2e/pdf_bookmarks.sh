#!/usr/bin/env bash
# The real binary with the sample handbook: Control+D bookmarks two pages, which a restart
# still lists in the navigation popover's Bookmarks tab; choosing one goes to its page.
#   pdf_bookmarks.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_DIR
set -euo pipefail
binary="$1"
server_binary="$2"
samples="$3"

source "$(dirname "$0")/lib.sh"

serve_documents "$server_binary" "$samples"

# Waits until the stored handbook bookmarks are exactly LIST (as JSON, without spaces).
wait_for_stored() {
  for _ in $(seq 1 50); do
    tr -d ' \n' <"$preferences" 2>/dev/null | grep -q -F "\"pdf_bookmarks.the_vantorel\":$1" && return 0
    sleep 0.1
  done
  fail "the stored bookmarks never became $1"
}

start first
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+shift+h
wait_for_output first "Navigated to 106"
wait_for_output first "PDF page history: 1 (at 1)"
xdotool key ctrl+d
wait_for_stored '["1"]'
xdotool key End
wait_for_output first "PDF page history: 1, 240 (at 240)"
xdotool key ctrl+d
wait_for_stored '["1","240"]'
quit "after bookmarking two pages"

# The next run opens the navigation popover on its Bookmarks tab.
sed -i '1s/^{/{"settings.pdfNavigation.defaultTab":"bookmarks",/' "$preferences"
start second
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+shift+h
wait_for_output second "Navigated to 106"
# The handbook reopens where the first run left it.
wait_for_output second "PDF page history: 240 (at 240)"
xdotool key alt+n
wait_for_output second "PDF bookmarks: 1, 240"
# The first row has the keyboard: Enter goes to its page.
xdotool key Return
wait_for_output second "PDF page history: 240, 1 (at 1)"
# The popover holds the keyboard until it closes.
xdotool key Escape
sleep 0.5
quit "after going to a bookmark"
echo "PASS: bookmarks survive a restart and take the reader to their page"
