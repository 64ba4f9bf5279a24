#!/usr/bin/env bash
# Types the benchmark word list of a demo language ("en", the default, or "zh" for pinyin) letter
# by letter through the natives on the demo's images and prints keys, median and p99 time per
# key, the resident memory and a hash of every page read. The demo's script builds the library,
# the images and the Java classes first. With KV_CALLGRIND_WORDS=N it then types the first N
# words again under callgrind, collecting only inside the natives, and prints the instructions
# per key and the top functions (output in build/bench-<language>/).
set -euo pipefail
cd "$(dirname "$0")/.."

language=${1:-en}
case $language in
  en) name=english; default_words=/work/shared/bench/english-words.txt ;;
  zh) name=pinyin; default_words=/work/shared/bench/pinyin-words.txt ;;
  *) echo "usage: run_typing_keys.sh [en|zh]" >&2; exit 2 ;;
esac
words_file=${KV_BENCH_WORDS:-$default_words}
word_count=${KV_WORD_COUNT:-1000}
out=build/bench-$name
mkdir -p "$out"
# The startup scripts, the language's scripts (the pinyin surface runs the English one's file)
# and its images.
folders=(demo demo/english)
[[ $name == english ]] || folders+=("demo/$name")
folders+=("build/demo/$name")

bash scripts/run_demo.sh >"$out/demo.log" 2>&1 || { tail -n 40 "$out/demo.log" >&2; exit 1; }

java_home=$(sed -n 's/^KV_JAVA_HOME:PATH=//p' build/plain/CMakeCache.txt)
lib_dir=$(dirname "$(find build/plain -name libmarovia.so -print -quit)")
echo "== timing ($word_count words)"
"$java_home/bin/java" -Dkv.bench.language="$language" -Djava.library.path="$lib_dir" \
  -cp build/demo/classes kvdemo.EnglishBench "$words_file" "$word_count" \
  "${folders[@]}"

# Under callgrind twice, collecting only inside the natives: "word" counts each word's keys (zeroed
# at its first key, dumped before the selection that clears it), "loop" the whole typing loop
# with the selections. The JVM's compiled code crashed under valgrind now and then: the client
# compiler only, and valgrind watches all code for changes (the natives' own counts are the same).
if [[ -n ${KV_CALLGRIND_WORDS:-} ]]; then
  prefix=Java_com_quenlo_inkwarden5_engine_Marovia_
  for marks in word loop; do
    echo "== callgrind ($KV_CALLGRIND_WORDS words, $marks)"
    rm -rf "$out/callgrind-$marks"; mkdir -p "$out/callgrind-$marks"
    valgrind --tool=callgrind --smc-check=all --callgrind-out-file="$out/callgrind-$marks/out" \
      --toggle-collect="${prefix}*" --zero-before="${prefix}getEnabledLanguageCount" \
      --dump-before="${prefix}getEnabledLanguageId" \
      "$java_home/bin/java" -XX:TieredStopAtLevel=1 -Dkv.bench.marks=$marks \
      -Dkv.bench.language="$language" \
      -Djava.library.path="$lib_dir" -cp build/demo/classes kvdemo.EnglishBench \
      "$words_file" "$KV_CALLGRIND_WORDS" "${folders[@]}" >"$out/callgrind-$marks.log" 2>&1 ||
      { tail -n 20 "$out/callgrind-$marks.log" >&2; exit 1; }
    keys=$(sed -n 's/^words [0-9]*, keys \([0-9]*\)$/\1/p' "$out/callgrind-$marks.log")
    # The numbered parts are the marked spans; the last file (the shutdown) is left out.
    python3 bench/callgrind_shares.py "$keys" "$out/callgrind-$marks"/out.*
  done
fi
