#!/usr/bin/env python3
"""Writes the demo's sprite sheet, sprites.png: three 16 x 16 cells side by side
(a red ball, a blue ball and a wall brick) in RGBA, transparent around the balls.
The demo cuts it with a CELL image map. Uses only the standard library, so the
same bytes come out everywhere:

    python3 demo/makeSprites.py [output]     (default: sprites.png beside this file)
"""
import os
import struct
import sys
import zlib

CELL = 16
RED = ((220, 50, 50), (140, 20, 20))
BLUE = ((50, 90, 220), (20, 40, 140))
WALL = ((150, 100, 60), (90, 60, 35))


def ball(colours, x, y):
    """A disc of the main colour with a darker rim; transparent outside."""
    fill, rim = colours
    dx, dy = x + 0.5 - CELL / 2, y + 0.5 - CELL / 2
    distance = (dx * dx + dy * dy) ** 0.5
    if distance > CELL / 2 - 0.5:
        return (0, 0, 0, 0)
    return (*(rim if distance > CELL / 2 - 2 else fill), 255)


def wall(x, y):
    """A brick: the main colour inside a one-pixel darker border."""
    fill, rim = WALL
    edge = x in (0, CELL - 1) or y in (0, CELL - 1)
    return (*(rim if edge else fill), 255)


def pixel(x, y):
    cell, cx = divmod(x, CELL)
    if cell == 0:
        return ball(RED, cx, y)
    if cell == 1:
        return ball(BLUE, cx, y)
    return wall(cx, y)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites.png")
    with open(out, "wb") as f:
        f.write(png(3 * CELL, CELL))


if __name__ == "__main__":
    main()
