#!/usr/bin/env bash
# Builds the door and starts a local game in this terminal, in a game folder
# (./game) that holds the shipped files and keeps the score files between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_TESTS=OFF -DBH_BENCH=OFF -DBH_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)" --target brambleholt
mkdir -p game
# The files the door reads; data/'s folders (samples, manual page, units) stay out.
for f in data/*; do
  [ -f "$f" ] || continue
  [ -e "game/$(basename "$f")" ] || cp "$f" game/
done
cd game
exec ../build/brambleholt /L "$@"
