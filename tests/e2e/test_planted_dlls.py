#!/usr/bin/env python3
"""Libraries planted beside the installer under system names are never loaded: the
program takes every library it loads at run time from the system folder."""
import os
import re
import shutil
import struct
import sys

import harness
from harness import check, check_equal
from start_window import BROWSE, INSTALL, click_at

PLANTED = [
    "dbghelp.dll", "shlwapi.dll", "windowscodecs.dll", "gdiplus.dll", "msimg32.dll", "mpr.dll",
    "shell32.dll", "ole32.dll", "oleaut32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
    "comctl32.dll", "comdlg32.dll", "uxtheme.dll", "version.dll", "shfolder.dll", "wshom.ocx",
    "scrrun.dll", "propsys.dll", "dwmapi.dll", "imm32.dll", "winmm.dll", "msvcrt.dll",
]


def planted_libraries_are_not_loaded(args):
    with harness.session(args) as s:
        for name in PLANTED:
            shutil.copy(args.extra["planted"], os.path.join(s.exe_dir, name))
        s.start(winedebug="+pid,+loaddll")
        win = s.wait_window()
        # Browse (the folder picker, then the directory test of its empty answer) ...
        click_at(s, win, BROWSE)
        picker = s.wait_window(title="选择文件夹", timeout=30)
        s.screenshot("folder-picker")
        s.close_window(picker)
        # ... and a whole installation (folder tree, registry, extraction, shortcut, start).
        win = s.wait_window()
        click_at(s, win, INSTALL)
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


# Libraries that Windows always maps from its own folder (KnownDLLs), whatever lies beside
# the program: the only ones that may be imported directly.
KNOWN_DLLS = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "sechost.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "ws2_32.dll", "ntdll.dll",
}


def imported_libraries(path):
    """Names in the PE import table of an executable."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    check(data[pe:pe + 4] == b"PE\0\0", "not a PE file")
    sections_count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    import_rva = struct.unpack_from("<I", data, directories + 8)[0]
    sections = [struct.unpack_from("<8xIIII", data, optional + optional_size + 40 * i)
                for i in range(sections_count)]

    def offset(rva):
        for size, address, raw_size, raw in sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise harness.TestFailure("import table address 0x%x outside every section" % rva)

    names, at = [], offset(import_rva)
    while at + 20 <= len(data):
        name_rva = struct.unpack_from("<12xI", data, at)[0]
        if name_rva == 0:
            break
        start = offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode("ascii").lower())
        at += 20
    return names


def imports_only_known_system_libraries(args):
    names = imported_libraries(args.exe)
    check("kernel32.dll" in names, "import table not read: %r" % names)
    check_equal(sorted(set(names) - KNOWN_DLLS), [], "directly imported libraries outside KnownDLLs")


CASES = {f.__name__: f for f in (planted_libraries_are_not_loaded,
                                 imports_only_known_system_libraries)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
