#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the portable library natively (unit
# tests, short fuzz runs), then unit and end-to-end tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
. scripts/common.sh
arch=$(test_arch)
preset=test-$arch
if [ "$arch" = x86_64 ]; then
  echo "test build: x86_64 (this machine cannot run 32-bit code; same sources, 64-bit Wine)"
else
  echo "test build: i686 (the shipped architecture)"
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# The release build is what ships; build it too so a size or link regression fails here.
cmake --preset release >/dev/null
cmake --build --preset release
# The portable library on this machine: its unit tests under the address and undefined-behaviour
# sanitizers, then each fuzz target for a few seconds. Any finding fails the run.
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan
ctest --preset native-asan
scripts/fuzz.sh 5
# The unit tests share this prefix; each end-to-end test copies it and has its own display.
export VORREL_WINE_HOME=$PWD/build/$preset/wine
ensure_prefix "$arch" "$VORREL_WINE_HOME/prefix-$arch"
start_xvfb
ctest --preset "$preset" -j "$(nproc)"
