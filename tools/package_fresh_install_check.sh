#!/usr/bin/env bash
# Installs a Quillmere .deb on a fresh Debian bookworm (debootstrap, minimal base) with only
# what its declared dependencies pull in, and starts it on a display of the host (Xvfb): the
# window must appear. Needs root and the network to the Debian mirror; takes minutes.
#   tools/package_fresh_install_check.sh PACKAGE.deb [SCRATCH_DIR]
set -euo pipefail
deb=$(realpath "$1")
scratch=${2:-$(mktemp -d)}
target="$scratch/bookworm"
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
if [ ! -x "$target/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$target" http://deb.debian.org/debian >"$scratch/debootstrap.log" 2>&1
fi
mount --bind /proc "$target/proc"
mkdir -p "$target/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$target/tmp/.X11-unix"
cleanup() {
  umount "$target/tmp/.X11-unix" 2>/dev/null || true
  umount "$target/proc" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
cp "$deb" "$target/tmp/quillmere.deb"
chroot "$target" apt-get update -qq
chroot "$target" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  /tmp/quillmere.deb >"$scratch/install.log" 2>&1 || { tail -20 "$scratch/install.log"; exit 1; }
chroot "$target" quillmere --version

display=:97
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
chroot "$target" env DISPLAY="$display" HOME=/root QTWEBENGINE_DISABLE_SANDBOX=1 \
  timeout 20 quillmere >"$scratch/run.log" 2>&1 &
if DISPLAY="$display" timeout 15 xdotool search --sync --onlyvisible --name '^Quillmere$' >/dev/null; then
  echo "PASS: installed with its declared dependencies only, and its window appeared"
  DISPLAY="$display" xdotool key --clearmodifiers ctrl+q || true
else
  cat "$scratch/run.log"
  echo "FAIL: no window"
  exit 1
fi
