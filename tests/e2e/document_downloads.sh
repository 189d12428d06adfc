#!/usr/bin/env bash
# The real binary against the document server publishing the sample documents: the first start
# downloads both documents into the cache; the second validates them and downloads nothing.
#   document_downloads.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_DIR
set -euo pipefail
binary="$1"
server_binary="$2"
samples="$3"

source "$(dirname "$0")/lib.sh"

serve_documents "$server_binary" "$samples" --log-requests
cache="$XDG_DATA_HOME/Quillmere/pdf"
log="$XDG_DATA_HOME/Quillmere/logs/quillmere.log"

# Waits until the server has answered COUNT requests whose target contains TEXT.
wait_for_requests() {
  for _ in $(seq 1 300); do
    [ "$(grep -c -F "$1" "$work/server.log" || true)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "the server saw fewer than $2 requests for $1"
}

start first
for _ in $(seq 1 300); do
  [ -f "$cache/the_vantorel.manifest.json" ] && [ -f "$cache/user_manual.manifest.json" ] && break
  sleep 0.1
done
quit "first start"
cmp -s "$cache/the_vantorel.pdf" "$samples/documents/the-vantorel.pdf" || fail "the handbook was not cached"
cmp -s "$cache/user_manual.pdf" "$samples/documents/user-manual.pdf" || fail "the user's manual was not cached"
for name in the_vantorel user_manual; do
  grep -q "\[PdfDownload\] Downloading $name.pdf from $QUILLMERE_DOWNLOAD_BASE_URL/documents/" "$log" ||
    fail "no download line for $name"
  grep -q "\[PdfDownload\] Saving $name.pdf into $cache" "$log" || fail "no saving line for $name"
done
[ -z "$(find "$cache" -name '*.tmp')" ] || fail "temporary files were left in the cache"
lines=$(wc -l <"$log")
pdf_requests=$(grep -c -F '.pdf?v=' "$work/server.log")

# Second start: both manifests are fetched, the cache is current, nothing is downloaded.
start second
wait_for_requests "manifest.json" 4
sleep 1 # a download would start right after the manifest
quit "second start"
[ "$(grep -c -F '.pdf?v=' "$work/server.log")" -eq "$pdf_requests" ] || fail "the second start downloaded again"
second_run=$(tail -n +"$((lines + 1))" "$log")
if grep -qE '\[PdfDownload\] (Downloading|Saving|PdfDownload error)' <<<"$second_run"; then
  fail "the second start downloaded or failed: $(grep -F '[PdfDownload]' <<<"$second_run")"
fi
echo "PASS: the first start downloads both documents, the second validates them and downloads nothing"
