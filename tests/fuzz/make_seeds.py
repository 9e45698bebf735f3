#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs, one folder per target, into --out:

  form_description  the start window's generated description (--form)
  class_data        each record's class data from the start window's source, as the kit
                    encoder writes it
  archive           small archives: stored, deflated and folder entries, GBK and UTF-8
                    names, Zip64 records, data descriptors
  entry_names       names (UTF-16LE) from the archives and a few that must be refused
  text_commands     paths and texts with separators, sought texts and counts
"""

import argparse
import io
import json
import os
import struct
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import kit_class_data  # noqa: E402


class Unseekable(io.RawIOBase):
    """A stream zipfile cannot seek back in, so it writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def archive(entries, force_zip64=False, streamed=False):
    out = Unseekable() if streamed else io.BytesIO()
    limits = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
    if force_zip64:  # Zip64 extra fields in both headers and the Zip64 end record and locator
        zipfile.ZIP64_LIMIT = zipfile.ZIP_FILECOUNT_LIMIT = 0
    try:
        return _write(out, entries, force_zip64, streamed)
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = limits


def _write(out, entries, force_zip64, streamed):
    with zipfile.ZipFile(out, "w") as z:
        for name, data, method in entries:
            if name.endswith("/"):
                z.writestr(zipfile.ZipInfo(name), b"")
                continue
            info = zipfile.ZipInfo(name)
            info.compress_type = method
            with z.open(info, "w", force_zip64=force_zip64) as f:
                f.write(data)
    return bytes(out.data if streamed else out.getvalue())


def _rename(raw, old, new):
    """Rewrites the one entry's name in both headers and fixes the offsets behind them."""
    local_name_len = struct.unpack_from("<H", raw, 26)[0]
    assert raw[30:30 + local_name_len] == old
    delta = len(new) - len(old)
    central = struct.unpack_from("<I", raw, len(raw) - 6)[0]
    local = raw[:26] + struct.pack("<H", len(new)) + raw[28:30] + new + raw[30 + len(old):central]
    rec = raw[central:len(raw) - 22]
    rec = rec[:28] + struct.pack("<H", len(new)) + rec[30:46] + new + rec[46 + len(old):]
    end = raw[len(raw) - 22:]
    end = end[:12] + struct.pack("<II", len(rec), central + delta) + end[20:]
    return local + rec + end


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--form", required=True, help="the generated start-window description")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    with open(args.form, "rb") as f:
        write(os.path.join(args.out, "form_description"), "installer-window.bin", f.read())

    with open(os.path.join(ROOT, "resources/form/InstallerWindow.json"), encoding="utf-8") as f:
        source = json.load(f)

    def read_file(path):
        with open(os.path.join(ROOT, path), "rb") as f:
            return f.read()

    for window in source["windows"]:
        for number, record in enumerate(window["records"]):
            if "class_data" in record:
                write(os.path.join(args.out, "class_data"), "record-%d.bin" % number,
                      kit_class_data.encode(record["class_data"], read_file))

    text = b"Vorrel fuzz seed text, repeated. " * 8
    archives = {
        "plain.zip": archive([("a.txt", b"data a", zipfile.ZIP_STORED), ("dir/", b"", 0),
                              ("dir/b.bin", text, zipfile.ZIP_DEFLATED)]),
        "utf8-names.zip": archive([("安装/说明.txt", text, zipfile.ZIP_DEFLATED), ("Help/", b"", 0)]),
        "zip64.zip": archive([("big", text, zipfile.ZIP_DEFLATED), ("d/e", b"e", zipfile.ZIP_STORED)],
                             force_zip64=True),
        "zip64-descriptors.zip": archive([("big", text, zipfile.ZIP_DEFLATED), ("d/", b"", 0)],
                                         force_zip64=True, streamed=True),
        "descriptors.zip": archive([("x", text, zipfile.ZIP_DEFLATED), ("y", b"why", zipfile.ZIP_STORED)],
                                   streamed=True),
        "gbk-name.zip": _rename(archive([("x", b"data", zipfile.ZIP_STORED)]), b"x", "安装.txt".encode("gbk")),
        "empty.zip": archive([]),
    }
    for name, data in archives.items():
        write(os.path.join(args.out, "archive"), name, data)

    names = ["Vorrel.exe", "Help/", "a/b/c.txt", "安装\\说明.txt", "../evil", "sub/../../x", "C:x", "/x",
             "nul.txt", "COM1 .log", "Aux.", "a/ .. /b", "...\\x", "a<b", "乗\\x"]
    for number, name in enumerate(names):
        write(os.path.join(args.out, "entry_names"), "name-%d" % number, name.encode("utf-16-le"))

    def text_input(switches, number, text, other):
        return bytes([switches]) + struct.pack("<i", number) + text + b"\0" + other

    texts = [
        (2, 0, b"D:\\Program Files\\Pellora\\", b"\\"),
        (0, 2, "安装\\说明.txt".encode("gbk"), b"."),
        (1, 1, b"Vorrel.LNK", b".lnk"),
        (2, 0, b"My\x95\x5cTool\\x", b"\\"),  # a trail byte 0x5C that is no separator
        (0, 3, b"a,,b,", b","),
        (2, 0, b"a,\x95", b","),  # a lead byte at the end
        (0, -2147483648, "确定,取消".encode("gbk"), b","),
    ]
    for number, (switches, value, text_bytes, other) in enumerate(texts):
        write(os.path.join(args.out, "text_commands"), "text-%d" % number,
              text_input(switches, value, text_bytes, other))


if __name__ == "__main__":
    main()
