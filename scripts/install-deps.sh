#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need.
set -euo pipefail
need=(
  cmake
  g++
  make
  pkg-config
  libgtest-dev
  libncurses-dev
  libtelnet-dev
  libvterm-dev
  inetutils-telnet
  rsh-redone-client
  systemd
  clang
  libclang-rt-14-dev
  clang-16
  libclang-rt-16-dev
  man-db
  dpkg-dev
  socat
  g++-mingw-w64-x86-64-posix
  wine
  wine64
  zip
)
missing=()
for p in "${need[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
