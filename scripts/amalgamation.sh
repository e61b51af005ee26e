#!/usr/bin/env bash
# sqlbridge on Linux built on the pinned SQLite amalgamation, as the Windows DLL is, in
# build-amalgamation/: only the bridge, its GoogleTest units, the compile-option check of
# the compiled-in SQLite and the JUnit runs of SQLiteImpl (whose VERSION then reports the
# amalgamation's version rather than the system's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
b="$root/build-amalgamation"
"$root/scripts/deps.sh"
sqlite=$("$root/scripts/sqlite-amalgamation.sh")
cmake -S "$root" -B "$b" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQLBRIDGE_SQLITE_AMALGAMATION="$sqlite" >/dev/null
cmake --build "$b" --parallel "$(nproc)" --target sqlbridge sqlbridge_tests sqlbridge_runtime_tests \
      sqlbridge_sqlite_features velkora_sqlite velkora_sqlite_tests velkora_sqlite_without_jniutils
(cd "$b" && ctest --output-on-failure --timeout 600 -j2 -R '^(sqlbridge|junit_sqlite)' -E valgrind)
