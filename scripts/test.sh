#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and runs every test twice,
# plainly and with AddressSanitizer/UBSan, every JVM under -Xcheck:jni; then the fuzzer,
# sqlbridge on the SQLite amalgamation, and the Windows DLLs cross-built and run under Wine.
#   scripts/test.sh           all of it
#   scripts/test.sh --plain   the plain build only (quicker, while developing; no Wine needed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

run() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure --timeout 600 -j2)
}

run "$root/build"
if [ "${1:-}" != "--plain" ]; then
  run "$root/build-sanitize" -DVELKORA_SANITIZE=ON
  if [ -x "$root/scripts/fuzz.sh" ]; then
    "$root/scripts/fuzz.sh"
  fi
  "$root/scripts/amalgamation.sh"
  "$root/scripts/windows.sh"
fi
