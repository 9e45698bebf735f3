#!/usr/bin/env bash
# Benchmark, not a test: a whole installation under Wine, launch to exit, of the Vorrel
# installer and of an NSIS installer (built here with makensis) of the same payload files.
# Needs a build with VORREL_TESTS=ON, makensis (package nsis), Xvfb and xdotool.
#   scripts/bench-install.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=${1:-$repo_root/build/test-$(test_arch)}
runs=${2:-3}
cmake --build "$build" --target VorrelSetup e2e_probe vorrel_payload >/dev/null
exe=$build/installer/VorrelSetup.exe
probe=$build/tests/e2e/e2e_probe.exe
archive=$build/resources/payload.zip
[ -f "$archive" ] || { echo "bench-install: no archive at $archive" >&2; exit 1; }
command -v makensis >/dev/null || { echo "bench-install: makensis missing (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$archive" "$work/payload"
# The NSIS stub matches the installer under test, so both run under the same Wine.
target=x86-unicode
[ "$(test_arch)" = x86_64 ] && target=amd64-unicode
makensis -V2 -DPAYLOAD_DIR="$work/payload" -DOUT_FILE="$work/VorrelNsis.exe" -DTARGET=$target \
  "$repo_root/tests/bench/payload-installer.nsi" >/dev/null

python3 "$repo_root/tests/bench/bench_install.py" --exe "$exe" --nsis "$work/VorrelNsis.exe" \
  --probe "$probe" --payload "$archive" --runs "$runs" \
  --wine-home "${VORREL_WINE_HOME:-$HOME/.cache/vorrel}"
