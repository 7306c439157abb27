#!/usr/bin/env python3
"""Makes the layout pieces' pictures, content/textures/*.png: light grey patterns (planks,
bricks, windows, ribs, gravel) that a MeshRenderer's colour tints, so that one picture serves
a red brick house and a white one.

    python3 tools/levels/make_textures.py [CONTENT_FOLDER]

Each picture is 64 x 64, drawn from the same seed every run; run it again after changing it
and commit both.
"""

import os
import random
import struct
import sys
import zlib

SIZE = 64


def png(pixels):
    """PNG bytes of a SIZE x SIZE picture given as rows of (r, g, b) tuples."""
    raw = b"".join(b"\x00" + bytes(v for rgb in row for v in rgb) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def picture(shade):
    """`shade(x, y, rng)` gives a grey level 0-255 for each pixel (y = 0 at the top)."""
    rng = random.Random(SIZE)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            v = max(0, min(255, int(shade(x, y, rng))))
            row.append((v, v, v))
        rows.append(row)
    return rows


def noise(base, spread):
    return lambda x, y, rng: base + rng.uniform(-spread, spread)


def planks(x, y, rng):
    """A crate's side: a frame and boards across."""
    if x < 5 or x > 58 or y < 5 or y > 58:
        return 150 + rng.uniform(-10, 10)
    if abs(x - y) < 3:
        return 165
    return (205 if (y // 11) % 2 else 190) + rng.uniform(-12, 12) - (40 if y % 11 == 0 else 0)


def bricks(x, y, rng):
    row = y // 8
    shift = 8 if row % 2 else 0
    if y % 8 == 0 or (x + shift) % 16 == 0:
        return 235
    return 200 + rng.uniform(-18, 18)


def facade(x, y, rng):
    """A storey of wall 3 m wide with one window in its middle."""
    if 18 <= x <= 46 and 14 <= y <= 42:
        if x in (18, 46) or y in (14, 42) or x == 32 or y == 28:
            return 230
        return 55 + y * 0.6
    return 205 + rng.uniform(-10, 10)


def ribs(x, y, rng):
    """Corrugated metal, as on a container or a shed."""
    return 170 + 60 * ((x % 8) < 4) + rng.uniform(-6, 6)


def roof_tiles(x, y, rng):
    return 150 + 70 * ((y % 10) / 10) + (30 if (x + (y // 10) * 5) % 10 == 0 else 0) + rng.uniform(-8, 8)


def ladder(x, y, rng):
    if x < 8 or x > 55 or y % 16 < 4:
        return 210
    return 40


def sandbags(x, y, rng):
    row = y // 16
    across = (x + (8 if row % 2 else 0)) % 16
    edge = min(across, 16 - across, y % 16, 16 - y % 16)
    return 130 + min(edge, 5) * 18 + rng.uniform(-10, 10)


def slabs(x, y, rng):
    """Paving or concrete slabs with their joints."""
    return 120 if x % 32 == 0 or y % 32 == 0 else 205 + rng.uniform(-14, 14)


PICTURES = {
    "crate": planks,
    "bricks": bricks,
    "facade": facade,
    "ribs": ribs,
    "roof": roof_tiles,
    "ladder": ladder,
    "sandbags": sandbags,
    "slabs": slabs,
    "grass": noise(200, 30),
    "gravel": noise(190, 45),
}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    folder = os.path.join(content, "textures")
    os.makedirs(folder, exist_ok=True)
    for name, shade in PICTURES.items():
        path = os.path.join(folder, name + ".png")
        with open(path, "wb") as f:
            f.write(png(picture(shade)))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
