#!/usr/bin/env bash
# The main job: installs what is missing, builds the library (build/plain, the tree of the test
# command), builds the English images from the system's word list and unigram counts and the
# pinyin images from the system's rime data into build/demo/, compiles the demo's Java host and
# types "hello wrld thnks", then the pinyin "nihao zhongguo women", through the natives.
# Build output goes to build/demo/*.log and is shown only when a step fails. KV_JOBS sets the
# build jobs (the number of processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/demo
mkdir -p "$out"
jobs=${KV_JOBS:-$(nproc)}

# Runs a step quietly into its log; on failure shows the log's end and stops.
step() {
  local name=$1; shift
  echo "== $name"
  if ! "$@" >"$out/$name.log" 2>&1; then
    tail -n 40 "$out/$name.log" >&2
    echo "run_demo: step '$name' failed (log: $out/$name.log)" >&2
    exit 1
  fi
}

step install bash scripts/install_deps.sh
step fetch-lua bash scripts/fetch_lua.sh
step configure cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
step build cmake --build build/plain -j "$jobs" --target marovia build_western_dictionary build_pinyin_dictionary

rm -rf "$out/english" "$out/pinyin" "$out/classes"
step images build/plain/tools/build_western_dictionary \
  --words /usr/share/dict/american-english-large --counts /usr/share/presage/database_en.db \
  --language en --out "$out/english"
step pinyin-images build/plain/tools/build_pinyin_dictionary --out "$out/pinyin"

# The JDK the library was built against.
java_home=$(sed -n 's/^KV_JAVA_HOME:PATH=//p' build/plain/CMakeCache.txt)
mapfile -t sources < <(find demo/java -name '*.java' | sort)
step javac "$java_home/bin/javac" -Xlint:all -Werror -encoding UTF-8 -d "$out/classes" "${sources[@]}"

lib_dir=$(dirname "$(find build/plain -name libmarovia.so -print -quit)")
echo
"$java_home/bin/java" -Djava.library.path="$lib_dir" \
  -cp "$out/classes" kvdemo.EnglishDemo demo demo/english "$out/english"
echo
"$java_home/bin/java" -Djava.library.path="$lib_dir" \
  -cp "$out/classes" kvdemo.PinyinDemo demo demo/english demo/pinyin "$out/pinyin"
