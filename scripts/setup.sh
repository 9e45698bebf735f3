#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12. Safe to run again.
set -euo pipefail

need_root() { [ "$(id -u)" -eq 0 ] || { echo "setup.sh: run as root" >&2; exit 1; }; }

packages=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  cmake ninja-build make python3 dpkg-dev
  wine wine32:i386 wine64 xvfb xauth xdotool x11-utils imagemagick
  locales fonts-wqy-zenhei
  googletest unzip zip liblnk-utils nsis
  g++ zlib1g-dev clang libclang-rt-14-dev   # the native sanitizer build and the fuzz targets
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_root; dpkg --add-architecture i386; updated=0
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

deb_src=/etc/apt/sources.list.d/bookworm-src.sources
if [ ! -f "$deb_src" ]; then
  need_root
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' > "$deb_src"
fi

if [ ${#missing[@]} -gt 0 ] || [ ! -d /usr/src/zlib-minizip ]; then
  need_root
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine's ANSI code page follows the locale; 936 needs zh_CN generated.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  need_root
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# minizip is not packaged for MinGW: take contrib/minizip from Debian's zlib source.
if [ ! -f /usr/src/zlib-minizip/unzip.c ]; then
  need_root
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get source --download-only -qq zlib >/dev/null)
  orig=$(ls "$tmp"/zlib_*.orig.tar.* | head -n 1)
  mkdir -p "$tmp/x"
  tar -xf "$orig" -C "$tmp/x"
  src=$(dirname "$(find "$tmp/x" -path '*contrib/minizip/unzip.c' | head -n 1)")
  mkdir -p /usr/src/zlib-minizip
  cp "$src"/*.c "$src"/*.h /usr/src/zlib-minizip/
  rm -rf "$tmp"
fi
echo "setup: ready"
