#!/usr/bin/env bash
# Builds the fuzz targets (preset native-fuzz: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 5), starting from the seeds the build writes
# and the corpus earlier runs grew. Fails on the first finding; the input that caused it is
# saved as build/native-fuzz/findings/<target>-crash-<hash> (replay: give that file to the
# target program). scripts/test.sh runs it short; a longer run: scripts/fuzz.sh 600
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(form_description class_data archive entry_names text_commands)

cmake --preset native-fuzz >/dev/null
cmake --build --preset native-fuzz
build=build/native-fuzz
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  program=$build/tests/fuzz/fuzz_$target
  [ -x "$program" ] || { echo "fuzz.sh: no target $target" >&2; exit 1; }
  corpus=$build/fuzz-corpus/$target
  mkdir -p "$corpus"
  log=$build/findings/$target.log
  echo "fuzzing $target for ${seconds}s"
  if ! "$program" "$corpus" "$build/fuzz-seeds/$target" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: $target found a fault (log: $log)" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$log" | sed "s/^/  $target: /"
done
