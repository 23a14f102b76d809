#!/usr/bin/env python3
"""Draws the credits picture resources/credits/credits.png: 256x128, indexed colour on white,
the product name in large red italic letters with a red line under it, and "IDE" in black at
the lower right. The letters are pen strokes along hand-placed paths, slanted afterwards.

Run from the repository's top folder: python3 resources/draw/credits.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

from raster import Canvas, arc_points, bezier, stroke, write_png

RED = "#d3201c"
BLACK = "#141414"
WHITE = "#ffffff"

BASE = 74        # baseline of the name
CAP = 50         # height of the capital
X = 34           # height of the small letters
PEN = 7.0        # the name's stroke width
SLANT = 0.24     # italic: x moves right by this much per pixel of height above the baseline


def slanted(points, base=BASE):
    return [(x + (base - y) * SLANT, y) for x, y in points]


def letter_k(x):
    top = BASE - CAP
    return [[(x, BASE), (x, top)],
            [(x + 27, top), (x + 4, BASE - CAP * 0.48)],
            [(x + 9, BASE - CAP * 0.56), (x + 29, BASE)]]


def letter_s(x):
    # an open bowl, its opening to the right
    return [arc_points(x + 13, BASE - X / 2, 13, X / 2, -50, -310, 40)]


def letter_a(x):
    bowl = arc_points(x + 12, BASE - X / 2, 12, X / 2, 0, 360, 48)
    return [bowl, [(x + 25, BASE - X), (x + 25, BASE - 4), (x + 29, BASE)]]


def letter_l(x):
    leg = bezier((x, BASE), (x + 6, BASE - 4), (x + 8, BASE - X * 0.6), (x + 9, BASE - X))
    return [leg + [(x + 26, BASE - X), (x + 26, BASE)]]


def letter_t(x):
    return [[(x, BASE - X), (x + 26, BASE - X)], [(x + 13, BASE - X), (x + 13, BASE)]]


def name(c):
    x = 18
    for draw, advance in ((letter_k, 38), (letter_s, 33), (letter_a, 38), (letter_l, 37), (letter_t, 34),
                          (letter_a, 0)):
        for path in draw(x):
            c.fill(stroke(slanted(path), PEN), RED)
        x += advance
    # the line under the name
    c.fill(stroke([(16, BASE + 12), (238, BASE + 12)], 4.0, cap="butt"), RED)


def ide(c):
    base, h, pen = 119, 20, 3.6
    x = 188
    paths = [
        [(x, base), (x, base - h)],                                                  # I
        [(x + 10, base), (x + 10, base - h)],                                        # D: stem
        [(x + 10, base - h)] + arc_points(x + 14, base - h / 2, 9, h / 2, -90, 90, 24) + [(x + 10, base)],
        [(x + 31, base), (x + 31, base - h)],                                        # E: stem
        [(x + 31, base - h), (x + 43, base - h)],
        [(x + 31, base - h / 2), (x + 41, base - h / 2)],
        [(x + 31, base), (x + 43, base)],
    ]
    for path in paths:
        c.fill(stroke(path, pen), BLACK)


def quantised(c, levels=48):
    """The picture with at most `levels` steps per colour channel, so that it fits a palette."""
    step = 1.0 / (levels - 1)
    c.px = [tuple(round(v / step) * step for v in p[:3]) + (p[3],) for p in c.px]
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    c = Canvas(256, 128, unit=1.0, background=WHITE)
    name(c)
    ide(c)
    os.makedirs(os.path.join(root, "credits"), exist_ok=True)
    write_png(os.path.join(root, "credits", "credits.png"), quantised(c), opaque=True)


if __name__ == "__main__":
    sys.exit(main())
