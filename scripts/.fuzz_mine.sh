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
chinese=(dictionary/chinese/ncd_image.cpp dictionary/chinese/ncd_node.cpp
         dictionary/chinese/ncd_result_set.cpp dictionary/chinese/ncd_phrase_iter.cpp
         dictionary/chinese/ncd_bigram.cpp dictionary/chinese/ncd_reading.cpp
         dictionary/chinese/ncd_token_lattice.cpp dictionary/chinese/ncd_pinyin_tokenizer.cpp
         dictionary/chinese/ncd_shuangpin.cpp dictionary/chinese/ncd_sp_tokenizer.cpp
         dictionary/chinese/ncps_zhuyin_tokenizer.cpp dictionary/chinese/nbd_stroke_code.cpp
         dictionary/chinese/ncd_bihua.cpp dictionary/image_version.cpp)
# Gesture search: arbitrary bytes as a word index and a word buffer, searched and paged.
curve_search=(gesture/curve_geometry.cpp gesture/curve_result.cpp gesture/curve_text.cpp
              gesture/curve_parameter.cpp gesture/curve_config.cpp gesture/curve_layout_read.cpp
              gesture/curve_layout.cpp gesture/critical_points.cpp gesture/curve_pinyin.cpp
              gesture/curve_main_dict.cpp gesture/curve_user_dict.cpp gesture/curve_match.cpp
              gesture/curve_score.cpp gesture/nerith_curve.cpp dictionary/wchar_utils.cpp
              dictionary/sort_search.cpp dictionary/item_utils.cpp dictionary/vq_ram.cpp
              dictionary/trie/nwud_node.cpp dictionary/trie/nwud_store.cpp
              dictionary/trie/nwud_search.cpp gesture/curve_pinyin_dict.cpp)
curve_search_support=(tests/support/gesture/curve_config_builder.cpp
                      tests/support/gesture/curve_index_builder.cpp
                      tests/support/dictionary/image_fixture.cpp)
"$cxx" "${flags[@]}" -ffp-contract=off -fno-fast-math "${sanitize[@]}" \
  tests/fuzz/curve_search_seeds.cpp "${curve_search_support[@]}" "${curve_search[@]}" \
  "${frame[@]}" "${trie[@]}" "${chinese[@]}" -o "$out/curve_search_seeds"
rm -rf "$out/curve_search_seeds_dir" "$out/curve_search_corpus"
mkdir -p "$out/curve_search_seeds_dir" "$out/curve_search_corpus"
"$out/curve_search_seeds" "$out/curve_search_seeds_dir"
"$cxx" "${flags[@]}" -ffp-contract=off -fno-fast-math -fsanitize=fuzzer "${sanitize[@]}" \
  tests/fuzz/curve_search_fuzz.cpp "${curve_search_support[@]}" "${curve_search[@]}" \
  "${frame[@]}" "${trie[@]}" "${chinese[@]}" -o "$out/curve_search_fuzz"
"$out/curve_search_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/curve_search_" "$out/curve_search_corpus" \
  "$out/curve_search_seeds_dir"
