#!/usr/bin/env bash
# Benchmark, not a test: ExtractArchive (bench_extract under Wine, time measured inside the
# program) against Info-ZIP's unzip on the same archive. Needs a build with VORREL_TESTS=ON.
#   scripts/bench-extract.sh [BUILD_DIR] [ARCHIVE]
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=${1:-$repo_root/build/test-$(test_arch)}
archive=${2:-$build/resources/payload.zip}
cmake --build "$build" --target bench_extract vorrel_payload >/dev/null
bench=$build/tests/bench/bench_extract.exe
[ -f "$archive" ] || { echo "bench-extract: no archive at $archive" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine sees the host's files through drive Z:.
win_path() { echo "Z:${1//\//\\}"; }

runs=3
best_ours=
for _ in $(seq $runs); do
  rm -rf "$work/ours"
  line=$("$repo_root/scripts/wine-run" "$bench" "$(win_path "$archive")" "$(win_path "$work/ours")")
  ms=$(awk '{print $6}' <<<"$line")
  if [ -z "$best_ours" ] || awk -v a="$ms" -v b="$best_ours" 'BEGIN{exit !(a<b)}'; then best_ours=$ms; fi
done

best_unzip=
for _ in $(seq $runs); do
  rm -rf "$work/unzip"
  start=$(date +%s%N)
  unzip -q -o "$archive" -d "$work/unzip"
  ms=$(awk -v n=$(( $(date +%s%N) - start )) 'BEGIN{printf "%.1f", n/1e6}')
  if [ -z "$best_unzip" ] || awk -v a="$ms" -v b="$best_unzip" 'BEGIN{exit !(a<b)}'; then best_unzip=$ms; fi
done

diff -r "$work/ours" "$work/unzip" >/dev/null && same=identical || same=DIFFERENT
echo "archive:        $archive ($(stat -c %s "$archive") bytes)"
echo "$line"
echo "ExtractArchive: ${best_ours} ms (best of $runs, under Wine)"
echo "unzip:          ${best_unzip} ms (best of $runs, native)"
awk -v a="$best_ours" -v b="$best_unzip" 'BEGIN{printf "ratio:          %.2f (ExtractArchive / unzip)\n", a/b}'
echo "extracted trees: $same"
