#!/usr/bin/env bash
# Builds and runs the whole test suite: a normal build, the optimized (Release) build of the
# programs (compiled only, so that an optimized build cannot break unseen), a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, one under ThreadSanitizer, then the fuzz targets
# (scripts/fuzz.sh, each run for CORVANE_FUZZ_SECONDS, default 30). Warnings are errors in all of
# them. Any failure, warning, sanitizer report or fuzzer's find fails the run.
#   scripts/test.sh                normal, release, asan, tsan and fuzz (what CI runs)
#   scripts/test.sh release asan   only the named builds
# CORVANE_JOBS sets the parallel build and test jobs (default: all cores).
# ctest runs every test in a process of its own; under the sanitizers each test program also
# runs whole once, where what one test leaves behind (threads, a started child, global state)
# meets the tests after it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CORVANE_JOBS:-$(nproc)}
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(normal release asan tsan fuzz)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

# One test program run whole, with the environment ctest gives each test; its output is shown
# only when it fails.
run_whole() {
  local program=$1 out
  out=$(mktemp)
  if QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8 timeout 1800 "$program" >"$out" 2>&1; then
    echo "passed whole: ${program##*/}"
    rm -f "$out"
  else
    echo "FAILED whole: ${program##*/}"
    cat "$out"
    rm -f "$out"
    return 1
  fi
}
export -f run_whole

for mode in "${modes[@]}"; do
  case "$mode" in
    fuzz)
      CORVANE_JOBS=$jobs bash scripts/fuzz.sh "${CORVANE_FUZZ_SECONDS:-30}"
      continue ;;
    release)
      # The programs and tools as a packager builds them; no tests, which the other builds run.
      echo "=== release build (programs only)"
      cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE= \
        -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_WARNINGS_AS_ERRORS=ON
      cmake --build build/release -j"$jobs"
      continue ;;
    normal) san="";                 extra=(-DCORVANE_BUILD_BENCH=ON) ;;
    asan)   san="address;undefined"; extra=(-DCORVANE_BUILD_BENCH=OFF) ;;
    tsan)   san="thread";           extra=(-DCORVANE_BUILD_BENCH=OFF) ;;
    *) echo "unknown mode: $mode" >&2; exit 2 ;;
  esac
  echo "=== $mode build"
  cmake -S . -B "build/$mode" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE="$san" \
    -DCORVANE_WARNINGS_AS_ERRORS=ON "${extra[@]}"
  cmake --build "build/$mode" -j"$jobs"
  echo "=== $mode tests"
  ctest --test-dir "build/$mode" --output-on-failure -j"$jobs" --timeout 300
  if [ "$mode" != normal ]; then
    echo "=== $mode test programs, each whole"
    printf '%s\0' "build/$mode"/tests/*_tests | xargs -0 -P "$jobs" -I{} bash -c 'run_whole "$1"' _ {}
  fi
done
