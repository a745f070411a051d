#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (ASan + UBSan) and runs
# each one for SECONDS, starting from its seeds in fuzz/seeds/, as many at
# once as there are cores.
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR may be a sanitizer build made with Clang and BH_FUZZ=ON (CI's):
# the targets are then built there, beside the tests. A new folder is set up
# for the fuzz targets alone.
# With FUZZ_SEED set, every target starts from that random seed, so a run can
# be repeated: CI sets it, so an input that fails CI fails again on a rerun.
# An input that makes a target fail is left as BUILD_DIR/TARGET-crash-*; keep
# it as a test fixture under tests/ (tests/door/config/fixtures/ for the
# control and drop files) once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
seconds=${2:-20}
fresh=()
[ -f "$dir/CMakeCache.txt" ] || fresh=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_TESTS=OFF -DBH_BENCH=OFF)
# clang 16: std::source_location needs a clang newer than Debian's default 14.
CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" "${fresh[@]}" -DBH_FUZZ=ON -DBH_WERROR=ON >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do
  name=${src##*/}
  targets+=("${name%.cpp}")
done
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target's run; its output goes to its log, shown once it is done.
run_target() {
  local target=$1 corpus="$dir/corpus/$1"
  mkdir -p "$corpus"
  "$dir/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 ${FUZZ_SEED:+-seed="$FUZZ_SEED"} \
    -artifact_prefix="$dir/$target-" "$corpus" "fuzz/seeds/${target%_fuzz}" >"$dir/$target.log" 2>&1
}
failed=()
running=0
pids=()
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  pids+=("$!")
  running=$((running + 1))
done
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "== $target: $(grep -E '^Done [0-9]+ runs' "$dir/$target.log" || echo done) (${seconds}s)"
  else
    echo "== $target FAILED (${seconds}s); its log:"
    tail -n 60 "$dir/$target.log"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $dir/*-crash-*)" >&2
  exit 1
fi
