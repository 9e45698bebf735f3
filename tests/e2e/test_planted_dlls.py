#!/usr/bin/env python3
"""Libraries planted beside the installer under system names are never loaded: the
program takes every library it loads at run time from the system folder."""
import os
import re
import shutil
import sys

import harness
from harness import check, check_equal

PLANTED = [
    "dbghelp.dll", "shlwapi.dll", "windowscodecs.dll", "gdiplus.dll", "msimg32.dll", "mpr.dll",
    "shell32.dll", "ole32.dll", "oleaut32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
    "comctl32.dll", "comdlg32.dll", "uxtheme.dll", "version.dll", "shfolder.dll", "wshom.ocx",
    "scrrun.dll", "propsys.dll", "dwmapi.dll", "imm32.dll", "winmm.dll", "msvcrt.dll",
]
BROWSE = (380, 32, 40, 26)
INSTALL = (160, 64, 96, 32)


def click_record_rect(s, win, rect):
    left, top, width, height = rect
    x = win.client[0] + left + width // 2
    y = min(win.client[1] + top + height // 2, win.client[3] - 3)
    s.click(x, y)


def planted_libraries_are_not_loaded(args):
    with harness.session(args) as s:
        for name in PLANTED:
            shutil.copy(args.extra["planted"], os.path.join(s.exe_dir, name))
        s.start(winedebug="+pid,+loaddll")
        win = s.wait_window()
        # Browse (the folder picker, then the directory test of its empty answer) ...
        click_record_rect(s, win, BROWSE)
        picker = s.wait_window(title="选择文件夹", timeout=30)
        s.screenshot("folder-picker")
        s.close_window(picker)
        # ... and a whole installation (folder tree, registry, extraction, shortcut, start).
        win = s.wait_window()
        click_record_rect(s, win, INSTALL)
        check_equal(s.wait_exit(timeout=180), 0, "exit code of the installation")

        markers = sorted(f for f in os.listdir(s.exe_dir) if f.startswith("planted-"))
        check_equal(markers, [], "planted libraries that ran")
        with open(s.log_path, encoding="utf-8", errors="replace") as f:
            log = f.read()
        folder = s.windows_path(s.exe_dir).lower().rstrip("\\") + "\\"
        exe = os.path.basename(s.exe).lower()
        # Wine reports its own copy of a system library under the name that was searched for
        # ("builtin"); only a "native" load from the folder ran the planted file.
        # Other processes of the prefix (Wine's services, the started product) log here too;
        # only the installer's process counts.
        loads = [(pid, path.replace("\\\\", "\\").lower(), kind) for pid, path, kind in
                 re.findall(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\S+ Loaded L"([^"]+)" at \S+: (\w+)',
                            log, re.M)]
        installer = {pid for pid, path, _ in loads if path == folder + exe}
        check(installer, "the installer's own load is not in the log")
        planted_loads = [path for pid, path, kind in loads
                         if pid in installer and path.startswith(folder) and kind != "builtin"
                         and path != folder + exe]
        check_equal(planted_loads, [], "libraries loaded from the installer's folder")


CASES = {f.__name__: f for f in (planted_libraries_are_not_loaded,)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
