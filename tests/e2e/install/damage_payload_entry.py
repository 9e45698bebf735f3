#!/usr/bin/env python3
"""Copies a ZIP archive with one byte flipped in the middle of one entry's compressed data;
everything else, the directory included, stays as it was.

  damage_payload_entry.py SOURCE TARGET ENTRY
"""
import struct
import sys
import zipfile


def main():
    source, target, damaged = sys.argv[1:4]
    with open(source, "rb") as f:
        data = bytearray(f.read())
    with zipfile.ZipFile(source) as z:
        info = next((i for i in z.infolist() if i.filename == damaged), None)
    if info is None or info.compress_size < 2:
        sys.exit("%s holds no entry %r with data to damage" % (source, damaged))
    # Local header: 30 fixed bytes, the name length at 26 and the extra field's at 28.
    name_length, extra_length = struct.unpack_from("<HH", data, info.header_offset + 26)
    start = info.header_offset + 30 + name_length + extra_length
    data[start + info.compress_size // 2] ^= 0xFF
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
