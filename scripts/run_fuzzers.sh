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

# Western dictionary: a rom and ram from the test builder, then the module over changed bytes.
nwd=(dictionary/trie/nwd_module.cpp dictionary/trie/nwd_search.cpp dictionary/trie/nwd_page.cpp
     dictionary/trie/nwd_forms.cpp dictionary/trie/nwd_words.cpp dictionary/image_version.cpp
     dictionary/adaptive_learning.cpp dictionary/trie/nwud_node.cpp dictionary/trie/nwud_store.cpp
     dictionary/trie/nwud_search.cpp dictionary/trie/nwud_text.cpp dictionary/vq_ram.cpp
     dictionary/wchar_utils.cpp)
"$cxx" "${flags[@]}" "${sanitize[@]}" tests/fuzz/nwd_seeds.cpp \
  tests/support/trie/western_dictionary_builder.cpp tests/support/trie/trie_image_builder.cpp \
  tests/support/trie/trie_ram_values.cpp tests/support/trie/user_image_builder.cpp \
  tests/support/dictionary/ram_image_fixture.cpp tests/support/dictionary/image_fixture.cpp \
  dictionary/dictionary_api.cpp dictionary/dictionary_modules.cpp dictionary/v4_user_import.cpp \
  dictionary/item_utils.cpp \
  "${support[@]}" "${frame[@]}" "${trie[@]}" "${nwd[@]}" -o "$out/nwd_seeds"
rm -rf "$out/nwd_seeds_dir" "$out/nwd_corpus"
mkdir -p "$out/nwd_seeds_dir" "$out/nwd_corpus"
"$out/nwd_seeds" "$out/nwd_seeds_dir"
"$cxx" "${flags[@]}" -DKV_NWUD_STEP_BUDGET=4096 -fsanitize=fuzzer "${sanitize[@]}" \
  tests/fuzz/nwd_fuzz.cpp "${frame[@]}" "${trie[@]}" "${nwd[@]}" -o "$out/nwd_fuzz"
"$out/nwd_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/nwd_" "$out/nwd_corpus" "$out/nwd_seeds_dir"
