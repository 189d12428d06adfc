#!/usr/bin/env bash
# The Debian package of a build: made with CPack, unpacked into a scratch root, its declared
# dependencies all name installed packages, the desktop entry and AppStream metadata validate,
# the man page and every icon size are inside, and the installed binary answers --version.
#   package.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb | head -n 1)
[ -n "$deb" ] || fail "no package was made"
dpkg-deb -x "$deb" "$work/root"

depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package declares no dependencies"
echo "Depends: $depends"
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  found=""
  IFS='|' read -ra alternatives <<<"$entry"
  for alternative in "${alternatives[@]}"; do
    name=$(echo "$alternative" | sed -E 's/\(.*\)//; s/[[:space:]]//g; s/:any$//')
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      found="$name"
      break
    fi
  done
  [ -n "$found" ] || fail "dependency '$entry' names no installed package"
done

usr="$work/root/usr"
version=$(env -u DISPLAY "$usr/bin/quillmere" --version)
[ "$version" = "Quillmere 1.0.0 (build 1)" ] || fail "the installed binary said '$version'"
desktop-file-validate "$usr/share/applications/quillmere.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/app.quillmere.Quillmere.metainfo.xml" >"$work/as.log" ||
  { cat "$work/as.log"; fail "AppStream metadata"; }
ls "$usr"/share/man/man1/quillmere.1* >/dev/null 2>&1 || fail "no man page"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 512x512; do
  [ -s "$usr/share/icons/hicolor/$size/apps/quillmere.png" ] || fail "no $size icon"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/quillmere.svg" ] || fail "no scalable icon"
[ -s "$usr/share/doc/quillmere/copyright" ] || fail "no copyright file"
# The web engine module, where the installed binary looks for it, with the engine among the
# dependencies (the binary itself does not link it).
if grep -q '^QUILLMERE_WITH_WEBENGINE:BOOL=ON' "$build/CMakeCache.txt"; then
  module=$(ls "$usr"/lib/quillmere/quillmere-webengine.so "$usr"/lib/*/quillmere/quillmere-webengine.so 2>/dev/null | head -n 1 || true)
  [ -n "$module" ] || fail "no web engine module in the package"
  echo "$depends" | grep -q 'libqt6webenginecore6' || fail "the web engine is not among the dependencies"
  if readelf -d "$usr/bin/quillmere" | grep -q 'libQt6WebEngine'; then
    fail "the binary links the web engine itself"
  fi
fi
# The PDF engine module likewise: Qt PDF and QPDF among the dependencies, not in the binary.
pdf_module=$(ls "$usr"/lib/quillmere/quillmere-pdf.so "$usr"/lib/*/quillmere/quillmere-pdf.so 2>/dev/null | head -n 1 || true)
[ -n "$pdf_module" ] || fail "no PDF engine module in the package"
echo "$depends" | grep -q 'libqt6pdf6' || fail "Qt PDF is not among the dependencies"
echo "$depends" | grep -q 'libqpdf' || fail "QPDF is not among the dependencies"
if readelf -d "$usr/bin/quillmere" | grep -Eq 'libQt6Pdf|libqpdf'; then
  fail "the binary links the PDF engine itself"
fi
echo "PASS: $(basename "$deb") unpacks, its dependencies are installed packages, its metadata validates"
