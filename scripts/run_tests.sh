#!/usr/bin/env bash
# Builds every test and runs it twice: plainly, then under AddressSanitizer and
# UndefinedBehaviorSanitizer; then runs the fuzz targets for a bounded time (scripts/run_fuzzers.sh,
# KV_FUZZ_SECONDS each). Installs what is missing first. KV_JOBS sets the build and test jobs
# (the number of processors by default). Ends with a summary: per build the test binaries and
# test cases run, the fuzz targets and their inputs, and the line "tests: N passed, N failed",
# where a build that cannot be configured or built counts as one failed test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh
bash scripts/fetch_lua.sh

jobs=${KV_JOBS:-$(nproc)}
passed=0
failed=0
summary=()

# The sums over the gtest reports of one build: "cases failures".
count_cases() {
  local dir=$1 cases=0 failures=0 f n m
  for f in "$dir"/gtest-reports/*.xml; do
    [ -f "$f" ] || continue
    n=$(sed -n 's/.*<testsuites [^>]*tests="\([0-9]*\)".*/\1/p' "$f" | head -n 1)
    m=$(sed -n 's/.*<testsuites [^>]*failures="\([0-9]*\)".*/\1/p' "$f" | head -n 1)
    cases=$((cases + ${n:-0}))
    failures=$((failures + ${m:-0}))
  done
  echo "$cases $failures"
}

run_suite() {
  local dir=$1; shift
  # Called in an || list, where errexit does not apply: check each step.
  if ! cmake -S . -B "$dir" -G Ninja "$@"; then
    summary+=("$dir: FAILED to configure")
    failed=$((failed + 1))
    return 1
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    summary+=("$dir: FAILED to build")
    failed=$((failed + 1))
    return 1
  fi
  rm -rf "$dir/gtest-reports"
  mkdir -p "$dir/gtest-reports"
  local status=0
  GTEST_OUTPUT="xml:$PWD/$dir/gtest-reports/" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 | tee "$dir/ctest.log" ||
    status=$?
  local total bad
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$dir/ctest.log" | tail -n 1)
  if [ -z "$total" ]; then
    summary+=("$dir: ctest gave no result")
    failed=$((failed + 1))
    return 1
  fi
  passed=$((passed + total - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  local cases
  read -r cases case_failures < <(count_cases "$dir")
  summary+=("$dir: $total test binaries ($((total - ${bad:-0})) passed, ${bad:-0} failed), $cases test cases ($case_failures failed)")
  return $status
}

status=0
run_suite build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_BENCHMARKS=OFF ||
  status=1

mkdir -p build
fuzz_status=0
bash scripts/run_fuzzers.sh > build/fuzz.log 2>&1 || fuzz_status=$?
fuzz_ok=$(grep -c '^fuzz: .*: .* inputs, no fault found' build/fuzz.log || true)
fuzz_bad=$(grep -c '^fuzz: .*: \(FAULT\|BUILD FAILED\)' build/fuzz.log || true)
if [ "$fuzz_status" -ne 0 ]; then
  status=1
  # A failure before any target ran still counts.
  [ "$fuzz_bad" -eq 0 ] && fuzz_bad=1
  grep '^fuzz: .*: \(FAULT\|BUILD FAILED\)' build/fuzz.log || tail -n 40 build/fuzz.log
fi
passed=$((passed + fuzz_ok))
failed=$((failed + fuzz_bad))
while IFS= read -r line; do summary+=("$line"); done < <(grep '^fuzz: ' build/fuzz.log || true)

echo
printf '%s\n' "${summary[@]}"
echo "tests: $passed passed, $failed failed"
exit $status
