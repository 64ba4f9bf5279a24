#!/usr/bin/env bash
# Instructions per key of typing the benchmark words in pinyin and in bopomofo, counted by
# callgrind. Usage: chinese_typing_count.sh <build dir> [words]
set -euo pipefail
build=${1:?build directory}
words=${2:-1000}
program="$build/bench/dictionary/chinese/chinese_typing_count"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for m in pinyin zhuyin; do
  report=$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect=kv_measure \
    --callgrind-out-file="$out/$m.out" "$program" "$m" "$words" 2>/dev/null)
  keys=$(sed -n 's/.*words, \([0-9]*\) keys.*/\1/p' <<<"$report")
  total=$(sed -n 's/^summary: *//p' "$out/$m.out")
  [ -n "$keys" ] || { echo "$m: $report"; continue; }
  echo "$report"
  echo "$m: $((total / keys)) instructions / key"
done
