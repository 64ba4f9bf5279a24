#!/usr/bin/env bash
# Builds the libFuzzer targets with clang outside the CMake build and runs each for a bounded
# time (KV_FUZZ_SECONDS, 60 by default). A crash, a sanitizer report or a leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${KV_FUZZ_SECONDS:-60}
out=build/fuzz
mkdir -p "$out"
cxx=${KV_FUZZ_CXX:-clang++}
flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer -I. -Itests -DKV_WD_STEP_BUDGET=65536)
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=all)

frame=(dictionary/nerith_memory.cpp dictionary/image_store.cpp dictionary/page_cache.cpp)
trie=(dictionary/trie/alphabet.cpp dictionary/trie/bitset.cpp dictionary/trie/int_array.cpp
      dictionary/trie/candidate_buffer.cpp dictionary/trie/wd_image.cpp
      dictionary/trie/wd_search.cpp dictionary/trie/wd_retrieve.cpp)
support=(tests/support/dictionary/memory_host_file.cpp)

# Western-type image: seeds from the test builder, then the fuzzer over them.
"$cxx" "${flags[@]}" "${sanitize[@]}" tests/fuzz/wd_image_seeds.cpp \
  tests/support/trie/trie_image_builder.cpp tests/support/dictionary/image_fixture.cpp \
  "${support[@]}" "${frame[@]}" "${trie[@]}" -o "$out/wd_image_seeds"
rm -rf "$out/wd_image_seeds_dir" "$out/wd_image_corpus"
mkdir -p "$out/wd_image_seeds_dir" "$out/wd_image_corpus"
"$out/wd_image_seeds" "$out/wd_image_seeds_dir"
"$cxx" "${flags[@]}" -fsanitize=fuzzer "${sanitize[@]}" tests/fuzz/wd_image_fuzz.cpp \
  "${support[@]}" "${frame[@]}" "${trie[@]}" -o "$out/wd_image_fuzz"
"$out/wd_image_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/wd_image_corpus" "$out/wd_image_seeds_dir"

# The user's shortcut file and the statistics text.
user_data=(core/user_data/length_prefixed_string.cpp core/user_data/shortcut_store.cpp
           core/user_data/statistic_table.cpp core/text_conversions.cpp platform/android_log.cpp
           platform/log_capture.cpp tests/support/dictionary/memory_host_file.cpp)
"$cxx" "${flags[@]}" -Iplatform/include -fsanitize=fuzzer "${sanitize[@]}" \
  tests/fuzz/user_data_fuzz.cpp "${user_data[@]}" -o "$out/user_data_fuzz"
rm -rf "$out/user_data_corpus" && mkdir -p "$out/user_data_corpus"
printf '\001\001\000\000\000\001\000\000\000k\000\001\000\000\000v\000' > "$out/user_data_corpus/shortcut"
printf '\000a 5 b 1#2 ' > "$out/user_data_corpus/statistics"
"$out/user_data_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/user_data_corpus"
# Western user dictionary: seeds from the test builder, then the image fuzzer and the text
# import fuzzer over them.
nwud=(dictionary/trie/nwud_node.cpp dictionary/trie/nwud_store.cpp
      dictionary/trie/nwud_search.cpp dictionary/trie/nwud_text.cpp
      dictionary/vq_ram.cpp dictionary/wchar_utils.cpp)
nwud_support=(tests/support/trie/user_image_builder.cpp tests/support/dictionary/ram_image_fixture.cpp
              tests/support/dictionary/image_fixture.cpp)
"$cxx" "${flags[@]}" "${sanitize[@]}" tests/fuzz/nwud_seeds.cpp "${nwud_support[@]}" \
  "${support[@]}" "${frame[@]}" "${trie[@]}" "${nwud[@]}" -o "$out/nwud_seeds"
rm -rf "$out/nwud_image_seeds_dir" "$out/nwud_image_corpus" "$out/nwud_text_seeds_dir" \
  "$out/nwud_text_corpus"
