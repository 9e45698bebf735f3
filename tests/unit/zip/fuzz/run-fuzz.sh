#!/usr/bin/env bash
# Builds the ZIP component's native mutation driver with the address and undefined-behaviour
# sanitizers and runs it (not part of the test suite).
#   tests/unit/zip/fuzz/run-fuzz.sh [ITERATIONS] [SEED] [ARCHIVE...]
# Failing inputs are saved in the current folder as zip-fuzz-failure-<n>.zip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
minizip=${MINIZIP_DIR:-/usr/src/zlib-minizip}
out=${ZIP_FUZZ_BUILD:-$root/build/zip-fuzz}
mkdir -p "$out"
flags=(-O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
gcc "${flags[@]}" -w -DNOCRYPT -DNOUNCRYPT -I"$minizip" -c "$minizip/unzip.c" -o "$out/unzip.o"
gcc "${flags[@]}" -w -I"$minizip" -c "$minizip/ioapi.c" -o "$out/ioapi.o"
g++ "${flags[@]}" -std=c++20 -Wall -Wextra -I"$root" -I"$minizip" \
  "$root/zip/ArchiveLayout.cpp" "$root/zip/EntryNames.cpp" "$root/zip/MemoryArchive.cpp" "$here/ZipFuzz.cpp" \
  "$out/unzip.o" "$out/ioapi.o" -lz -o "$out/zip_fuzz"
"$out/zip_fuzz" "${1:-200000}" "${2:-1}" "${@:3}"
