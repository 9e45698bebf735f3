# Shared by the build, run and test scripts: which build can run here, Wine and display set-up.
# shellcheck shell=bash

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LC_ALL=zh_CN.UTF-8   # Wine takes its ANSI code page (936) from the locale

# True when this machine runs 32-bit x86 code natively. Some virtual machines
# (PVM guests, for one) have no 32-bit code segment, so wine32 cannot start there;
# an emulator registered for i386 ELF files would make the check lie, so it fails then too.
can_run_i386() {
  [ -x /lib/ld-linux.so.2 ] || return 1
  if grep -qs 'magic 7f454c460101' /proc/sys/fs/binfmt_misc/* 2>/dev/null; then return 1; fi
  /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

# The test build that this machine can execute: the shipped 32-bit one where possible.
test_arch() {
  if [ -n "${VORREL_TEST_ARCH:-}" ]; then echo "$VORREL_TEST_ARCH"; return; fi
  if can_run_i386; then echo i686; else echo x86_64; fi
}

wine_loader() { # arch
  if [ "$1" = i686 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# Makes (once) a Wine prefix for the architecture; later calls reuse it.
ensure_prefix() { # arch dir
  local arch=$1 dir=$2
  [ -f "$dir/.ready" ] && return 0
  mkdir -p "$(dirname "$dir")"
  (
    flock 9
    [ -f "$dir/.ready" ] && exit 0
    rm -rf "$dir"
    local winearch=win64; [ "$arch" = i686 ] && winearch=win32
    WINEPREFIX=$dir WINEARCH=$winearch WINEDEBUG=-all "$(wine_loader "$arch")" wineboot -i >/dev/null 2>&1
    WINEPREFIX=$dir /usr/lib/wine/wineserver -w
    # Wine links the user's shell folders (Desktop, Documents ...) to $HOME; these prefixes
    # are private, so make them real folders and keep shortcuts out of the home folder.
    local link
    for link in "$dir"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
    done
    touch "$dir/.ready"
  ) 9>"$dir.lock"
}

# Starts a private X server and exports DISPLAY; it stops when the calling shell exits. The
# server takes a free display number itself and reports it (-displayfd), so scripts starting
# at the same time never pick the same one.
start_xvfb() {
  local dir number="" pid
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  pid=$!
  read -r -t 20 number <"$dir/display" || true
  rm -rf "$dir"
  if [[ ! $number =~ ^[0-9]+$ ]] || ! kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$number"
  trap "kill $pid 2>/dev/null" EXIT
}
