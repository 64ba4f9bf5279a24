#!/usr/bin/env bash
# Builds the libFuzzer targets with clang outside the CMake build and runs each for a bounded
# time: KV_FUZZ_SECONDS per target (60 by default), up to KV_FUZZ_JOBS targets at once (the
# number of processors by default). A crash, a sanitizer report, a timeout or a leak fails the
# run. Each target's log is build/fuzz/<target>.log; the last lines sum up every target.
#
# A target is one block at the end of this file:
#   fuzz_target NAME SOURCES...           builds tests/fuzz/NAME.cpp with SOURCES, then runs it
#   fuzz_target NAME --seeds PROGRAM SOURCES...
#                                         PROGRAM (built with the same SOURCES) writes the seed
#                                         corpus into the directory it is given first
# Seeds may also be files under tests/fuzz/seeds/NAME/. Targets build and run in the background;
# the summary waits for all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${KV_FUZZ_SECONDS:-60}
fuzz_jobs=${KV_FUZZ_JOBS:-$(nproc)}
out=build/fuzz
mkdir -p "$out"
cxx=${KV_FUZZ_CXX:-clang++}
flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer -I. -Itests -Iplatform/include
       -DKV_WD_STEP_BUDGET=65536)
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=all)

frame=(dictionary/nerith_memory.cpp dictionary/image_store.cpp dictionary/page_cache.cpp)
trie=(dictionary/trie/alphabet.cpp dictionary/trie/bitset.cpp dictionary/trie/int_array.cpp
      dictionary/trie/candidate_buffer.cpp dictionary/trie/wd_image.cpp
      dictionary/trie/wd_sibling_index.cpp
      dictionary/trie/wd_search.cpp dictionary/trie/wd_search_context.cpp
      dictionary/trie/wd_retrieve.cpp)
support=(tests/support/dictionary/memory_host_file.cpp tests/support/dictionary/text_units.cpp)
# The sources a folder's CMakeLists.txt lists, one per line.
listed_sources() {
  local dir
  for dir in "$@"; do
    [ -f "$dir/CMakeLists.txt" ] || continue
    sed -n 's#^[[:space:]]*\([A-Za-z0-9_/]*\.cpp\)[[:space:]]*$#'"$dir"'/\1#p' "$dir/CMakeLists.txt"
  done
}
# The whole dictionary engine and its test fixture builders, for targets that reach the API
# (the western module drives the gesture search, so that comes too).
mapfile -t dictionary < <(listed_sources dictionary dictionary/trie dictionary/chinese gesture)
dictionary_support=("${support[@]}" tests/support/dictionary/image_fixture.cpp
                    tests/support/dictionary/ram_image_fixture.cpp
                    tests/support/dictionary/st_image_fixture.cpp
                    tests/support/dictionary/v4_user_fixture.cpp)
platform=(platform/android_log.cpp platform/log_capture.cpp)

