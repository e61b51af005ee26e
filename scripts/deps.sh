#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need (only what is missing).
#   scripts/deps.sh             the Linux build and its tests
#   scripts/deps.sh --windows   the Windows cross-build and its runs under Wine (windows.sh)
set -euo pipefail
packages=(build-essential cmake pkg-config openjdk-17-jdk-headless junit5 libicu-dev
          libsqlite3-dev libgtest-dev googletest clang libclang-rt-14-dev
          libxerial-sqlite-jdbc-java libbenchmark-dev valgrind)
# Rich text and MIME: OpenSSL's base64 codec for MIME bodies, the system's media-type
# table; ID files and keys: the stand-in's key derivation and cipher.
packages+=(libssl-dev media-types)
# DXL and HTML conversion: the stand-in's XML writer and streaming reader.
packages+=(libxml2-dev)
if [ "${1:-}" = "--windows" ]; then
  # MinGW-w64 with POSIX threads, Wine, GoogleTest's sources, the export check's Python;
  # npm fetches the SQLite amalgamation (the image's Node.js brings it, else Debian's).
  packages=(cmake g++-mingw-w64-x86-64-posix wine64 googletest python3 openjdk-17-jdk-headless)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