mkdir -p "$out/nwud_image_seeds_dir" "$out/nwud_image_corpus" "$out/nwud_text_seeds_dir" \
  "$out/nwud_text_corpus"
"$out/nwud_seeds" "$out/nwud_image_seeds_dir" "$out/nwud_text_seeds_dir"
"$cxx" "${flags[@]}" -DKV_NWUD_STEP_BUDGET=4096 -fsanitize=fuzzer "${sanitize[@]}" \
  tests/fuzz/nwud_image_fuzz.cpp "${support[@]}" "${frame[@]}" "${trie[@]}" "${nwud[@]}" \
  -o "$out/nwud_image_fuzz"
"$out/nwud_image_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/nwud_image_" "$out/nwud_image_corpus" \
  "$out/nwud_image_seeds_dir"
"$cxx" "${flags[@]}" -fsanitize=fuzzer "${sanitize[@]}" tests/fuzz/nwud_text_fuzz.cpp \
  "${nwud_support[@]}" "${support[@]}" "${frame[@]}" "${trie[@]}" "${nwud[@]}" \
  -o "$out/nwud_text_fuzz"
"$out/nwud_text_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/nwud_text_" "$out/nwud_text_corpus" \
  "$out/nwud_text_seeds_dir"
# Gesture configuration: arbitrary bytes as a memory image, seeded with builder images.
gesture=(gesture/curve_geometry.cpp gesture/curve_result.cpp gesture/curve_text.cpp
         gesture/curve_parameter.cpp gesture/curve_config.cpp gesture/curve_layout_read.cpp
         gesture/curve_layout.cpp gesture/critical_points.cpp dictionary/wchar_utils.cpp
         dictionary/sort_search.cpp)
gesture_flags=(-ffp-contract=off -fno-fast-math)
"$cxx" "${flags[@]}" "${gesture_flags[@]}" "${sanitize[@]}" tests/fuzz/curve_config_seeds.cpp \
  tests/support/gesture/curve_config_builder.cpp tests/support/dictionary/image_fixture.cpp \
  "${gesture[@]}" "${frame[@]}" -o "$out/curve_config_seeds"
rm -rf "$out/curve_config_seeds_dir" "$out/curve_config_corpus"
mkdir -p "$out/curve_config_seeds_dir" "$out/curve_config_corpus"
"$out/curve_config_seeds" "$out/curve_config_seeds_dir"
"$cxx" "${flags[@]}" "${gesture_flags[@]}" -fsanitize=fuzzer "${sanitize[@]}" \
  tests/fuzz/curve_config_fuzz.cpp "${gesture[@]}" "${frame[@]}" -o "$out/curve_config_fuzz"
"$out/curve_config_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/curve_config_corpus" \
  "$out/curve_config_seeds_dir"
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
"$cxx" "${flags[@]}" "${sanitize[@]}" tests/fuzz/chinese_image_seeds.cpp \
  "${chinese_support[@]}" "${support[@]}" "${frame[@]}" "${chinese[@]}" \
  -o "$out/chinese_image_seeds"
rm -rf "$out/chinese_image_seeds_dir" "$out/chinese_image_corpus"
mkdir -p "$out/chinese_image_seeds_dir" "$out/chinese_image_corpus"
"$out/chinese_image_seeds" "$out/chinese_image_seeds_dir"
"$cxx" "${flags[@]}" -fsanitize=fuzzer "${sanitize[@]}" tests/fuzz/chinese_image_fuzz.cpp \
  "${chinese_support[@]}" "${support[@]}" "${frame[@]}" "${chinese[@]}" \
  -o "$out/chinese_image_fuzz"
"$out/chinese_image_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/chinese_image_corpus" \
  "$out/chinese_image_seeds_dir"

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
# The sources a folder's CMakeLists.txt lists, one per line.
listed_sources() {
  local dir
  for dir in "$@"; do
    [ -f "$dir/CMakeLists.txt" ] || continue
    sed -n 's#^[[:space:]]*\([A-Za-z0-9_/]*\.cpp\)[[:space:]]*$#'"$dir"'/\1#p' "$dir/CMakeLists.txt"
  done
}
mapfile -t engine_sources < <(listed_sources core script dictionary dictionary/trie \
  dictionary/chinese gesture)
