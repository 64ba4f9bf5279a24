#!/usr/bin/env bash
# Copies Lua's sources (Debian's src/ directory) into a build directory the way we compile them:
# our luaconf.h in place of theirs (theirs kept as luaconf_base.h and included by ours), our patch
# third_party/lua/lua_hardening.patch applied. A file whose text did not change keeps its time
# stamp, so running this again rebuilds nothing.
# Usage: prepare_lua.sh SOURCE_DIR DEST_DIR MULTIARCH
set -euo pipefail

src=$1
dest=$2
multiarch=$3
ours="$(cd "$(dirname "$0")/.." && pwd)/third_party/lua"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

for f in "$src"/*.c "$src"/*.h; do
  case "$(basename "$f")" in
    lua.c | luac.c | print.c | luaconf.h) ;;
    *) cp "$f" "$stage/" ;;
  esac
done
cp "$src/luaconf.h" "$stage/luaconf_base.h"
cp "$ours/luaconf.h" "$stage/luaconf.h"
# Debian's luaconf names its architecture directory in the default C module path.
printf '#define DEB_HOST_MULTIARCH "%s"\n' "$multiarch" >"$stage/lua5.1-deb-multiarch.h"
if ! patch -p2 -s -f --no-backup-if-mismatch -r - -d "$stage" -i "$ours/lua_hardening.patch"; then
  echo "prepare_lua: lua_hardening.patch does not apply; the Lua source has changed" >&2
  exit 1
fi

mkdir -p "$dest"
for f in "$stage"/*; do
  cmp -s "$f" "$dest/$(basename "$f")" || cp "$f" "$dest/"
done
