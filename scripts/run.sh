#!/usr/bin/env bash
# Installs what is missing, builds the installer and starts it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
. scripts/common.sh

cmake --preset release >/dev/null
cmake --build --preset release
exe=$PWD/build/release/installer/VorrelSetup.exe
arch=i686
echo "shipped installer (32-bit): $exe"
if ! can_run_i386; then
  echo "This machine cannot run 32-bit x86 code, so Wine cannot start the 32-bit build."
  echo "Running the 64-bit build of the same sources instead (preset test-x86_64)."
  cmake --preset test-x86_64 >/dev/null
  cmake --build --preset test-x86_64 --target VorrelSetup
  exe=$PWD/build/test-x86_64/installer/VorrelSetup.exe
  arch=x86_64
fi

export WINEPREFIX=${VORREL_RUN_PREFIX:-$HOME/.cache/vorrel/run-prefix-$arch}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d"   # no Linux menu entries for the shortcut
ensure_prefix "$arch" "$WINEPREFIX"
# The installer's default folder is on D:; give the prefix one.
if [ ! -e "$WINEPREFIX/dosdevices/d:" ]; then
  mkdir -p "$WINEPREFIX/drive_d"
  ln -s ../drive_d "$WINEPREFIX/dosdevices/d:"
fi
echo "Wine prefix: $WINEPREFIX (drive D: is $WINEPREFIX/drive_d)"

if [ -z "${DISPLAY:-}" ]; then
  start_xvfb
  shot=$PWD/build/run-screenshot.png
  echo "No display: the installer runs on the virtual display $DISPLAY (1024x768)."
  echo "  To see and use it: x11vnc -display $DISPLAY -localhost, then a VNC viewer on localhost:5900"
  echo "  A screenshot is taken after 8 s: $shot"
  echo "  (again at any time: import -display $DISPLAY -window root shot.png)"
  (sleep 8 && import -display "$DISPLAY" -window root "$shot" 2>/dev/null) &
fi

set +e
"$(wine_loader "$arch")" "$exe"
rc=$?
set -e
echo "installer exited with code $rc$([ "$rc" = 255 ] && echo ' (-1: run-time error)')"
if [ -n "${shot:-}" ]; then
  # Our X server goes away with this script: keep it while anything in the prefix runs
  # (the installed program that the installer started, for one).
  echo "waiting for the programs it started to end..."
  /usr/lib/wine/wineserver -w
fi
exit "$rc"
