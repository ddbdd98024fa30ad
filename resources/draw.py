#!/usr/bin/env python3
"""Draws the library's bitmaps into this folder. Run it after a change here, and commit what it writes.

A shape is a function that gives a point's distance from its edge, negative inside; that makes smooth
outlines a matter of arithmetic.
"""
import math
import struct
from itertools import groupby
from pathlib import Path

BACKGROUND = (0, 102, 204)
GROUND = (0, 102, 203)
OUTLINE = (222, 228, 236)
WHITE = (255, 255, 255)
KEY = (255, 0, 255)  # see-through in a glyph


def save(name, width, height, color_at, palette=None):
    """At 24 bits; with a palette, at 8 bits and run-length encoded (so at most 255 wide)."""
    def encode(row):
        if palette:
            return b"".join(bytes((len(list(run)), palette.index(color))) for color, run in groupby(row)) + bytes(2)
        return b"".join(bytes(color[::-1]) for color in row) + bytes(-3 * width % 4)

    pixels = b"".join(encode([color_at(x, y) for x in range(width)]) for y in reversed(range(height)))
    pixels += b"\0\1" if palette else b""
    table = b"".join(bytes((*color[::-1], 0)) for color in palette or [])
    start = 54 + len(table)
    header = struct.pack("<2sI4xIIiiHHIIiiII", b"BM", start + len(pixels), start, 40, width, height, 1,
                         8 if palette else 24, 1 if palette else 0, len(pixels), 3780, 3780, len(palette or []), 0)
    (Path(__file__).parent / name).write_bytes(header + table + pixels)


def cover(under, color, distance):
    """`color` over `under`, as far as a shape at that distance covers the pixel."""
    part = min(1, max(0, 0.5 - distance))
    return tuple(round(u + (c - u) * part) for u, c in zip(under, color))


def capsule(x, y, start, end, start_radius=0, end_radius=0):
    (ax, ay), (bx, by) = start, end
    along = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    along = min(1, max(0, along))
    radius = start_radius + (end_radius - start_radius) * along
    return math.hypot(x - ax - (bx - ax) * along, y - ay - (by - ay) * along) - radius


def line(x, y, points):
    return min(capsule(x, y, a, b) for a, b in zip(points, points[1:]))


def polygon(x, y, corners):
    ring = corners + corners[:1]
    crossings = sum((ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay)
                    for (ax, ay), (bx, by) in zip(ring, ring[1:]))
    return line(x, y, ring) * (-1 if crossings % 2 else 1)


def rounded(corners):
    for _ in range(3):
        corners = [(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                   for a, b in zip(corners, corners[1:] + corners[:1]) for t in (0.25, 0.75)]
    return corners


def oval(x, y, half_width, half_height, power=2):
    size = (abs(x / half_width) ** power + abs(y / half_height) ** power) ** (1 / power)
    return (size - 1) * math.hypot(x, y) / size if size else -half_width


# The left hand, little finger to thumb: base, tip and the radius at each. The right hand is its mirror
# image. Every digit must be a closed outline around its seed in ImgFinger.cpp.
DIGITS = [((22.5, 62), (16.5, 27), 7.8, 7), ((44, 57), (41, 13), 8.8, 8), ((65.5, 59), (71, 12), 9, 8.2),
          ((85, 69), (98, 29), 9, 8), ((93, 120), (113.5, 105), 10, 8.5)]
PALM = rounded([(14, 56), (30, 56), (54, 51), (78, 57), (96, 64), (89, 88), (88, 101), (100, 112), (95, 128),
                (78, 136), (70, 145), (32, 145), (22, 128), (13, 96)])
LETTER_L = [[(45, 96), (45, 118), (59, 118)]]
LETTER_R = [[(199, 118), (199, 96), (207, 96)]
            + [(207 + 6 * math.sin(t * math.pi / 8), 102 - 6 * math.cos(t * math.pi / 8)) for t in range(1, 9)]
            + [(199, 108)], [(206, 108), (213, 118)]]


def hand(x, y):
    if not (6 <= x <= 251 and 2 <= y <= 146):
        return BACKGROUND
    left_x = min(x, 256 - x)
    color = cover(GROUND, OUTLINE, abs(polygon(left_x, y, PALM)) - 0.9)
    for digit in DIGITS:
        edge = capsule(left_x, y, *digit)
        color = cover(GROUND if edge < 0 else color, OUTLINE, abs(edge) - 0.9)
    return cover(color, (128, 128, 192), min(line(x, y, stroke) for stroke in LETTER_L + LETTER_R) - 2)


def ellipse(x, y):
    """White is see-through, so nothing fades into it. The ring stands on a mask in the background's colour,
    which hides the corners of the engine's rectangular image."""
    x, y = x - 79, y - 105
    window = oval(x, y, 60, 84.5)
    if window < 0 or oval(x, y, 79, 105, power=5) > 0:
        return WHITE
    shade = (y + 105) / 210
    ring = tuple(round(top + (bottom - top) * shade) for top, bottom in zip((120, 190, 255), (30, 130, 235)))
    color = cover(BACKGROUND, (0, 60, 150), window - 11)
    color = cover(color, ring, window - 9.5)
    return cover(color, (0, 60, 150), window - 2)


HINT_COLORS = [BACKGROUND, (0, 51, 153)]


def hint(x, y):
    return HINT_COLORS[oval(x - 232, y, 230, 122, power=3) < 0]


def glyph(strokes, fill, edge):
    """Two images of 18 x 18, normal and disabled. Their edges are hard, since a button's face may be any colour."""
    def color_at(x, y):
        inner, outer = (fill, edge) if x < 18 else ((176, 176, 176), (136, 136, 136))
        distance = min(line(x % 18, y, stroke) for stroke in strokes)
        return KEY if distance > 2 else cover(outer, inner, distance - 1.1)
    return color_at


def toolbox(x, y):
    ridge = oval(x - 7.5, y - 8, 5.5, 7)
    return cover(BACKGROUND, WHITE, abs(ridge % 2.6 - 1.3) - 0.5) if ridge < 0 else BACKGROUND


save("hand.bmp", 257, 150, hand)
save("ellipse.bmp", 159, 211, ellipse)
save("hint.bmp", 232, 130, hint, HINT_COLORS)
save("ok.bmp", 36, 18, glyph([[(3, 9), (7, 13), (14, 4)]], (40, 180, 60), (0, 104, 24)))
save("cancel.bmp", 36, 18, glyph([[(4, 4), (13, 13)], [(13, 4), (4, 13)]], (236, 48, 48), (150, 0, 0)))
save("toolbox.bmp", 16, 16, lambda x, y: KEY if (x in (0, 15) and y in (0, 15)) else toolbox(x, y))
