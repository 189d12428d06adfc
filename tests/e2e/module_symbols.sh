#!/bin/bash
# module_symbols.sh BINARY MODULE...: every symbol of the application's own that a module leaves
# undefined is defined and exported by the binary. A module is bound against the binary when it
# loads; a missing symbol would fail that load.
set -euo pipefail
binary=$1; shift
fail() { echo "FAIL: $*"; exit 1; }
exported=$(nm -D --defined-only "$binary" | awk '{print $3}' | sort -u)
for module in "$@"; do
  [ -f "$module" ] || fail "no module $module"
  needed=$(nm -D --undefined-only "$module" | awk '{print $2}' | grep '^_ZN9quillmere' | sort -u || true)
  missing=$(comm -23 <(echo "$needed") <(echo "$exported") | grep . || true)
  [ -z "$missing" ] || fail "$(basename "$module") needs what $(basename "$binary") does not export: $(echo "$missing" | c++filt | tr '\n' ' ')"
  echo "ok: $(basename "$module"): $(echo "$needed" | grep -c . || true) symbols of the application, all exported"
done
echo "PASS"
