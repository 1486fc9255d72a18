#!/usr/bin/env python3
"""Draws the player's icon, a spotted mushroom on a transparent ground, as an RGBA PNG of SIZE x SIZE.

Run by hand when the icon should change; the PNG files are what the build uses:
    icon_draw.py                 icon.png, the 64 x 64 window icon
    icon_draw.py SIZE OUT.png    one of the menu sizes under icons/ (16, 24, 32, 48, 128, 256)"""

import struct
import sys
import zlib

SUPERSAMPLE = 4

CAP = (196, 38, 48)
CAP_SHADE = (128, 20, 34)
SPOT = (250, 244, 230)
STEM = (236, 222, 190)
STEM_SHADE = (196, 176, 140)
OUTLINE = (40, 18, 24)


def shade(x, y):
    """Colour and coverage of one point of the icon, coordinates 0..1 from the top left."""
    # Cap: the upper half of an ellipse, flattened at its rim.
    cx, cy, rx, ry = 0.5, 0.56, 0.46, 0.44
    dx, dy = (x - cx) / rx, (y - cy) / ry
    in_cap = dx * dx + dy * dy <= 1.0 and y <= cy
    on_cap_edge = in_cap and dx * dx + dy * dy > 0.86
    # Stem: a rounded block under the cap, a little wider at its foot.
    half_width = 0.13 + 0.05 * max(0.0, (y - 0.56) / 0.38)
    in_stem = 0.5 - half_width <= x <= 0.5 + half_width and 0.54 <= y <= 0.94
    stem_edge = in_stem and (abs(x - 0.5) > half_width - 0.03 or y > 0.91)
    if in_cap:
        if on_cap_edge or y > cy - 0.035:
            return OUTLINE
        for sx, sy, sr in ((0.32, 0.36, 0.075), (0.58, 0.24, 0.09), (0.72, 0.44, 0.06), (0.44, 0.48, 0.05)):
            if (x - sx) ** 2 + (y - sy) ** 2 <= sr * sr:
                return SPOT
        return CAP_SHADE if dx > 0.45 else CAP
    if in_stem:
        if stem_edge:
            return OUTLINE
        return STEM_SHADE if x > 0.5 + half_width * 0.35 else STEM
    return None


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    colour = shade((px + (sx + 0.5) / SUPERSAMPLE) / size, (py + (sy + 0.5) / SUPERSAMPLE) / size)
                    if colour:
                        r, g, b, hits = r + colour[0], g + colour[1], b + colour[2], hits + 1
            if hits:
                row += bytes((r // hits, g // hits, b // hits, 255 * hits // (SUPERSAMPLE * SUPERSAMPLE)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main(size, path):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(size), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    if len(sys.argv) == 3:
        main(int(sys.argv[1]), sys.argv[2])
    else:
        main(64, "icon.png")
