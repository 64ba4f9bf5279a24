#!/usr/bin/env bash
# The pinyin keystroke benchmark beside the reference: types the benchmark's pinyin words letter
# by letter through the natives (run_typing_keys.sh zh), then the same words through a rime
# session on the luna pinyin schema (bench/chinese/rime_pinyin_keys). The reference's library
# (librime-dev) is installed here when missing; it is for this comparison only. With
# KV_CALLGRIND_WORDS=N both sides also run under callgrind (output in build/bench-pinyin/).
set -euo pipefail
cd "$(dirname "$0")/.."

words_file=${KV_BENCH_WORDS:-/work/shared/bench/pinyin-words.txt}
word_count=${KV_WORD_COUNT:-1000}
out=build/bench-pinyin

bash bench/run_typing_keys.sh zh

for p in librime-dev rime-data-luna-pinyin; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "$p" \
      >"$out/install-$p.log" 2>&1 || { tail -n 20 "$out/install-$p.log" >&2; exit 1; }
  fi
done
# The configure finds the library now installed.
cmake -S . -B build/plain >"$out/configure.log" 2>&1 || { tail -n 20 "$out/configure.log" >&2; exit 1; }
cmake --build build/plain -j "${KV_JOBS:-$(nproc)}" --target rime_pinyin_keys >"$out/build.log" 2>&1 ||
  { tail -n 20 "$out/build.log" >&2; exit 1; }

# Each run starts from an empty user folder, as the natives' run starts from an empty user image.
echo "== reference timing ($word_count words)"
rm -rf "$out/rime-user"
build/plain/bench/chinese/rime_pinyin_keys "$words_file" "$word_count" "$out/rime-user"

if [[ -n ${KV_CALLGRIND_WORDS:-} ]]; then
  echo "== reference callgrind ($KV_CALLGRIND_WORDS words)"
  rm -rf "$out/rime-user" "$out/callgrind-rime"; mkdir -p "$out/callgrind-rime"
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind-rime/out" \
    --toggle-collect='*type_key*' \
    build/plain/bench/chinese/rime_pinyin_keys "$words_file" "$KV_CALLGRIND_WORDS" "$out/rime-user" \
    >"$out/callgrind-rime.log" 2>&1 || { tail -n 20 "$out/callgrind-rime.log" >&2; exit 1; }
  keys=$(sed -n 's/^words [0-9]*, keys \([0-9]*\)$/\1/p' "$out/callgrind-rime.log")
  python3 bench/callgrind_shares.py "$keys" "$out/callgrind-rime/out"
fi
