#!/usr/bin/env python3
"""Draws the installer's own window skin images into resources/images/.

Button skins are 30x30 palette PNGs (index 0 transparent); the icon is a
100x100 32-bpp image stored PNG-in-ICO. Standard library only.
"""

import os
import struct
import sys
import zlib

SIZE = 30


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def palette_png(width, height, palette, alphas, rows):
    """rows: list of lists of palette indices."""
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + _chunk(b"tRNS", bytes(alphas))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def rgba_png(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in r) for r in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


# Palette: 0 transparent, 1 background (state colour), 2 glyph.
STATES = {
    "normal": None,
    "hover": (0x3A, 0x7B, 0xD5),
    "pressed": (0x1F, 0x4E, 0x9A),
}
CLOSE_BG = {"hover": (0xE8, 0x11, 0x23), "pressed": (0xA0, 0x0C, 0x18)}
GLYPH_NORMAL = (0xFF, 0xFF, 0xFF)


def button(kind, state):
    bg = CLOSE_BG.get(state) if kind == "close" else STATES[state]
    rows = [[1 if bg else 0] * SIZE for _ in range(SIZE)]
    if kind == "minimize":
        for y in (15, 16):
            for x in range(9, 21):
                rows[y][x] = 2
    else:
        for i in range(9, 21):
            for d in (0, 1):
                if i + d < 21:
                    rows[i][i + d] = 2
                    rows[i][SIZE - 1 - i - d] = 2
    palette = [(0, 0, 0), bg or (0, 0, 0), GLYPH_NORMAL]
    alphas = [0, 255 if bg else 0, 255]
    return palette_png(SIZE, SIZE, palette, alphas, rows)


def logo():
    """A rounded blue square with a white downward arrow into a tray."""
    n = 100
    px = []
    for y in range(n):
        row = []
        for x in range(n):
            # Rounded square, radius 18, anti-aliasing by distance.
            r = 18.0
            cx = min(max(x + 0.5, 4 + r), n - 4 - r)
            cy = min(max(y + 0.5, 4 + r), n - 4 - r)
            dist = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            cover = max(0.0, min(1.0, r - dist + 0.5))
            if cover <= 0:
                row.append((0, 0, 0, 0))
                continue
            t = y / n
            col = (int(0x2F + 0x20 * t), int(0x80 - 0x30 * t), int(0xED - 0x40 * t))
            white = ((40 <= x < 60 and 18 <= y < 50)
                     or (y >= 50 and y < 70 and abs(x - 49.5) < 70 - y)
                     or (22 <= x < 78 and 74 <= y < 82))
            if white:
                col = (255, 255, 255)
            row.append(col + (int(255 * cover),))
        px.append(row)
    return rgba_png(n, n, px)


def ico(png, width, height):
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    return header + entry + png


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "images")
    os.makedirs(out, exist_ok=True)
    for kind in ("minimize", "close"):
        for state in ("normal", "hover", "pressed"):
            with open(os.path.join(out, "%s-%s.png" % (kind, state)), "wb") as f:
                f.write(button(kind, state))
    with open(os.path.join(out, "window.ico"), "wb") as f:
        f.write(ico(logo(), 100, 100))


if __name__ == "__main__":
    main()
