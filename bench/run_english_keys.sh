#!/usr/bin/env bash
# Types the benchmark word list letter by letter through the natives on the English images and
# prints keys, median and p99 time per key and the resident memory. The demo's script builds the
# library, the images and the Java classes first. With KV_CALLGRIND_WORDS=N it then types the
# first N words again under callgrind, collecting only inside the natives, and prints the
# instructions per key and the top functions (output in build/bench-english/).
set -euo pipefail
cd "$(dirname "$0")/.."

words_file=${KV_BENCH_WORDS:-/work/shared/bench/english-words.txt}
word_count=${KV_WORD_COUNT:-1000}
out=build/bench-english
mkdir -p "$out"

bash scripts/run_demo.sh >"$out/demo.log" 2>&1 || { tail -n 40 "$out/demo.log" >&2; exit 1; }

java_home=$(sed -n 's/^KV_JAVA_HOME:PATH=//p' build/plain/CMakeCache.txt)
lib_dir=$(dirname "$(find build/plain -name libmarovia.so -print -quit)")
echo "== timing ($word_count words)"
"$java_home/bin/java" -Djava.library.path="$lib_dir" -cp build/demo/classes \
  kvdemo.EnglishBench "$words_file" "$word_count" demo demo/english build/demo/english

if [[ -n ${KV_CALLGRIND_WORDS:-} ]]; then
  echo "== callgrind ($KV_CALLGRIND_WORDS words)"
  rm -f "$out"/callgrind.out*
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --trace-children=no \
    --toggle-collect='Java_com_quenlo_inkwarden5_engine_Marovia_*' \
    "$java_home/bin/java" -Djava.library.path="$lib_dir" -cp build/demo/classes \
    kvdemo.EnglishBench "$words_file" "$KV_CALLGRIND_WORDS" demo demo/english build/demo/english \
    >"$out/callgrind-run.log" 2>&1 || { tail -n 20 "$out/callgrind-run.log" >&2; exit 1; }
  keys=$(sed -n 's/^words [0-9]*, keys \([0-9]*\)$/\1/p' "$out/callgrind-run.log")
  total=$(callgrind_annotate "$out/callgrind.out" | sed -n 's/^\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
  echo "keys $keys, instructions in the natives $total, per key $((total / keys))"
  callgrind_annotate --inclusive=yes "$out/callgrind.out" | head -n 40
  callgrind_annotate "$out/callgrind.out" | head -n 40
fi
