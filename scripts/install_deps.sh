#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine; a no-op when all is there.
set -euo pipefail

packages=(g++ clang cmake ninja-build make pkg-config dpkg-dev
          libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
          openjdk-17-jdk-headless
          opencc libopencc-data
          libmarisa-dev wamerican-large
          rime-data-luna-pinyin rime-essay rime-data-stroke
          rime-data-terra-pinyin rime-data-bopomofo
          rime-data-wubi rime-data-cangjie5 rime-data-quick5 hunspell-ko hunspell-hi libhangul-dev
          libpresage-data libsqlite3-dev sqlite3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