"$cxx" "${flags[@]}" -Iplatform/include -isystem "$lua_out/src" -ffp-contract=off \
  -DKV_SCRIPT_INSTRUCTION_BUDGET=200000 "-DKV_SCRIPT_MEMORY_LIMIT=(16u << 20)" \
  -fsanitize=fuzzer "${sanitize[@]}" tests/fuzz/script_loader_fuzz.cpp \
  tests/fuzz/script_generator.cpp "${engine_sources[@]}" \
  platform/android_log.cpp platform/log_capture.cpp "${lua_objects[@]}" -lpthread \
  -o "$out/script_loader_fuzz"
rm -rf "$out/script_loader_seeds" "$out/script_loader_corpus"
mkdir -p "$out/script_loader_seeds" "$out/script_loader_corpus"
printf '\001return { softkeys = { a = { on_click = function() return 5 end }, [1] = {} } }' \
  >"$out/script_loader_seeds/surface"
printf '\001return { traits = "fuzz_traits", surfaces = { { surface_id = "s" } } }' \
  >"$out/script_loader_seeds/language"
printf '\000\002\003\004\005\006\007\010\011\012\013\014\015\016\017' \
  >"$out/script_loader_seeds/generated"
"$out/script_loader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/script_loader_" "$out/script_loader_corpus" \
  "$out/script_loader_seeds"

# Chinese user dictionary: stores, old user images and import texts; seeds from the test
# fixtures, then the fuzzer over them.
ncud=(dictionary/vq_ram.cpp dictionary/item_utils.cpp dictionary/chinese/ncud_store.cpp
      dictionary/chinese/ncud_spelling.cpp dictionary/chinese/ncud_text.cpp
      dictionary/chinese/ncud_upgrade.cpp dictionary/chinese/ncud_search.cpp
      dictionary/chinese/ncud_lemma_match.cpp dictionary/chinese/ncud_ngram_edges.cpp
      dictionary/chinese/ncd_merge.cpp dictionary/chinese/ncd_scoring.cpp
      dictionary/chinese/ncd_guess_unit.cpp dictionary/chinese/ncd_ngram.cpp
      dictionary/chinese/ncd_guess.cpp dictionary/chinese/ncd_edge_walk.cpp
      dictionary/chinese/ncd_result_search.cpp dictionary/chinese/ncd_collect_subtree.cpp
      dictionary/sort_search.cpp dictionary/wchar_utils.cpp)
ncud_support=(tests/support/chinese/user_dictionary_fixture.cpp
              tests/support/dictionary/ram_image_fixture.cpp)
"$cxx" "${flags[@]}" "${sanitize[@]}" tests/fuzz/user_dictionary_seeds.cpp \
  "${ncud_support[@]}" "${chinese_support[@]}" "${support[@]}" "${frame[@]}" "${chinese[@]}" \
  "${ncud[@]}" -o "$out/user_dictionary_seeds"
rm -rf "$out/user_dictionary_seeds_dir" "$out/user_dictionary_corpus"
mkdir -p "$out/user_dictionary_seeds_dir" "$out/user_dictionary_corpus"
"$out/user_dictionary_seeds" "$out/user_dictionary_seeds_dir"
"$cxx" "${flags[@]}" -fsanitize=fuzzer "${sanitize[@]}" tests/fuzz/user_dictionary_fuzz.cpp \
  "${ncud_support[@]}" "${chinese_support[@]}" "${support[@]}" "${frame[@]}" "${chinese[@]}" \
  "${ncud[@]}" -o "$out/user_dictionary_fuzz"
"$out/user_dictionary_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/user_dictionary_corpus" \
  "$out/user_dictionary_seeds_dir"
