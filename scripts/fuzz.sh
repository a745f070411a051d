#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (ASan + UBSan) and runs
# each one for SECONDS, starting from its seeds in fuzz/seeds/.
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]
# With FUZZ_SEED set, every target starts from that random seed, so a run can
# be repeated: CI sets it, so an input that fails CI fails again on a rerun.
# An input that makes a target fail is left as BUILD_DIR/crash-*; keep it as a
# test fixture under tests/door/config/fixtures/ once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
seconds=${2:-20}
# clang 16: std::source_location needs a clang newer than Debian's default 14.
CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBH_FUZZ=ON -DBH_TESTS=OFF -DBH_BENCH=OFF -DBH_WERROR=ON >/dev/null
targets=(control_file_fuzz drop_file_fuzz score_file_fuzz hall_file_fuzz picture_file_fuzz)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s =="
  "$dir/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 ${FUZZ_SEED:+-seed="$FUZZ_SEED"} \
    -artifact_prefix="$dir/" "$corpus" "fuzz/seeds/${target%_fuzz}"
done
