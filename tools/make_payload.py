#!/usr/bin/env python3
"""Builds the sample product archive (payload.zip) and the block file embedded in the installer.

The archive is deterministic: fixed entry order, timestamps, attributes and compression level;
its filler comes from a seeded generator. Entry order, sizes and kinds are what the installer
expects of its payload: 25 entries, 22 deflated files and 3 stored folder entries whose
external attributes carry both the DOS (0x10) and the Unix (0x40000000) directory bits.

  make_payload.py --vorrel Vorrel.exe --uninstall Uninstall.exe --zip payload.zip --block payload.blk
  make_payload.py --block-from publisher.zip --block payload.blk

Block file: u32 1, u32 length (little-endian), then the archive's bytes.
"""

import argparse
import random
import struct
import sys
import zipfile
import zlib

DATE_TIME = (2024, 5, 1, 12, 0, 0)
LEVEL = 6
FOLDER_ATTRIBUTES = (0o040755 << 16) | 0x10  # Unix S_IFDIR|0755 (has 0x40000000) + DOS directory
FILE_ATTRIBUTES = (0o100644 << 16) | 0x20    # Unix S_IFREG|0644 + DOS archive
RANDOM_SHARE = 0.58  # share of incompressible filler: ~14.7 MB unpacked -> ~8.6 MB packed

# (name, kind, size). kind: "folder", "empty", "vorrel", "uninstall", "dll", "png", "ico", "data".
ENTRIES = [
    ("config.ini", "empty", 0),
    ("Uninstall.exe", "uninstall", 1_007_616),
    ("PelloraCore.dll", "dll", 757_760),
    ("PelloraNet.dll", "dll", 28_672),
    ("Vorrel.exe", "vorrel", 4_853_760),
    ("Help/", "folder", 0),
    ("Help/start.png", "png", 48_231),
    ("Help/install.png", "png", 49_517),
    ("Help/settings.png", "png", 50_644),
    ("Help/about.png", "png", 51_826),
    ("UI/", "folder", 0),
    ("UI/background.png", "png", 412_355),
    ("UI/button.png", "png", 98_467),
    ("UI/button_hover.png", "png", 121_884),
    ("UI/frame.png", "png", 150_225),
    ("UI/logo.png", "png", 187_342),
    ("UI/progress.png", "png", 203_996),
    ("UI/ICO.ico", "ico", 67_646),
    ("UI/strings.dat", "data", 1_364),
    ("UI/layout.dat", "data", 251_730),
    ("UI/theme.dat", "data", 298_114),
    ("UI/fonts.dat", "data", 356_208),
    ("UI/resources.pak", "data", 5_625_120),
    ("UI/cache.dat", "data", None),  # whatever makes the unpacked total come out right
    ("Logs/", "folder", 0),
]
UNPACKED_TOTAL = 14_716_095


def filler(rng, size):
    """Incompressible stretches mixed with compressible runs, RANDOM_SHARE of it random."""
    out = bytearray()
    phrase = b"Vorrel product data / Pellora / Trennick. "
    while len(out) < size:
        stretch = rng.randrange(2048, 16384)
        random_part = int(stretch * RANDOM_SHARE)
        out += rng.randbytes(random_part)
        run = stretch - random_part
        out += (phrase * (run // len(phrase) + 1))[:run]
    return bytes(out[:size])


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(rng, size, width=64, height=64):
    """A real RGB image, padded to `size` with a private ancillary chunk before IEND."""
    seed = rng.randrange(256)
    rows = b"".join(
        b"\x00" + bytes(((x * 4 + seed) & 0xFF, (y * 4) & 0xFF, (x + y + seed) & 0xFF)[c]
                        for x in range(width) for c in range(3))
        for y in range(height))
    head = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    body = png_chunk(b"IDAT", zlib.compress(rows, 9))
    tail = png_chunk(b"IEND", b"")
    pad = size - len(head) - len(body) - len(tail) - 12
    if pad < 0:
        raise SystemExit(f"make_payload: {size} bytes is too small for a PNG")
    return head + body + png_chunk(b"vpAd", filler(rng, pad)) + tail


def ico(rng, size):
    """An icon file holding one PNG image (the form Windows Vista and later read)."""
    image = png(rng, size - 6 - 16)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 64, 64, 0, 0, 1, 32, len(image), 22) + image


def padded_program(path, size, rng):
    """The program with filler appended after its image (an overlay), so it still runs."""
    with open(path, "rb") as f:
        image = f.read()
    if len(image) > size:
        raise SystemExit(f"make_payload: {path} is larger than {size} bytes")
    return image + filler(rng, size - len(image))


def contents(kind, size, rng, args):
    if kind == "empty":
        return b""
    if kind == "vorrel":
        return padded_program(args.vorrel, size, rng)
    if kind == "uninstall":
        return padded_program(args.uninstall, size, rng)
    if kind == "png":
        return png(rng, size)
    if kind == "ico":
        return ico(rng, size)
    if kind == "dll":
        return b"MZ" + filler(rng, size - 2)
    return filler(rng, size)


def build_archive(args):
    known = sum(size for _, _, size in ENTRIES if size)
    rng = random.Random(20240501)
    with zipfile.ZipFile(args.zip, "w") as archive:
        for name, kind, size in ENTRIES:
            info = zipfile.ZipInfo(name, DATE_TIME)
            info.create_system = 3
            if kind == "folder":
                info.compress_type = zipfile.ZIP_STORED
                info.external_attr = FOLDER_ATTRIBUTES
                archive.writestr(info, b"")
                continue
            if size is None:
                size = UNPACKED_TOTAL - known
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = FILE_ATTRIBUTES
            archive.writestr(info, contents(kind, size, rng, args), compresslevel=LEVEL)


def write_block(archive_path, block_path):
    with open(archive_path, "rb") as f:
        data = f.read()
    if len(data) >= 1 << 32:
        raise SystemExit("make_payload: the archive does not fit a 32-bit length")
    with open(block_path, "wb") as f:
        f.write(struct.pack("<II", 1, len(data)))
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorrel", help="the product's program (Vorrel.exe)")
    parser.add_argument("--uninstall", help="the product's uninstaller (Uninstall.exe)")
    parser.add_argument("--zip", help="where to write the sample archive")
    parser.add_argument("--block-from", help="make the block from this archive instead")
    parser.add_argument("--block", required=True, help="where to write the block file")
    args = parser.parse_args()
    if args.block_from:
        write_block(args.block_from, args.block)
        return 0
    if not (args.vorrel and args.uninstall and args.zip):
        parser.error("--vorrel, --uninstall and --zip are needed to build the sample archive")
    build_archive(args)
    write_block(args.zip, args.block)
    return 0


if __name__ == "__main__":
    sys.exit(main())
