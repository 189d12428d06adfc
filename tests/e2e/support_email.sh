#!/usr/bin/env bash
# The real binary sends a support request through the desktop: the system's xdg-email and
# xdg-mime open a stand-in default mail program that records what it is given. Prepare Message
# opens it with the logs archive attached and the typed text unchanged (backslashes included:
# xdg-email is a /bin/sh script, and dash's echo reads them as escapes), the outcome dialog
# appears, and quitting deletes the archive.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/lib.sh"

tools="$work/tools"
mkdir -p "$tools" "$work/tmp" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
# The attachment is copied before the address appears (the test waits for it), and the address
# appears whole. xdg-email puts the attachment's path last, encoded only where it must be.
cat >"$tools/mail" <<EOF
#!/bin/sh
cp "\${1##*&attach=}" "$work/attached.zip"
printf '%s' "\$1" > "$work/mail.address.part"
[ \$# -eq 1 ] || echo " and \$# arguments" >> "$work/mail.address.part"
mv "$work/mail.address.part" "$work/mail.address"
exit 0
EOF
chmod +x "$tools/mail"
printf '[Desktop Entry]\nType=Application\nName=Stand-in mail\nExec=%s %%u\nMimeType=x-scheme-handler/mailto;\n' \
  "$tools/mail" >"$XDG_DATA_HOME/applications/stand-in-mail.desktop"
printf '[Default Applications]\nx-scheme-handler/mailto=stand-in-mail.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
# A desktop that xdg-utils knows nothing particular about: the default mail program is used.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MAILER BROWSER
export TMPDIR="$work/tmp"

# A percent-encoded mailto field as text.
decode() {
  local value="$1"
  printf '%b' "${value//%/\\x}"
}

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
xdotool key Return
xdotool type --delay 10 'saved in C:\config\cache \n'
# Prepare Message, then "Include Logs" in the question (after Cancel).
xdotool key Tab Return
sleep 0.5
xdotool key Tab Tab Return
for _ in $(seq 1 100); do
  [ -s "$work/mail.address" ] && break
  sleep 0.1
done
[ -s "$work/mail.address" ] || fail "the mail program was not started"

address=$(cat "$work/mail.address")
case "$address" in
  "mailto:support@quillmere.app?"*) ;;
  *) fail "unexpected address: $address" ;;
esac
subject="" body="" attachment=""
IFS='&' read -r -a fields <<<"${address#*\?}"
for field in "${fields[@]}"; do
  case "$field" in
    subject=*) subject=$(decode "${field#subject=}") ;;
    body=*) body=$(decode "${field#body=}") ;;
    attach=*) attachment=$(decode "${field#attach=}") ;;
    *) fail "unexpected field $field in $address" ;;
  esac
done
case "$attachment" in
  "$TMPDIR"/quillmere-support-*/support-logs.zip) ;;
  *) fail "unexpected attachment $attachment" ;;
esac
[ "$subject" = "[Bug Report] $summary" ] || fail "subject: $subject"
body=${body//$'\r'/}
expected=$'Description:\nline one\nit\'s $HOME\nsaved in C:\\config\\cache \\n\n\nEnvironment:'
[[ "$body" == *"$expected"* ]] || fail "body: $body"
[[ "$body" == *"Summary: $summary"* ]] || fail "summary in the body: $body"
[[ "$body" == *"Include Log Files: Yes" ]] || fail "the body lost its end: $body"
# A zip archive holding the current log.
[ "$(head -c 2 "$work/attached.zip")" = "PK" ] || fail "the attachment is no zip archive"
grep -aq "quillmere.log" "$work/attached.zip" || fail "the archive holds no quillmere.log"
archive_dir=$(dirname "$attachment")
[ -d "$archive_dir" ] || fail "the archive directory is gone while the app runs"

# The outcome dialog is up over the page (its scrim darkens the whole window), and Escape
# closes it; then Control+Q quits and deletes the archive.
differing() { { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true; } | awk '{printf "%d", $1 + 0}'; }
sleep 0.5
import -window "$window" "$work/outcome.png" || fail "no screenshot"
xdotool key Escape
sleep 0.5
import -window "$window" "$work/page.png" || fail "no screenshot"
changed=$(differing "$work/outcome.png" "$work/page.png")
[ "$changed" -gt 100000 ] || fail "no outcome dialog over the page, or Escape left it open ($changed pixels changed)"
xdotool key Escape
sleep 0.5
import -window "$window" "$work/page-again.png" || fail "no screenshot"
[ "$(differing "$work/page.png" "$work/page-again.png")" -lt 2000 ] || fail "a second dialog was left behind"
quit "after a support request"
[ ! -e "$archive_dir" ] || fail "the archive directory survived the quit: $(ls -la "$archive_dir")"
log=$(find "$XDG_DATA_HOME" -name quillmere.log -path '*/logs/*' | head -n 1)
grep -q "SupportEmailService" "$log" && fail "the service logged a failure: $(grep SupportEmailService "$log")"
echo "PASS: the mail program got the archive and the text unchanged, the outcome dialog showed; quitting deleted the archive"
