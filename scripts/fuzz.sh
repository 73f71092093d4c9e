#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build/fuzz) and runs each for SECONDS (default 30), from its seed
# corpus tests/fuzz/corpus/<target>/ and what earlier runs here found (build/fuzz/corpus/<target>/).
# A find (a crash, leak, undefined behaviour, failed check or an input that hangs) fails the
# script: it prints the target, the input's bytes (base64 and hex), how to replay it, and the
# report again from a replay with whole allocation stacks.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   all targets, or only the named ones
# CORVANE_JOBS sets the parallel build jobs and how many targets run at once (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-30}
[ $# -gt 0 ] && shift
wanted=("$@")
jobs=${CORVANE_JOBS:-$(nproc)}
build=build/fuzz

# The heap's allocation and free stacks are kept two frames deep in the runs (the allocation and
# its caller). Deeper, the quick unwinder walks through Qt's code, built without frame pointers,
# and reads a new garbage stack on nearly every allocation: the sanitizer's stack store grew by
# about 5 KB a run (2.9 million stacks after 40,000 runs of the agents' framing target; 2 GB and
# libFuzzer's memory limit in 11 minutes) while the target's own heap stayed small. A find is
# replayed with whole stacks.
asan="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export ASAN_OPTIONS="$asan:malloc_context_size=2"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LC_ALL=C.UTF-8

echo "=== fuzz build"
# -O1 keeps the runs fast; a Debug build keeps Qt's and our assertions.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_BUILD_BENCH=OFF -DCORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers

targets=()
while read -r name exe; do
  if [ ${#wanted[@]} -eq 0 ] || [[ " ${wanted[*]} " == *" $name "* ]]; then
    targets+=("$name $exe")
  fi
done <"$build/fuzz_targets.txt"
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no such target: ${wanted[*]}" >&2; exit 2; }

# Runs one target; its output goes to build/fuzz/logs/<target>.log.
run_target() {
  local name=$1 exe=$2
  local corpus=$build/corpus/$name artifacts=$build/artifacts/$name/ log=$build/logs/$name.log
  local seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$corpus" "${seeds[@]}" >"$log" 2>&1
}

report() {
  local name=$1 exe=$2 status=$3 log=$build/logs/$1.log
  if [ "$status" -eq 0 ]; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, nothing found"
    return 0
  fi
  echo "=== fuzz $name: FOUND (exit $status); its report:"
  # From the first line of the report on (a failed check, a sanitizer's or libFuzzer's error).
  awk '/fuzz check failed|ERROR: |runtime error:|SUMMARY: / { found = 1 } found' "$log" | head -n 120
  local input
  input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
  if [ -n "$input" ] && [ -f "$input" ]; then
    echo "--- the input of fuzz $name ($(stat -c %s "$input") bytes), base64:"
    base64 -w 76 "$input"
    echo "--- hex:"
    od -A x -t x1z -v "$input" | head -n 64
    echo "--- replay: base64 -d >input <<<'<the base64 above>' && $exe input"
    echo "    (here: $exe $input)"
    echo "--- replayed with whole allocation and free stacks (the slow unwinder):"
    ASAN_OPTIONS="$asan:malloc_context_size=30:fast_unwind_on_malloc=0" \
      timeout 120 "$exe" "$input" 2>&1 |
      awk '/fuzz check failed|ERROR: |runtime error:|SUMMARY: / { found = 1 } found' | head -n 120
  fi
  return 1
}

echo "=== fuzz runs: ${#targets[@]} targets, ${seconds} s each, $jobs at once"
declare -A pids=()
failed=0
finish_one() {
  local pid status=0 entry
  wait -n -p pid || status=$?
  entry=${pids[$pid]}
  unset "pids[$pid]"
  report $entry "$status" || failed=1
}
for entry in "${targets[@]}"; do
  while [ ${#pids[@]} -ge "$jobs" ]; do finish_one; done
  run_target $entry &
  pids[$!]=$entry
done
while [ ${#pids[@]} -gt 0 ]; do finish_one; done
exit $failed
