#!/usr/bin/env bash
# Prints an installer's size, its embedded payload's size and the stub (file minus payload),
# then its section sizes. Builds nothing. Usage: stub-size.sh EXE [MAX_STUB_BYTES]
# With MAX_STUB_BYTES, exits 1 when the stub is larger.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: stub-size.sh EXE [MAX_STUB_BYTES]}
max=${2:-}
status=0
python3 "$here/../tools/pe_stub_size.py" "$exe" ${max:+--max "$max"} || status=$?
for tool in i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump objdump; do
  command -v "$tool" >/dev/null || continue
  headers=$("$tool" -h "$exe" 2>/dev/null) || continue
  echo "sections (bytes):"
  while read -r idx name size _; do
    if [[ $idx =~ ^[0-9]+$ ]]; then printf '  %-9s %8d\n' "$name" "$((16#$size))"; fi
  done <<<"$headers"
  break
done
exit "$status"
