#!/usr/bin/env python3
"""Writes the demo's sprite sheet, sprites.png: 16 x 16 cells side by side in RGBA,
transparent around the balls. The demo cuts it with a CELL image map:

    0-7    the red ball spinning (a highlight goes round in eight steps)
    8-9    the red ball squashed (mildly, then more)
    10-17  the blue ball spinning
    18-19  the blue ball squashed
    20     a wall brick
    21     a corner brick (a dark triangle in its top-left; flipped for the other corners)
    22-23  water, two frames of waves

It also writes cursor.png beside it, the demo's mouse pointer (an arrow).

Beside it, clouds.png: 64 x 32 soft white clouds on a transparent ground, tiling
seamlessly across, which the demo's scroller slides behind the scene.

Uses only the standard library, so the same bytes come out everywhere:

    python3 demo/makeSprites.py [output]     (default: sprites.png beside this file;
                                             clouds.png goes into the same folder)
"""
import math
import os
import struct
import sys
import zlib

CELL = 16
SPIN_FRAMES = 8
SQUASH_HEIGHTS = (6.75, 6.25)  # vertical outer half-height of the squashed ball
RED = ((220, 50, 50), (140, 20, 20))
BLUE = ((50, 90, 220), (20, 40, 140))
WALL = ((150, 100, 60), (90, 60, 35))
HIGHLIGHT = (255, 255, 255)
OUTER = CELL / 2 - 0.5  # outer half-width of a ball
RIM = 1.5  # rim thickness


def ball(colours, x, y, half_height=OUTER, spot=None):
    """An ellipse (a disc when half_height is OUTER) of the main colour with a darker
    rim, and an optional 2 x 2 highlight at spot; transparent outside."""
    fill, rim = colours
    dx, dy = x + 0.5 - CELL / 2, y + 0.5 - CELL / 2
    if (dx / OUTER) ** 2 + (dy / half_height) ** 2 > 1:
        return (0, 0, 0, 0)
    if spot and x in (spot[0], spot[0] + 1) and y in (spot[1], spot[1] + 1):
        return (*HIGHLIGHT, 255)
    inner = (dx / (OUTER - RIM)) ** 2 + (dy / (half_height - RIM)) ** 2
    return (*(fill if inner <= 1 else rim), 255)


def spin_spot(step):
    """Top-left texel of the highlight of spin step, on a circle of radius 3.5."""
    angle = 2 * math.pi * step / SPIN_FRAMES
    return (int(round(CELL / 2 - 1 + 3.5 * math.cos(angle))), int(round(CELL / 2 - 1 + 3.5 * math.sin(angle))))


def wall(x, y):
    """A brick: the main colour inside a one-pixel darker border."""
    fill, rim = WALL
    edge = x in (0, CELL - 1) or y in (0, CELL - 1)
    return (*(rim if edge else fill), 255)


def ball_cell(colours, index, x, y):
    """Cell index of one ball's ten: spin steps, then squashes."""
    if index < SPIN_FRAMES:
        return ball(colours, x, y, spot=spin_spot(index))
    return ball(colours, x, y, half_height=SQUASH_HEIGHTS[index - SPIN_FRAMES])


def corner(x, y):
    """A brick whose top-left half, above the diagonal, is its border colour."""
    fill, rim = WALL
    return (*(rim if x + y < CELL - 1 else fill), 255)


def water(frame, x, y):
    """Blue with a light wave line, moved by half a cell in the second frame."""
    wave = (y + (x // 4 + frame * 2) % 4) % 8 == 0
    return (120, 180, 255, 255) if wave else (30, 70, 170, 255)


BALL_CELLS = SPIN_FRAMES + len(SQUASH_HEIGHTS)
CELLS = 2 * BALL_CELLS + 4


def pixel(x, y):
    cell, cx = divmod(x, CELL)
    if cell < BALL_CELLS:
        return ball_cell(RED, cell, cx, y)
    if cell < 2 * BALL_CELLS:
        return ball_cell(BLUE, cell - BALL_CELLS, cx, y)
    if cell == 2 * BALL_CELLS:
        return wall(cx, y)
    if cell == 2 * BALL_CELLS + 1:
        return corner(cx, y)
    return water(cell - 2 * BALL_CELLS - 2, cx, y)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


# The mouse pointer: an arrow, white inside a black outline, its tip at (0, 0).
ARROW = [
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooXXXXX",
    "XooXooX",
    "XoX XooX",
    "XX  XooX",
    "X    XooX",
    "     XooX",
    "      XX",
]
CURSOR = 16


def cursor_pixel(x, y):
    row = ARROW[y] if y < len(ARROW) else ""
    kind = row[x] if x < len(row) else " "
    return {"X": (0, 0, 0, 255), "o": (255, 255, 255, 255)}.get(kind, (0, 0, 0, 0))


CLOUDS_SIZE = (64, 32)
# Cloud puffs: centre x, centre y, radius x, radius y (texels).
PUFFS = ((10, 14, 9, 5), (20, 11, 8, 6), (28, 15, 7, 4), (46, 22, 10, 5), (56, 19, 6, 4))


def cloud(x, y):
    """The densest puff covering (x, y), repeated across the width so the picture
    tiles; white with a soft edge, transparent elsewhere."""
    width = CLOUDS_SIZE[0]
    density = 0.0
    for cx, cy, rx, ry in PUFFS:
        for shift in (-width, 0, width):
            d = ((x + 0.5 - cx - shift) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
            density = max(density, 1.0 - d)
    if density <= 0:
        return (0, 0, 0, 0)
    shade = 225 + int(30 * min(density * 2, 1.0))
    return (shade, shade, shade, int(220 * min(density * 3, 1.0)))


def png(width, height, pixel=pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites.png")
    with open(out, "wb") as f:
        f.write(png(CELLS * CELL, CELL))
    with open(os.path.join(os.path.dirname(os.path.abspath(out)), "cursor.png"), "wb") as f:
        f.write(png(CURSOR, len(ARROW), cursor_pixel))
    with open(os.path.join(os.path.dirname(os.path.abspath(out)), "clouds.png"), "wb") as f:
        f.write(png(*CLOUDS_SIZE, pixel=cloud))


if __name__ == "__main__":
    main()
