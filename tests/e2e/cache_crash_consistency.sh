#!/usr/bin/env bash
# The document cache survives SIGKILL at any moment of a refresh: the real binary, with the
# handbook cached at one version, is killed again and again while it fetches the next version
# (slowed down by the server), at moments spread over the transfer, the verification and the
# commit. After every kill a fresh start must find one verified document (the earlier or the
# new one) and leave no temporary file; the last start ends with the new one.
#   cache_crash_consistency.sh QUILLMERE DOCUMENT_SERVER SAMPLE_DOCUMENTS_TOOL
set -euo pipefail
binary="$1"
server_binary="$2"
samples_tool="$3"
source "$(dirname "$0")/lib.sh"

two_document_versions "$samples_tool"
log="$XDG_DATA_HOME/Quillmere/logs/quillmere.log"
# The download's temporary file: the PDF's base name, ".download.", a time stamp, ".tmp".
temporary_regex='.*/the_vantorel\.download\.[0-9]+\.tmp'

# The cached handbook and its sidecar agree and are one of the two versions.
check_cache() {
  local pdf="$cache/the_vantorel.pdf" sidecar="$cache/the_vantorel.manifest.json"
  [ -f "$pdf" ] && [ -f "$sidecar" ] || fail "$1: the cache lost the handbook"
  local have
  have=$(digest "$pdf")
  grep -q "\"sha256\":\"$have\"" "$sidecar" || fail "$1: the handbook and its manifest disagree"
  [ "$have" = "$v1" ] || [ "$have" = "$v2" ] || fail "$1: the cached handbook is neither version"
  pdfinfo "$pdf" >/dev/null 2>&1 || fail "$1: the cached handbook does not open"
}

# Both documents at the first version.
serve_documents "$server_binary" "$work/v1"
start first
for _ in $(seq 1 300); do
  [ -f "$cache/the_vantorel.manifest.json" ] && [ -f "$cache/user_manual.manifest.json" ] && break
  sleep 0.1
done
quit "first start"
check_cache "first start"
# Each kill below starts from this state, so that every one meets a refresh to do (once one run
# had committed the new version, the later ones would find nothing to fetch).
cp -a "$XDG_DATA_HOME/Quillmere" "$work/first-version-data"

# The second version, trickled: about three seconds and a half for the handbook (1.4 MiB), so
# that most kills land during the transfer and the last ones around its end and after.
serve_documents "$server_binary" "$work/v2" --fault "/documents/the-vantorel.pdf=trickle:65536/150"
# What each kill interrupted, told by what it left: a temporary file (the transfer), a pending
# manifest (the verification and commit), the new version already committed, or nothing yet.
during_transfer=0 during_commit=0 after_commit=0 before_transfer=0
for delay in 0.2 0.6 1.0 1.4 1.8 2.2 2.6 2.9 3.1 3.3 3.5 3.8 4.5; do
  rm -rf "$XDG_DATA_HOME/Quillmere"
  cp -a "$work/first-version-data" "$XDG_DATA_HOME/Quillmere"
  start "kill-$delay"
  sleep "$delay"
  kill -9 "$app"
  wait "$app" 2>/dev/null || true
  app=""
  left=$(find "$cache" -regextype posix-extended -regex "$temporary_regex" -printf '%f\n')
  if [ -n "$left" ]; then
    during_transfer=$((during_transfer + 1))
  elif [ -e "$cache/the_vantorel.manifest.json.pending" ]; then
    during_commit=$((during_commit + 1))
  elif grep -q "\"sha256\":\"$v2\"" "$cache/the_vantorel.manifest.json" 2>/dev/null; then
    after_commit=$((after_commit + 1))
  else
    before_transfer=$((before_transfer + 1))
  fi
  # The next start removes what the killed run left, and validates, before it fetches anything.
  start "after-$delay"
  sleep 0.3
  for name in $left; do
    [ ! -e "$cache/$name" ] || fail "$name outlived the start after a kill at $delay s"
  done
  kill -9 "$app"
  wait "$app" 2>/dev/null || true
  app=""
  check_cache "kill at $delay s"
done

echo "kills: $before_transfer before the transfer, $during_transfer during it," \
     "$during_commit during the commit, $after_commit after it"
# The spread must reach into the transfer, or the kills above proved nothing.
[ "$during_transfer" -gt 0 ] || fail "no kill landed during the transfer"

# Undisturbed, the refresh ends with the second version.
start last
for _ in $(seq 1 300); do
  grep -q "\"sha256\":\"$v2\"" "$cache/the_vantorel.manifest.json" 2>/dev/null && break
  sleep 0.1
done
quit "last start"
check_cache "last start"
[ "$(digest "$cache/the_vantorel.pdf")" = "$v2" ] || fail "the second version never arrived"
# The download's own temporary files (a text index still being written when the quit came
# leaves its part files, which the next start takes up again; they are not the cache's).
leftovers=$(find "$cache" -regextype posix-extended -regex "$temporary_regex" -o -name '*.pending')
[ -z "$leftovers" ] || fail "leftovers in the cache: $leftovers"
echo "PASS: after every kill one verified handbook remained, and the refresh finished with the new one"
