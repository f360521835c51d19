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

For the level editor's inspector, checkBox.png and scrollBar.png: rows of cells that
a GUI profile cuts at the magenta separator (pixel 0, 0). The check box has four:
off, on, off pressed (or inactive), on pressed. The scroll bar has 37, three states
each (normal, pressed, disabled) of: the up and down arrows (0-5), the vertical
thumb's top, middle and bottom (6-14), the vertical track (15-17), the left and right
arrows (18-23), the horizontal thumb's left, middle and right (24-32), the
horizontal track (33-35), then the corner (36).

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


SEPARATOR = (255, 0, 255, 255)


def cell_sheet(cells):
    """One row of cells, each (width, height, pixel(x, y)), from x = 0 under a separator
    row, with a separator column after each cell and separator below the shorter ones.
    Answers (width, height, pixel) of the sheet."""
    starts = []
    x = 0
    for width, _, _ in cells:
        starts.append(x)
        x += width + 1
    height = 1 + max(h for _, h, _ in cells) + 1

    def sheet_pixel(px, py):
        for (width, cell_height, cell_pixel), start in zip(cells, starts):
            if start <= px < start + width and 1 <= py <= cell_height:
                return cell_pixel(px - start, py - 1)
        return SEPARATOR

    return x, height, sheet_pixel


BORDER = (90, 90, 110, 255)
FACE = ((205, 205, 215, 255), (165, 165, 185, 255), (228, 228, 232, 255))  # normal, pressed, disabled
MARK = ((40, 40, 70, 255), (40, 40, 70, 255), (165, 165, 170, 255))
THUMB = ((150, 150, 200, 255), (110, 110, 170, 255), (150, 150, 200, 255))
TRACK = ((236, 236, 242, 255), (212, 212, 224, 255), (246, 246, 246, 255))


def check_box(on, pressed):
    """12 x 12: a white (pressed: grey) box with a dark border, a dark square inside when on."""

    def cell(x, y):
        if x in (0, 11) or y in (0, 11):
            return BORDER
        if on and 3 <= x <= 8 and 3 <= y <= 8:
            return MARK[0]
        return FACE[1] if pressed else (255, 255, 255, 255)

    return (12, 12, cell)


CHECK_BOX_CELLS = [check_box(False, False), check_box(True, False), check_box(False, True), check_box(True, True)]


def arrow_button(direction, state):
    """16 x 16: a bordered button with a triangle pointing up, down, left or right."""

    def cell(x, y):
        if x in (0, 15) or y in (0, 15):
            return BORDER
        # Distance along the arrow (0 at its tip) and across it.
        along, across = {"up": (y - 5, x - 7.5), "down": (10 - y, x - 7.5),
                         "left": (x - 5, y - 7.5), "right": (10 - x, y - 7.5)}[direction]
        if 0 <= along <= 5 and abs(across) <= along + 0.5:
            return MARK[state]
        return FACE[state]

    return (16, 16, cell)


def thumb_piece(vertical, part, state):
    """A piece of the thumb: its start (4 long), middle (16) or end (4), bordered on its
    sides and, for the start and end, on its outer edge."""
    length = 16 if part == "middle" else 4

    def cell(x, y):
        along, across = (y, x) if vertical else (x, y)
        if across in (0, 15) or (part == "start" and along == 0) or (part == "end" and along == length - 1):
            return BORDER
        return THUMB[state]

    return (16, length, cell) if vertical else (length, 16, cell)


def flat(colour):
    return (16, 16, lambda x, y: colour)


def scroll_bar_cells():
    cells = []
    for direction in ("up", "down"):
        cells += [arrow_button(direction, state) for state in range(3)]
    for part in ("start", "middle", "end"):
        cells += [thumb_piece(True, part, state) for state in range(3)]
    cells += [flat(TRACK[state]) for state in range(3)]
    for direction in ("left", "right"):
        cells += [arrow_button(direction, state) for state in range(3)]
    for part in ("start", "middle", "end"):
        cells += [thumb_piece(False, part, state) for state in range(3)]
    cells += [flat(TRACK[state]) for state in range(3)]
    cells.append(flat(FACE[2]))
    return cells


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
    for name, cells in (("checkBox.png", CHECK_BOX_CELLS), ("scrollBar.png", scroll_bar_cells())):
        width, height, sheet_pixel = cell_sheet(cells)
        with open(os.path.join(os.path.dirname(os.path.abspath(out)), name), "wb") as f:
            f.write(png(width, height, sheet_pixel))


if __name__ == "__main__":
    main()
