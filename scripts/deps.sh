#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need (only what is missing).
set -euo pipefail
packages=(build-essential cmake pkg-config openjdk-17-jdk-headless junit5 libicu-dev
          libsqlite3-dev libgtest-dev googletest clang libclang-rt-14-dev
          libxerial-sqlite-jdbc-java libbenchmark-dev valgrind)
# Rich text and MIME: OpenSSL's base64 codec for MIME bodies, the system's media-type
# table; ID files and keys: the stand-in's key derivation and cipher.
packages+=(libssl-dev media-types)
# DXL and HTML conversion: the stand-in's XML writer and streaming reader.
packages+=(libxml2-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
