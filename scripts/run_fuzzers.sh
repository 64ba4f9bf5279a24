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

# Chinese user dictionary: stores, old user images and import texts; seeds from the test
# fixtures, then the fuzzer over them.
ncud=(dictionary/vq_ram.cpp dictionary/item_utils.cpp dictionary/chinese/ncud_store.cpp
      dictionary/chinese/ncud_spelling.cpp dictionary/chinese/ncud_text.cpp
      dictionary/chinese/ncud_upgrade.cpp dictionary/chinese/ncud_search.cpp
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
