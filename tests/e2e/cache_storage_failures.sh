#!/usr/bin/env bash
# A refresh that cannot store the new handbook, because the cache folder fills up during the
# transfer or is read-only, ends with the "storage" failure, keeps the earlier verified
# handbook (which still opens) and leaves no temporary file behind. The cache folder is a small
# tmpfs where this machine lets us mount one; otherwise the disk is "full" through a limit on
# the size of the files the process writes, and read-only through the folder's permissions.
#   cache_storage_failures.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_TOOL
set -euo pipefail
binary="$1"
server_binary="$2"
samples_tool="$3"
source "$(dirname "$0")/lib.sh"

two_document_versions "$samples_tool"
log="$XDG_DATA_HOME/Quillmere/logs/quillmere.log"
failure="[PdfDownload] PdfDownload error: The Vantorel Handbook could not be saved locally. Please retry."
mkdir -p "$cache"

tmpfs=""
if mount -t tmpfs -o size=8m quillmere-cache "$cache" 2>/dev/null; then
  tmpfs=1
  # The application may still hold a file of the cache open when a failing check ends the run.
  trap 'umount -l "$cache" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fi

# The earlier version of both documents, cached and verified.
serve_documents "$server_binary" "$work/v1"
start first
for _ in $(seq 1 300); do
  [ -f "$cache/the_vantorel.manifest.json" ] && [ -f "$cache/user_manual.manifest.json" ] && break
  sleep 0.1
done
quit "first start"

# A start with the second version published that must fail to store it: waits for the failure,
# quits, and checks that the system's reason reached the log, that the first version is intact
# and that nothing was left behind.
#   refresh_fails WHAT REASON
refresh_fails() {
  local before reasons
  before=$(grep -cF "$failure" "$log" || true)
  reasons=$(grep -cF "$2" "$log" || true)
  start "$1"
  for _ in $(seq 1 600); do
    [ "$(grep -cF "$failure" "$log" || true)" -gt "$before" ] && break
    kill -0 "$app" 2>/dev/null || fail "Quillmere ended while the refresh failed ($1)"
    sleep 0.1
  done
  [ "$(grep -cF "$failure" "$log" || true)" -gt "$before" ] || fail "no storage failure ($1)"
  [ "$(grep -cF "$2" "$log" || true)" -gt "$reasons" ] || fail "the log does not say \"$2\" ($1)"
  quit "$1"
  [ "$(digest "$cache/the_vantorel.pdf")" = "$v1" ] || fail "$1: the earlier handbook was lost"
  grep -q "\"sha256\":\"$v1\"" "$cache/the_vantorel.manifest.json" || fail "$1: the sidecar changed"
  grep -q "$v1" "$preferences" || fail "$1: the stored manifest changed"
  pdfinfo "$cache/the_vantorel.pdf" >/dev/null 2>&1 || fail "$1: the earlier handbook does not open"
  [ -z "$(find "$cache" -name '*.tmp' -o -name '*.pending')" ] || fail "$1: leftovers in the cache"
}

serve_documents "$server_binary" "$work/v2"

# Disk full during the transfer: about 300 KiB stay free for a handbook of 1.4 MiB.
if [ -n "$tmpfs" ]; then
  free=$(df -k --output=avail "$cache" | tail -n 1)
  dd if=/dev/zero of="$cache/filler" bs=1K count=$((free - 300)) status=none 2>/dev/null || true
  refresh_fails "disk full" "No space left on device"
  rm -f "$cache/filler"
else
  real_binary=$binary
  binary="$work/limited-quillmere"
  # Files may grow to 1 MiB; a write past that fails (EFBIG) instead of ending the process.
  printf '#!/usr/bin/env bash\ntrap "" XFSZ\nulimit -f 1024\nexec "%s" "$@"\n' "$real_binary" >"$binary"
  chmod +x "$binary"
  refresh_fails "file size limit" "File too large"
  binary=$real_binary
fi

# A read-only cache folder: a read-only mount (the tmpfs, or the folder bound onto itself), or
# the folder's permissions for a user they bind. A case that cannot be set up is reported as
# not run, and so is the whole script (CTest shows it skipped), never as passed.
not_run=""
if [ -n "$tmpfs" ]; then
  mount -o remount,ro "$cache"
  refresh_fails "read-only" "Read-only file system"
elif [ "$(id -u)" != 0 ]; then
  chmod a-w "$cache"
  refresh_fails "read-only" "Permission denied"
  chmod u+w "$cache"
elif mount --bind "$cache" "$cache" 2>/dev/null; then
  trap 'umount -l "$cache" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
  if mount -o remount,bind,ro "$cache" 2>/dev/null; then
    refresh_fails "read-only" "Read-only file system"
  else
    not_run="read-only cache (no read-only bind mount here)"
  fi
  umount -l "$cache"
else
  not_run="read-only cache (root without a mount: permissions do not bind)"
fi
if [ -n "$not_run" ]; then
  echo "NOT RUN: $not_run"
  echo "PASS: disk full gave the storage failure, kept the earlier handbook and left nothing behind"
  exit 77
fi
echo "PASS: disk full and read-only gave the storage failure, kept the earlier handbook and left nothing behind"
