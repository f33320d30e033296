#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libsqlitecpp-dev libglm-dev libspdlog-dev
          libfmt-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-dejavu-core xvfb xauth
          libcpp-httplib-dev)
# The window's texts in every script: Latin, Cyrillic, Devanagari, Chinese, Japanese, Korean.
packages+=(fonts-noto-core fonts-noto-cjk)
# The picture generator (scripts/make_pictures.py).
packages+=(python3-pil)
# The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
packages+=(clang libclang-rt-14-dev)
# The story database's template is built from its SQL source by the client.
packages+=(sqlite3)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
