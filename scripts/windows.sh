#!/usr/bin/env bash
# The Windows x64 deliverables: cross-builds nnotes.dll (the stand-in), nsfbridge.dll,
# sqlbridge.dll (with the pinned SQLite amalgamation) and nsfwatch.dll with MinGW-w64 in
# build-windows/, checks their export and import tables, and runs the GoogleTest units
# and the DLL drivers under Wine (a prefix of its own in the build directory, headless).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
b=${VELKORA_WINDOWS_BUILD:-$root/build-windows}
"$root/scripts/deps.sh" --windows
sqlite=$("$root/scripts/sqlite-amalgamation.sh")

cmake -S "$root" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DSQLBRIDGE_SQLITE_AMALGAMATION="$sqlite" >/dev/null
cmake --build "$b" --parallel "$(nproc)"

# The prefix is made once, before tests start side by side; its server is stopped at
# the end (it would otherwise linger for a few seconds after the last test).
export WINEPREFIX="$b/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
trap '"$wineserver" -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows: making the Wine prefix"
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w
fi
(cd "$b" && ctest --output-on-failure --timeout 600 -j2)

for dll in nsfbridge sqlbridge nsfwatch nnotes; do
  f="$b/bin/$dll.dll"
  printf 'windows: %-13s %8d bytes\n' "$dll.dll" "$(stat -c %s "$f")"
done
