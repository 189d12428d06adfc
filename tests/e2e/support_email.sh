#!/usr/bin/env bash
# The real binary sends a support request through the desktop: with xdg-email and a default
# mail program (stand-ins on the PATH that record what they are given), Prepare Message opens
# the composer with the logs archive attached and the typed text unchanged, the outcome dialog
# appears, and quitting deletes the archive.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"

tools="$work/tools"
mkdir -p "$tools" "$work/tmp"
# The attachment is copied before the arguments appear (the test waits for them), and they
# appear whole.
cat >"$tools/xdg-email" <<EOF
#!/bin/sh
cp "\$2" "$work/attached.zip"
for a in "\$@"; do printf '%s\0' "\$a"; done > "$work/xdg-email.args.part"
mv "$work/xdg-email.args.part" "$work/xdg-email.args"
exit 0
EOF
cat >"$tools/xdg-mime" <<'EOF'
#!/bin/sh
[ "$*" = "query default x-scheme-handler/mailto" ] && echo mail.desktop
exit 0
EOF
chmod +x "$tools/xdg-email" "$tools/xdg-mime"
export PATH="$tools:$PATH" TMPDIR="$work/tmp"

start first
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The Support page through its chord (Alt+Shift+S on Linux; the summary takes the focus).
xdotool key alt+shift+s
for _ in $(seq 1 30); do
  grep -q "Navigated to 107" "$work/out-first.log" && break
  sleep 0.1
done
grep -q "Navigated to 107" "$work/out-first.log" || fail "the Support page did not open"
sleep 0.5
summary='Crash "$(id)"; `true` & done'
xdotool type --delay 10 "$summary"
xdotool key Tab
xdotool type --delay 10 'line one'
xdotool key Return
xdotool type --delay 10 "it's \$HOME"
# Prepare Message, then "Include Logs" in the question (after Cancel).
xdotool key Tab Return
sleep 0.5
xdotool key Tab Tab Return
for _ in $(seq 1 100); do
  [ -s "$work/xdg-email.args" ] && break
  sleep 0.1
done
[ -s "$work/xdg-email.args" ] || fail "xdg-email was not run"

mapfile -d '' args <"$work/xdg-email.args"
[ "${#args[@]}" -eq 7 ] || fail "xdg-email got ${#args[@]} arguments: ${args[*]}"
[ "${args[0]}" = "--attach" ] || fail "no --attach first: ${args[0]}"
case "${args[1]}" in
  "$TMPDIR"/quillmere-support-*/support-logs.zip) ;;
  *) fail "unexpected attachment ${args[1]}" ;;
esac
[ "${args[2]}" = "--subject" ] && [ "${args[3]}" = "[Bug Report] $summary" ] || fail "subject: ${args[3]}"
[ "${args[4]}" = "--body" ] || fail "no --body: ${args[4]}"
expected=$'Description:\nline one\nit\'s $HOME\n\nEnvironment:'
[[ "${args[5]}" == *"$expected"* ]] || fail "body: ${args[5]}"
[[ "${args[5]}" == *"Summary: $summary"* ]] || fail "summary in the body: ${args[5]}"
[ "${args[6]}" = "support@quillmere.app" ] || fail "recipient: ${args[6]}"
# A zip archive holding the current log.
[ "$(head -c 2 "$work/attached.zip")" = "PK" ] || fail "the attachment is no zip archive"
grep -aq "quillmere.log" "$work/attached.zip" || fail "the archive holds no quillmere.log"
archive_dir=$(dirname "${args[1]}")
[ -d "$archive_dir" ] || fail "the archive directory is gone while the app runs"

sleep 0.5
import -window "$window" "$work/support.png" || fail "no screenshot"
# The outcome dialog closes with Escape; then Control+Q quits and deletes the archive.
xdotool key Escape
sleep 0.3
quit "after a support request"
[ ! -e "$archive_dir" ] || fail "the archive directory survived the quit: $(ls -la "$archive_dir")"
log=$(find "$XDG_DATA_HOME" -name quillmere.log -path '*/logs/*' | head -n 1)
grep -q "SupportEmailService" "$log" && fail "the service logged a failure: $(grep SupportEmailService "$log")"
echo "PASS: the composer got the archive and the text unchanged; quitting deleted the archive"
