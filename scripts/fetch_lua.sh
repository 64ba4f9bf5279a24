#!/usr/bin/env bash
# Fetches Debian's lua5.1 source package into third_party/lua/source/ (git-ignored).
# Does nothing when the source is already there. Without a deb-src entry it adds one, made from
# the machine's own deb entries (sources.list.d/kv-deb-src.sources), and asks only those archives.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=third_party/lua/source
if [ -f "$dest/src/lvm.c" ] && [ -f "$dest/src/luaconf.h" ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

command -v dpkg-source >/dev/null || bash scripts/install_deps.sh

apt_dir=${KV_APT_DIR:-/etc/apt}

has_deb_src() {
  grep -Eqs '^[[:space:]]*Types:.*\bdeb-src\b' "$apt_dir"/sources.list.d/*.sources && return 0
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list
}

# The deb-src twin of every enabled deb entry the machine already has, as deb822 stanzas: the same
# archives, suites, components and keys, so that no archive is named here.
deb_src_entries() {
  local f
  for f in "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '
      /^[[:space:]]*deb[[:space:]]/ {
        sub(/^[[:space:]]*deb[[:space:]]+/, "")
        key = ""
        if ($0 ~ /^\[/) {
          options = substr($0, 2, index($0, "]") - 2)
          $0 = substr($0, index($0, "]") + 1)
          n = split(options, parts, /[[:space:]]+/)
          for (i = 1; i <= n; i++) if (parts[i] ~ /^signed-by=/) key = substr(parts[i], 11)
        }
        if (NF < 2) next
        printf "Types: deb-src\nURIs: %s\nSuites: %s\n", $1, $2
        components = ""
        for (i = 3; i <= NF; i++) components = components (i > 3 ? " " : "") $i
        if (components != "") printf "Components: %s\n", components
        if (key != "") printf "Signed-By: %s\n", key
        printf "\n"
      }' "$f"
  done
  for f in "$apt_dir"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (is_deb && enabled) printf "Types: deb-src\n%s\n\n", kept
        is_deb = 0; enabled = 1; kept = ""; field = ""
      }
      BEGIN { enabled = 1 }
      /^#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]/ { if (field != "") kept = kept "\n" $0; next }
      {
        name = tolower(substr($0, 1, index($0, ":") - 1))
        value = substr($0, index($0, ":") + 1)
        field = ""
        if (name == "types") { if ((" " value " ") ~ /[[:space:]]deb[[:space:]]/) is_deb = 1 }
        else if (name == "enabled") { if (value ~ /no/) enabled = 0 }
        else if (name == "uris" || name == "suites" || name == "components" ||
                 name == "signed-by") {
          kept = kept (kept == "" ? "" : "\n") $0
          field = name
        }
      }
      END { flush() }' "$f"
  done
}

if ! has_deb_src; then
  entries=$(deb_src_entries)
  if [ -z "$entries" ]; then
    echo "fetch_lua: no deb entry in $apt_dir to derive a deb-src entry from" >&2
    exit 1
  fi
  printf '%s\n' "$entries" | $SUDO tee "$apt_dir"/sources.list.d/kv-deb-src.sources >/dev/null
  echo "fetch_lua: added the deb-src twins of the apt sources in $apt_dir/sources.list.d/kv-deb-src.sources"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh deb-src entry has no package list yet; refresh once if the first try can't find it.
if ! (cd "$work" && apt-get source -q lua5.1 </dev/null); then
  $SUDO apt-get update -q </dev/null
  (cd "$work" && apt-get source -q lua5.1 </dev/null)
fi

unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'lua5.1-*' | head -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/src/lvm.c" ]; then
  echo "fetch_lua: unpacked lua5.1 source not found" >&2
  exit 1
fi

rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$unpacked" "$dest"
echo "fetch_lua: Lua source in $dest"
