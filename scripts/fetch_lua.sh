#!/usr/bin/env bash
# Fetches Debian's lua5.1 source package into third_party/lua/source/ (git-ignored).
# Does nothing when the source is already there. Talks to no server but Debian's archive.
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

has_deb_src() {
  grep -Eqs '^[[:space:]]*Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources && return 0
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}

if ! has_deb_src; then
  $SUDO tee /etc/apt/sources.list.d/kv-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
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
