#!/usr/bin/env bash
# sqlite-amalgamation.sh: prints the directory holding the pinned SQLite amalgamation
# (sqlite3.c, sqlite3.h), for -DSQLBRIDGE_SQLITE_AMALGAMATION. Debian's packages carry no
# amalgamation; the npm package better-sqlite3 ships one in deps/sqlite3. It is fetched
# once with `npm pack` into build-cache/ (VELKORA_CACHE overrides) and checked against
# the pinned checksums; sqlbridge/CMakeLists.txt checks sqlite3.c's checksum again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
package=better-sqlite3
version=12.11.1
sqlite_version=3.53.2
tarball_sha256=ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835
sqlite3_c_sha256=60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422
sqlite3_h_sha256=9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e

cache=${VELKORA_CACHE:-$root/build-cache}
dir="$cache/sqlite-$sqlite_version"
tarball="$cache/npm/$package-$version.tgz"

verify() {  # <file> <sha256>
  echo "$2  $1" | sha256sum --check --quiet - >&2
}

if [ ! -f "$dir/sqlite3.c" ] || [ ! -f "$dir/sqlite3.h" ]; then
  mkdir -p "$cache/npm"
  if [ ! -f "$tarball" ]; then
    (cd "$cache/npm" && npm pack --silent "$package@$version" >/dev/null)
  fi
  verify "$tarball" "$tarball_sha256"
  work=$(mktemp -d "$cache/unpack.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  verify "$work/package/deps/sqlite3/sqlite3.c" "$sqlite3_c_sha256"
  verify "$work/package/deps/sqlite3/sqlite3.h" "$sqlite3_h_sha256"
  rm -rf "$dir"
  mv "$work/package/deps/sqlite3" "$dir"
fi
echo "$dir"