# Builds and runs one target; its last log line is "fuzz-result NAME ok|fault|build-failed N"
# with N the inputs run.
fuzz_build_and_run() {
  local name=$1; shift
  local seeder=""
  if [ "${1:-}" = "--seeds" ]; then seeder=$2; shift 2; fi
  local log="$out/$name.log"
  local corpus="$out/${name}_corpus" seeds="$out/${name}_seeds"
  rm -rf "$corpus" "$seeds"
  mkdir -p "$corpus" "$seeds"
  if [ -d "tests/fuzz/seeds/$name" ]; then cp "tests/fuzz/seeds/$name"/* "$seeds"/ || true; fi
  if [ -n "$seeder" ]; then
    # A seeder may fill two corpora (of two targets): both are this target's.
    if ! "$cxx" "${flags[@]}" "${sanitize[@]}" "$seeder" "$@" -o "$out/${name}_seeder" \
         >>"$log" 2>&1 || ! "$out/${name}_seeder" "$seeds" "$seeds" >>"$log" 2>&1; then
      echo "fuzz-result $name build-failed 0" >>"$log"
      return 1
    fi
  fi
  if ! "$cxx" "${flags[@]}" -fsanitize=fuzzer "${sanitize[@]}" "tests/fuzz/$name.cpp" "$@" \
       -o "$out/$name" >>"$log" 2>&1; then
    echo "fuzz-result $name build-failed 0" >>"$log"
    return 1
  fi
  local status=0
  "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$name-" "$corpus" "$seeds" >>"$log" 2>&1 || status=$?
  local inputs
  inputs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    echo "fuzz-result $name fault ${inputs:-0}" >>"$log"
    return 1
  fi
  echo "fuzz-result $name ok ${inputs:-0}" >>"$log"
}

fuzz_names=()
fuzz_target() {
  local name=$1
  fuzz_names+=("$name")
  : >"$out/$name.log"
  while [ "$(jobs -rp | wc -l)" -ge "$fuzz_jobs" ]; do wait -n || true; done
  fuzz_build_and_run "$@" &
}

# Runs when the last block has started its target: waits for all, then sums up.
fuzz_summary() {
  wait || true
  local failed=0 total=0 name line result inputs
  for name in "${fuzz_names[@]}"; do
    line=$(grep '^fuzz-result ' "$out/$name.log" | tail -n 1)
    result=$(echo "$line" | awk '{print $3}')
    inputs=$(echo "$line" | awk '{print $4}')
    total=$((total + ${inputs:-0}))
    case "$result" in
      ok) echo "fuzz: $name: ${inputs:-0} inputs, no fault found" ;;
      fault) echo "fuzz: $name: FAULT after ${inputs:-0} inputs ($out/$name.log)"; failed=$((failed + 1)) ;;
      *) echo "fuzz: $name: BUILD FAILED ($out/$name.log)"; failed=$((failed + 1)) ;;
    esac
  done
  if [ "$failed" -eq 0 ]; then
    echo "fuzz: ${#fuzz_names[@]} targets, $total inputs, no fault found (${seconds} s each)"
  else
    echo "fuzz: ${#fuzz_names[@]} targets, $total inputs, $failed failed (${seconds} s each)"
  fi
  [ "$failed" -eq 0 ]
}
# A block of its own that fails (set -e) still fails the run after the summary.
trap 'status=$?; fuzz_summary || status=1; exit $status' EXIT

# Western-type image: seeds from the test builder, then the fuzzer over them.
fuzz_target wd_image_fuzz --seeds tests/fuzz/wd_image_seeds.cpp \
  tests/support/trie/trie_image_builder.cpp tests/support/dictionary/image_fixture.cpp dictionary/wchar_utils.cpp \
  "${support[@]}" "${frame[@]}" "${trie[@]}"

# Image header and versions, and the image check of every dictionary type.
fuzz_target image_header_fuzz "${dictionary[@]}" "${dictionary_support[@]}"

# RAM image: arbitrary tables and parts, reads and writes, with write failures injected.
fuzz_target ram_image_fuzz "${dictionary[@]}" "${dictionary_support[@]}"

# Learning store over arbitrary key and follower parts.
fuzz_target adaptive_learning_fuzz "${dictionary[@]}" "${dictionary_support[@]}"

# Simplified and traditional conversion table.
fuzz_target nst_table_fuzz --seeds tests/fuzz/nst_table_seeds.cpp \
  "${dictionary[@]}" "${dictionary_support[@]}"

# Version-4 user dictionary importers, western text and Chinese tree.
fuzz_target v4_import_fuzz --seeds tests/fuzz/v4_import_seeds.cpp \
  "${dictionary[@]}" "${dictionary_support[@]}"

# Storage accessor and page cache: every read checked against the file's bytes.
fuzz_target image_store_fuzz "${dictionary[@]}" "${dictionary_support[@]}"

# UTF-8 and UTF-16 conversions of the dictionary engine and of the core.
fuzz_target text_conversions_fuzz dictionary/wchar_utils.cpp core/text_conversions.cpp \
  "${platform[@]}"

# The user's shortcut file and the statistics text.
user_data=(core/user_data/length_prefixed_string.cpp core/user_data/shortcut_store.cpp
           core/user_data/statistic_table.cpp core/text_conversions.cpp "${platform[@]}"
           tests/support/dictionary/memory_host_file.cpp)
fuzz_target user_data_fuzz "${user_data[@]}"

# Western user dictionary: seeds from the test builder (images and texts alike), then the image
# fuzzer and the text import fuzzer over them.
nwud=(dictionary/trie/nwud_node.cpp dictionary/trie/nwud_store.cpp
      dictionary/trie/nwud_search.cpp dictionary/trie/nwud_text.cpp
      dictionary/vq_ram.cpp dictionary/wchar_utils.cpp)
nwud_support=(tests/support/trie/user_image_builder.cpp tests/support/dictionary/ram_image_fixture.cpp
              tests/support/dictionary/image_fixture.cpp)
fuzz_target nwud_image_fuzz --seeds tests/fuzz/nwud_seeds.cpp -DKV_NWUD_STEP_BUDGET=4096 \
  "${nwud_support[@]}" "${support[@]}" "${frame[@]}" "${trie[@]}" "${nwud[@]}"
fuzz_target nwud_text_fuzz --seeds tests/fuzz/nwud_seeds.cpp \
  "${nwud_support[@]}" "${support[@]}" "${frame[@]}" "${trie[@]}" "${nwud[@]}"

# Gesture configuration: arbitrary bytes as a memory image, seeded with builder images.
gesture=(gesture/curve_geometry.cpp gesture/curve_result.cpp gesture/curve_text.cpp
         gesture/curve_parameter.cpp gesture/curve_config.cpp gesture/curve_layout_read.cpp
         gesture/curve_layout.cpp gesture/critical_points.cpp dictionary/wchar_utils.cpp
         dictionary/sort_search.cpp)
gesture_flags=(-ffp-contract=off -fno-fast-math)
fuzz_target curve_config_fuzz --seeds tests/fuzz/curve_config_seeds.cpp "${gesture_flags[@]}" \
  tests/support/gesture/curve_config_builder.cpp tests/support/dictionary/image_fixture.cpp \
  "${gesture[@]}" "${frame[@]}"

# Pinyin and zhuyin images, class-bigram images and the tokenizers: seeds from the test
# builder, then the fuzzer over them.
chinese=(dictionary/chinese/ncd_image.cpp dictionary/chinese/ncd_node.cpp
         dictionary/chinese/ncd_result_set.cpp dictionary/chinese/ncd_phrase_iter.cpp
         dictionary/chinese/ncd_bigram.cpp dictionary/chinese/ncd_reading.cpp
         dictionary/chinese/ncd_token_lattice.cpp dictionary/chinese/ncd_pinyin_tokenizer.cpp
         dictionary/chinese/ncd_shuangpin.cpp dictionary/chinese/ncd_sp_tokenizer.cpp
         dictionary/chinese/ncps_zhuyin_tokenizer.cpp dictionary/chinese/nbd_stroke_code.cpp
         dictionary/chinese/ncd_bihua.cpp dictionary/image_version.cpp)
chinese_support=(tests/support/chinese/chinese_image_builder.cpp
                 tests/support/dictionary/image_fixture.cpp)
fuzz_target chinese_image_fuzz --seeds tests/fuzz/chinese_image_seeds.cpp \
  "${chinese_support[@]}" "${support[@]}" "${frame[@]}" "${chinese[@]}"

# Language and surface scripts through the real script host and loader: raw bytes, or a script
# the generator makes from them. Lua is copied and patched as the CMake build does it, and built
# as C++ with -fwrapv (our own code without). Lower budgets keep each input fast.
lua_out="$out/lua"
bash scripts/prepare_lua.sh third_party/lua/source/src "$lua_out/src" \
  "$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
lua_objects=()
for f in "$lua_out"/src/*.c; do
  o="$lua_out/$(basename "$f" .c).o"
  [ "$o" -nt "$f" ] || "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link "${sanitize[@]}" -x c++ \
    -fwrapv -DLUA_USE_MKSTEMP -c "$f" -o "$o"
  lua_objects+=("$o")
done
mapfile -t engine_sources < <(listed_sources core script dictionary dictionary/trie \
  dictionary/chinese gesture)
fuzz_target script_loader_fuzz -isystem "$lua_out/src" -ffp-contract=off \
  -DKV_SCRIPT_INSTRUCTION_BUDGET=200000 "-DKV_SCRIPT_MEMORY_LIMIT=(16u << 20)" \
  tests/fuzz/script_generator.cpp "${engine_sources[@]}" "${platform[@]}" "${lua_objects[@]}" \
  -lpthread

# Graph searches, guesses and the candidate merge over the Chinese image seeds (random bytes as
# an image, random lattices) and over a reference image with a class model.
chinese_search=("${chinese[@]}" dictionary/chinese/ncd_merge.cpp dictionary/chinese/ncd_scoring.cpp
                dictionary/chinese/ncd_guess_unit.cpp dictionary/chinese/ncd_ngram.cpp
                dictionary/chinese/ncd_guess.cpp dictionary/chinese/ncd_edge_walk.cpp
                dictionary/chinese/ncd_result_search.cpp dictionary/chinese/ncd_collect_subtree.cpp
                dictionary/chinese/ncd_sources.cpp dictionary/wchar_utils.cpp
                dictionary/item_utils.cpp)
fuzz_target chinese_search_fuzz --seeds tests/fuzz/chinese_image_seeds.cpp \
  "${chinese_support[@]}" "${support[@]}" "${frame[@]}" "${chinese_search[@]}"

# Western dictionary: a rom and ram from the test builder, then the module over changed bytes.
fuzz_target nwd_fuzz --seeds tests/fuzz/nwd_seeds.cpp -DKV_NWUD_STEP_BUDGET=4096 \
  tests/support/trie/western_dictionary_builder.cpp tests/support/trie/trie_image_builder.cpp \
  tests/support/trie/trie_ram_values.cpp tests/support/trie/user_image_builder.cpp \
  "${dictionary_support[@]}" "${dictionary[@]}"

# Gesture search: arbitrary bytes as a western or pinyin word index and its word buffer after a
# good configuration, searched and paged (the pinyin form through the pinyin module); seeds from
# the index builder.
fuzz_target curve_search_fuzz --seeds tests/fuzz/curve_search_seeds.cpp -ffp-contract=off \
  -fno-fast-math tests/support/gesture/curve_config_builder.cpp \
  tests/support/gesture/curve_index_builder.cpp "${chinese_support[@]}" "${support[@]}" \
  "${dictionary[@]}"

# Chinese user dictionary: stores, old user images and import texts; seeds from the test
# fixtures, then the fuzzer over them.
fuzz_target user_dictionary_fuzz --seeds tests/fuzz/user_dictionary_seeds.cpp \
  tests/support/chinese/user_dictionary_fixture.cpp "${chinese_support[@]}" \
  tests/support/dictionary/ram_image_fixture.cpp "${support[@]}" "${dictionary[@]}"

# Western learning: prediction, learned sentences, guessing and suggestions over a ram with
# learned successions and a sentence store, then over changed bytes.
fuzz_target nwd_learning_fuzz --seeds tests/fuzz/nwd_learning_seeds.cpp -DKV_NWUD_STEP_BUDGET=4096 \
  tests/support/trie/western_dictionary_builder.cpp tests/support/trie/trie_image_builder.cpp \
  tests/support/trie/trie_ram_values.cpp tests/support/trie/user_image_builder.cpp \
  "${dictionary_support[@]}" "${dictionary[@]}"

# Korean, code-table, Hindi and Hindi transliteration dictionaries over changed files; seeds of
# a small Hindi dictionary and of a Wubi table over the Chinese word store's files.
fuzz_target trie_language_fuzz --seeds tests/fuzz/trie_language_seeds.cpp \
  -DKV_NWUD_STEP_BUDGET=4096 tests/support/trie/hindi_dictionary_builder.cpp \
  tests/support/trie/korean_dictionary_builder.cpp tests/support/trie/trie_image_builder.cpp \
  tests/support/trie/trie_ram_values.cpp tests/support/trie/user_image_builder.cpp \
  tests/support/trie/code_table_builder.cpp tests/support/chinese/chinese_image_builder.cpp \
  tests/support/chinese/user_dictionary_fixture.cpp \
  "${dictionary_support[@]}" "${dictionary[@]}"

# Pinyin module: host arguments (keys with oversized letter counts, filters, strokes, options,
# histories and page sizes) through search, paging, association, next phrase and learning.
fuzz_target pinyin_module_fuzz tests/support/chinese/user_dictionary_fixture.cpp \
  "${chinese_support[@]}" tests/support/dictionary/ram_image_fixture.cpp "${support[@]}" \
  "${dictionary[@]}"

# Stroke dictionary: arbitrary stroke image bytes behind a good header, with typed strokes,
# paging and association; seeds from the stroke image builder.
fuzz_target stroke_image_fuzz --seeds tests/fuzz/stroke_image_seeds.cpp \
  tests/support/chinese/stroke_image_builder.cpp tests/support/chinese/user_dictionary_fixture.cpp \
  "${chinese_support[@]}" tests/support/dictionary/ram_image_fixture.cpp "${support[@]}" \
  "${dictionary[@]}"

# Zhuyin module: bopomofo keys with tone marks, filters, options, histories and page sizes
# through search, paging, association, learning and word changes by the returned items.
fuzz_target zhuyin_module_fuzz tests/support/chinese/user_dictionary_fixture.cpp \
  "${chinese_support[@]}" tests/support/dictionary/ram_image_fixture.cpp "${support[@]}" \
  "${dictionary[@]}"
