#!/usr/bin/env bash
# Instructions per query of each fixed query set of trie_wd_image_count, counted by callgrind.
# Usage: wd_image_count.sh <build dir> [measure ...]; a measure "search2:3" counts the prefixes
# of three letters only.
set -euo pipefail
build=${1:?build directory}
shift
program="$build/bench/dictionary/trie/trie_wd_image_count"
measures=("$@")
[ ${#measures[@]} -gt 0 ] || measures=(search0 search1 search2 dn-letter dn-largest marisa)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for m in "${measures[@]}"; do
  report=$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect=kv_measure \
    --callgrind-out-file="$out/$m.out" "$program" ${m/:/ } 2>/dev/null)
  queries=$(sed -n 's/.*: \([0-9]*\) queries.*/\1/p' <<<"$report")
  total=$(sed -n 's/^summary: *//p' "$out/$m.out")
  [ -n "$queries" ] || { echo "$m: $report"; continue; }
  echo "$m: $((total / queries)) instructions / query ($queries queries)"
done
