#!/usr/bin/env python3
"""Prints a PE file's size, the size of its embedded payload (RCDATA "PAYLOAD") and the
stub size: the file size minus the payload's data size.

Usage: pe_stub_size.py EXE [--max BYTES]
With --max, exits 1 when the stub is larger than BYTES.
"""
import argparse
import struct
import sys

RT_RCDATA = 10
PAYLOAD_NAME = "PAYLOAD"


class PeError(Exception):
    pass


def _unpack(fmt, data, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise PeError(f"truncated structure at 0x{offset:x}")
    return struct.unpack_from(fmt, data, offset)


def _sections(data):
    (pe,) = _unpack("<I", data, 0x3C)
    if _unpack("<4s", data, pe)[0] != b"PE\0\0":
        raise PeError("no PE signature")
    _machine, count, _, _, _, opt_size, _ = _unpack("<HHIIIHH", data, pe + 4)
    opt = pe + 24
    (magic,) = _unpack("<H", data, opt)
    if magic == 0x10B:
        dirs = opt + 96
    elif magic == 0x20B:
        dirs = opt + 112
    else:
        raise PeError(f"unknown optional header magic 0x{magic:x}")
    (dir_count,) = _unpack("<I", data, dirs - 4)
    rsrc_rva = 0
    if dir_count > 2:
        rsrc_rva, _ = _unpack("<II", data, dirs + 2 * 8)
    sections = []
    table = opt + opt_size
    for i in range(count):
        name, vsize, rva, raw_size, raw_ptr = _unpack("<8sIIII", data, table + 40 * i)
        sections.append((name.rstrip(b"\0").decode("ascii", "replace"), vsize, rva, raw_size, raw_ptr))
    return sections, rsrc_rva


def _rva_to_offset(sections, rva):
    for _, vsize, start, raw_size, raw_ptr in sections:
        if start <= rva < start + max(vsize, raw_size):
            return raw_ptr + (rva - start)
    raise PeError(f"RVA 0x{rva:x} is in no section")


def payload_size(data):
    """Total data size of the RCDATA resources named PAYLOAD (all languages)."""
    sections, rsrc_rva = _sections(data)
    if rsrc_rva == 0:
        return 0
    base = _rva_to_offset(sections, rsrc_rva)

    def entries(directory):
        _, _, _, _, named, ids = _unpack("<IIHHHH", data, base + directory)
        for i in range(named + ids):
            name, target = _unpack("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    def name_of(name):
        if not name & 0x80000000:
            return name
        offset = base + (name & 0x7FFFFFFF)
        (length,) = _unpack("<H", data, offset)
        raw = data[offset + 2: offset + 2 + 2 * length]
        return raw.decode("utf-16-le", "replace")

    def leaves(target, depth=0):
        if depth > 3:
            raise PeError("resource tree too deep")
        if target & 0x80000000:
            for _, sub in entries(target & 0x7FFFFFFF):
                yield from leaves(sub, depth + 1)
        else:
            _rva, size, _, _ = _unpack("<IIII", data, base + target)
            yield size

    total = 0
    for type_id, type_target in entries(0):
        if type_id != RT_RCDATA or not type_target & 0x80000000:
            continue
        for name, name_target in entries(type_target & 0x7FFFFFFF):
            if name_of(name) == PAYLOAD_NAME:
                total += sum(leaves(name_target))
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--max", type=int, help="fail when the stub exceeds this many bytes")
    args = parser.parse_args()
    try:
        with open(args.exe, "rb") as f:
            data = f.read()
    except OSError as e:
        print(f"{args.exe}: {e.strerror}", file=sys.stderr)
        return 2
    try:
        payload = payload_size(data)
    except PeError as e:
        print(f"{args.exe}: not a readable PE file: {e}", file=sys.stderr)
        return 2
    stub = len(data) - payload
    print(f"file    {len(data):>10} bytes")
    print(f"payload {payload:>10} bytes" + ("" if payload else " (no PAYLOAD resource)"))
    print(f"stub    {stub:>10} bytes ({stub / 1024:.1f} KB)")
    if args.max is not None and stub > args.max:
        print(f"stub is over the limit of {args.max} bytes", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
