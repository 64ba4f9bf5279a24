#!/usr/bin/env bash
# Builds every test and runs it twice: plainly, then under AddressSanitizer and
# UndefinedBehaviorSanitizer; then runs the fuzz targets for a bounded time. Installs what is
# missing first. Ends with one summary line of all test runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh
bash scripts/fetch_lua.sh

jobs=$(nproc)
passed=0
failed=0

run_suite() {
  local dir=$1; shift
  # Called in an || list, where errexit does not apply: check each step.
  cmake -S . -B "$dir" -G Ninja "$@" || return 1
  cmake --build "$dir" -j "$jobs" || { echo "build failed in $dir"; failed=$((failed + 1)); return 1; }
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 | tee "$dir/ctest.log" ||
    status=$?
  local total bad
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$dir/ctest.log" | tail -n 1)
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  return $status
}

status=0
run_suite build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_BENCHMARKS=OFF ||
  status=1

if [ -x scripts/run_fuzzers.sh ] || [ -f scripts/run_fuzzers.sh ]; then
  mkdir -p build
  if bash scripts/run_fuzzers.sh > build/fuzz.log 2>&1; then
    echo "fuzz: no report ($(grep -c 'stat::number_of_executed_units' build/fuzz.log) target(s))"
    grep 'stat::number_of_executed_units' build/fuzz.log || true
  else
    tail -n 60 build/fuzz.log
    echo "fuzz: a target reported a fault (build/fuzz.log)"
    status=1
  fi
fi

echo "tests: $passed passed, $failed failed"
exit $status
