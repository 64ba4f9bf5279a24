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
mapfile -t core_sources < <(sed -n '/^set(KV_CORE_FOUNDATION_SOURCES/,/^)/p;
  /^set(KV_CORE_STATE_SOURCES/,/^)/p' core/CMakeLists.txt | grep -v '^set(\|^)' | sed 's#^ *#core/#')
script_sources=(script/handler_names.cpp script/script_sandbox.cpp script/script_fields.cpp
                script/soft_key_script.cpp script/script_surface.cpp script/language_config.cpp
                script/char_traits.cpp script/lua_config_loader.cpp script/lua_script_host.cpp
                script/bindings/binding_modules.cpp script/bindings/product_module.cpp
                script/bindings/pending_input_module.cpp script/bindings/list_modules.cpp)
"$cxx" "${flags[@]}" -Iplatform/include -isystem "$lua_out/src" \
  -DKV_SCRIPT_INSTRUCTION_BUDGET=200000 "-DKV_SCRIPT_MEMORY_LIMIT=(16u << 20)" \
  -fsanitize=fuzzer "${sanitize[@]}" tests/fuzz/script_loader_fuzz.cpp \
  tests/fuzz/script_generator.cpp "${script_sources[@]}" "${core_sources[@]}" \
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
