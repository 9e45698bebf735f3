#!/usr/bin/env bash
# Shows the built installer under Wine on a private X server and saves its window as
# docs/screenshot.png. Usage: scripts/screenshot.sh [VorrelSetup.exe] [out.png]
set -euo pipefail
. "$(dirname "$0")/common.sh"

arch=$(test_arch)
exe=${1:-$repo_root/build/test-$arch/installer/VorrelSetup.exe}
out=${2:-$repo_root/docs/screenshot.png}
[ -f "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }
for tool in import convert xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (imagemagick, xdotool)" >&2; exit 1; }
done

export WINEPREFIX=${WINEPREFIX:-${VORREL_WINE_HOME:-$HOME/.cache/vorrel}/prefix-$arch}
export WINEDEBUG=${WINEDEBUG:--all}
ensure_prefix "$arch" "$WINEPREFIX"
start_xvfb

"$(wine_loader "$arch")" "$exe" &
app=$!
cleanup() {
  kill "$app" 2>/dev/null || true
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap 'cleanup; kill %1 2>/dev/null || true' EXIT

# The window carries the title as its text; wait until it is mapped and painted.
win=
for _ in $(seq 150); do
  win=$(xdotool search --onlyvisible --name 'Vorrel' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the installer window did not appear" >&2; exit 1; }
sleep 1.5

eval "$(xdotool getwindowgeometry --shell "$win")"
mkdir -p "$(dirname "$out")"
import -window root "$out.full.png"
convert "$out.full.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
rm -f "$out.full.png"
echo "saved $out (${WIDTH}x${HEIGHT} at $X,$Y)"
