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
objdump=
for tool in i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump objdump; do
  if command -v "$tool" >/dev/null; then objdump=$tool; break; fi
done
if [ -n "$objdump" ]; then
  echo "sections (bytes):"
  "$objdump" -h "$exe" | while read -r idx name size _; do
    if [[ $idx =~ ^[0-9]+$ ]]; then printf '  %-9s %8d\n' "$name" "$((16#$size))"; fi
  done
fi
exit "$status"
