#!/usr/bin/env python3
"""Draws every picture of the IDE into resources/: the tree and command pictures at 16x16 and
32x32 (@2x), the background tile of the child-window area, and the program's icon for the
desktop (desktop/: PNG at 48, 128 and 256 pixels, and SVG).

Each picture is drawn on a 16-unit grid; borders are one device pixel wide at either size
(canvas.hair), so the 32x32 versions are redrawn finer rather than merely enlarged.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

from raster import Canvas, SvgCanvas, arc_points, bezier, circle, inset_shape, poly, rect, rrect, stroke, write_png, write_svg

# One palette for all pictures.
INK = "#34425a"
PAPER = "#ffffff"
PAPER_SHADE = "#dfe5ee"
TEXT_LINE = "#98a6bb"
FOLDER = "#f6c94f"
FOLDER_BACK = "#e3aa32"
FOLDER_LINE = "#a8761a"
FOLDER_LIGHT = "#fde7a0"
BLUE = "#3f7fdc"
BLUE_DARK = "#1f4c94"
BLUE_LIGHT = "#b9d4f7"
GREEN = "#3aab57"
GREEN_DARK = "#1d6b33"
VIOLET = "#7d4ed6"
VIOLET_DARK = "#4a2a8c"
RED = "#e2553d"
RED_DARK = "#952b1b"
GOLD = "#f5b700"
GOLD_DARK = "#a97800"
METAL = "#cfd6e0"
ORANGE = "#f28c28"
WOOD = "#f4d6a4"


# ---- shared parts --------------------------------------------------------------------------

def page(c, x0, y0, x1, y1, ear=4, lines=(), ear_fill=PAPER_SHADE):
    """A sheet with its top right corner folded down; `lines` are the y of its text lines."""
    outline = poly((x0, y0), (x1 - ear, y0), (x1, y0 + ear), (x1, y1), (x0, y1))
    c.outlined(outline, INK, PAPER)
    if ear:
        fold = poly((x1 - ear, y0), (x1 - ear, y0 + ear), (x1, y0 + ear))
        c.fill(fold, INK)
        c.fill(inset_shape(fold, c.hair), ear_fill)
    for y, left, right in lines:
        c.fill(rect(left, y, right, y + c.hair), TEXT_LINE)


def folder_back(c, x0, y0, x1, y1):
    tab = poly((x0, y0), (x0 + 5, y0), (x0 + 7, y0 + 2), (x1, y0 + 2), (x1, y1), (x0, y1))
    c.outlined(tab, FOLDER_LINE, FOLDER_BACK)


def floppy(c, x0, y0, x1, y1):
    """A diskette filling the box: body, metal shutter at the top, white label below."""
    w = x1 - x0
    c.outlined(poly((x0, y0), (x1 - 2, y0), (x1, y0 + 2), (x1, y1), (x0, y1)), BLUE_DARK, BLUE)
    sx0, sx1 = x0 + round(w * 0.25), x1 - round(w * 0.22)
    c.outlined(rect(sx0, y0, sx1, y0 + round(w * 0.36)), BLUE_DARK, METAL)
    c.fill(rect(sx1 - round(w * 0.2), y0 + 1, sx1 - round(w * 0.2) + 1.5, y0 + round(w * 0.36) - 1), BLUE_DARK)
    lx0, lx1 = x0 + 2, x1 - 2
    ly0 = y0 + round(w * 0.55)
    c.outlined(rect(lx0, ly0, lx1, y1), BLUE_DARK, PAPER)
    c.fill(rect(lx0 + 1.5, ly0 + 1.5, lx1 - 1.5, ly0 + 1.5 + c.hair), TEXT_LINE)


def magnifier(c, cx, cy, r, handle_to):
    hx, hy = handle_to
    # the handle starts at the rim, on the line from the centre to its end
    d = ((hx - cx) ** 2 + (hy - cy) ** 2) ** 0.5
    ux, uy = (hx - cx) / d, (hy - cy) / d
    c.fill(stroke([(cx + ux * (r + 0.4), cy + uy * (r + 0.4)), (hx, hy)], 2.6), INK)
    c.fill(circle(cx, cy, r + 0.75), INK)
    c.fill(circle(cx, cy, r - 0.75), BLUE_LIGHT)
    c.fill(stroke(arc_points(cx, cy, r - 2.0, r - 2.0, 195, 255, 8), 1.1), PAPER, 0.9)


def arrow_right(c, x0, x1, y, head, shaft, fill, line):
    """A block arrow pointing right, its shaft `shaft` thick and its head `head` tall."""
    hx = x1 - head / 2 - 0.5
    shape = poly((x0, y - shaft / 2), (hx, y - shaft / 2), (hx, y - head / 2), (x1, y), (hx, y + head / 2),
                 (hx, y + shaft / 2), (x0, y + shaft / 2))
    c.outlined(shape, line, fill)


def curved_arrow(c, points, colour, width=1.5, head=3.0, rim=None):
    """A stroked path with a filled arrowhead at its last point, in the direction it ends;
    with `rim`, a one-pixel border of that colour goes round it."""
    (ax, ay), (bx, by) = points[-2], points[-1]
    d = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
    ux, uy = (bx - ax) / d, (by - ay) / d
    base = (bx - ux * head * 0.6, by - uy * head * 0.6)
    body = [p for p in points if (p[0] - bx) * ux + (p[1] - by) * uy < -head * 0.6] + [base]
    tip = (bx + ux * head * 0.5, by + uy * head * 0.5)
    shape = stroke(body, width, cap="butt") + poly(
        tip, (base[0] - uy * head * 0.62 - ux * head * 0.3, base[1] + ux * head * 0.62 - uy * head * 0.3),
        (base[0] + uy * head * 0.62 - ux * head * 0.3, base[1] - ux * head * 0.62 - uy * head * 0.3))
    if rim:
        c.haloed(shape, rim, colour)
    else:
        c.fill(shape, colour)


def letter_a(c, x0, y0, x1, y1, colour, width):
    mid = (x0 + x1) / 2
    c.fill(stroke([(x0 + width / 2, y1), (mid, y0 + width / 2), (x1 - width / 2, y1)], width, cap="butt"), colour)
    c.fill(stroke([(x0 + (x1 - x0) * 0.25, y0 + (y1 - y0) * 0.66), (x1 - (x1 - x0) * 0.25, y0 + (y1 - y0) * 0.66)],
                  width * 0.85, cap="butt"), colour)


def letter_b(c, x0, y0, x1, y1, colour, width):
    h = width / 2
    sx = x0 + h
    mid = y0 + (y1 - y0) * 0.46
    top_r = (mid - y0 - width) / 2 + h
    bot_r = (y1 - mid - width) / 2 + h
    top = [(sx, y0 + h), (x1 - h - top_r - 0.5, y0 + h)] + \
        arc_points(x1 - h - top_r - 0.5, y0 + h + top_r, top_r, top_r, -90, 90, 12) + [(sx, mid)]
    bottom = [(sx, mid), (x1 - h - bot_r, mid)] + \
        arc_points(x1 - h - bot_r, mid + bot_r, bot_r, bot_r, -90, 90, 12) + [(sx, y1 - h)]
    c.fill(stroke([(sx, y0), (sx, y1)], width, cap="butt") + stroke(top, width, cap="butt")
           + stroke(bottom, width, cap="butt"), colour)


# ---- tree pictures -------------------------------------------------------------------------

def tree_function(c):
    c.fill(rrect(1, 1, 15, 15, 3), VIOLET_DARK)
    c.fill(rrect(1 + c.hair, 1 + c.hair, 15 - c.hair, 15 - c.hair, 3 - c.hair), VIOLET)
    f = bezier((11.6, 3.9), (11.2, 2.6), (9.0, 2.5), (8.6, 4.6)) + [(7.4, 10.8)] + \
        bezier((7.4, 10.8), (7.0, 13.2), (4.9, 13.4), (4.3, 12.1))
    c.fill(stroke(f, 1.55, cap="butt"), PAPER)
    c.fill(stroke([(5.4, 6.6), (10.6, 6.6)], 1.3, cap="butt"), PAPER)


def tree_location(c):
    """A map pin: a circle drawn out to a point below it, with a hole in its head."""
    cx, cy, r, tip = 8.0, 6.0, 5.0, (8.0, 15.2)
    # the outline leaves the circle where the tangents from the tip touch it
    beta = math.degrees(math.acos(r / (tip[1] - cy)))
    pin = poly(tip, *arc_points(cx, cy, r, r, 90 - beta, beta - 270, 72))
    c.outlined(pin, RED_DARK, RED)
    c.fill(circle(cx, cy, 2.1), PAPER)
    c.fill(stroke(arc_points(cx, cy, 3.5, 3.5, 200, 250, 8), 0.9), "#f7a08f")


def tree_section(c):
    folder_back(c, 1, 2, 15, 14)
    c.outlined(rect(1, 6, 15, 14), FOLDER_LINE, FOLDER)
    c.fill(rect(1 + c.hair, 6 + c.hair, 15 - c.hair, 6 + 2 * c.hair), FOLDER_LIGHT)


def tree_file(c):
    page(c, 3, 1, 13, 15, lines=[(6, 5, 9), (8, 5, 11), (10, 5, 11), (12, 5, 11)])


def tree_project(c):
    # the pages show under the cover, the spine is the darker band at the left
    c.outlined(rect(4, 12, 14, 15), INK, PAPER)
    c.fill(rect(5, 13, 14 - c.hair, 13 + c.hair), TEXT_LINE)
    c.outlined(rect(2, 1, 14, 13), BLUE_DARK, BLUE)
    c.fill(rect(2, 1, 5, 15), BLUE_DARK)
    c.fill(rect(2 + c.hair, 1 + c.hair, 5 - c.hair, 15 - c.hair), "#2f63b3")
    c.outlined(rect(7, 3.5 if c.unit > 1 else 4, 12, 7), BLUE_DARK, PAPER)


# ---- command pictures ----------------------------------------------------------------------

def sparkle(c, cx, cy, r):
    pts = []
    for i in range(8):
        rad = r if i % 2 == 0 else r * 0.36
        a = math.radians(-90 + i * 45)
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    star = poly(*pts)
    if c.unit > 1:
        c.fill(star, GOLD_DARK)
        c.fill(inset_shape(star, c.hair * 0.9), GOLD)
    else:
        c.fill(star, "#f0a400")
    c.fill(circle(cx, cy, r * 0.22), "#fff3b8")


def cmd_new(c):
    page(c, 2, 2, 12, 15, ear=0, lines=[(6, 4, 10), (8, 4, 10), (10, 4, 10), (12, 4, 8)])
    sparkle(c, 11.5, 4.5, 4.5)


def cmd_open(c):
    """An open folder with an arrow rising out of it; the front flap hides the arrow's foot."""
    folder_back(c, 1, 4, 14, 14)
    if c.unit > 1:
        path = [(4.5, 9.0)] + bezier((4.5, 9.0), (5.0, 4.5), (8.0, 2.8), (11.8, 2.8), 16)
        curved_arrow(c, path, GREEN, width=1.9, head=4.4, rim=GREEN_DARK)
    else:
        # a curve this small only blurs: a square-cornered arrow on whole pixels instead
        c.fill(rect(4, 3, 6, 10) + rect(5, 2, 11, 4) + rect(11, 0, 12, 6) + rect(12, 1, 13, 5)
               + rect(13, 2, 14, 4), "#24903f")
    c.outlined(poly((3.5, 8), (15.5, 8), (13, 14), (1, 14)), FOLDER_LINE, FOLDER)
    c.fill(poly((3.5 + 2 * c.hair, 8 + c.hair), (15.5 - 2.5 * c.hair, 8 + c.hair),
                (15.5 - 2.9 * c.hair, 8 + 2 * c.hair), (3.5 + 1.6 * c.hair, 8 + 2 * c.hair)), FOLDER_LIGHT)


def cmd_run(c):
    tri = poly((4, 1.5), (14.5, 8), (4, 14.5))
    c.fill(tri, GREEN_DARK)
    c.fill(inset_shape(tri, c.hair), GREEN)
    c.fill(poly((5.2, 3.7), (8.6, 5.8), (5.2, 5.8)), "#8fd6a1", 0.8)


def cmd_save(c):
    floppy(c, 1, 1, 15, 15)


def cmd_save_as(c):
    floppy(c, 0, 0, 12, 13)
    # a pencil lying from the upper right to the lower left, point down
    body = poly((14.2, 5.6), (16.4, 7.8), (10.4, 13.8), (8.2, 11.6))
    tip = poly((8.2, 11.6), (10.4, 13.8), (7.0, 15.0))
    c.fill(body, INK)
    c.fill(inset_shape(body, c.hair), ORANGE)
    c.fill(tip, INK)
    c.fill(inset_shape(tip, c.hair * 0.9), WOOD)
    c.fill(poly((7.0, 15.0), (7.55, 13.45), (8.55, 14.45)), INK)


def cmd_structure(c):
    c.fill(rect(3, 6, 3 + c.hair, 13 + c.hair), INK)
    c.fill(rect(3, 8, 9, 8 + c.hair), INK)
    c.fill(rect(3, 13, 9, 13 + c.hair), INK)
    c.outlined(rect(1, 1, 7, 6), BLUE_DARK, BLUE)
    c.outlined(rect(9, 6, 15, 10), FOLDER_LINE, FOLDER)
    c.outlined(rect(9, 11, 15, 15), FOLDER_LINE, FOLDER)


def cmd_properties(c):
    page(c, 1, 1, 11, 15, lines=[(6, 3, 9), (8, 3, 7), (10, 3, 6), (12, 3, 6)])
    c.fill(circle(11, 11, 4.9), PAPER)
    c.fill(circle(11, 11, 4.3), BLUE_DARK)
    c.fill(circle(11, 11, 4.3 - c.hair), BLUE)
    c.fill(circle(11, 8.7, 0.95), PAPER)
    c.fill(rect(10.2, 10, 11.8, 13.8), PAPER)


def cmd_find(c):
    magnifier(c, 6.5, 6.5, 4.6, (14, 14))


def cmd_find_next(c):
    magnifier(c, 5.8, 7.2, 4.2, (12.2, 14.2))
    if c.unit > 1:
        arrow_right(c, 9.5, 16, 4, 7, 2, GREEN, GREEN_DARK)
    else:
        c.fill(poly((9.5, 3), (12, 3), (12, 0.5), (15.5, 4), (12, 7.5), (12, 5), (9.5, 5)), "#2a9447")


def cmd_replace(c):
    letter_a(c, 0.5, 0.5, 7, 8, INK, 1.6)
    letter_b(c, 9.5, 8, 15, 15.5, BLUE, 1.6)
    c.fill(rect(8, 2, 13, 3) + rect(12, 2, 13, 6), GREEN)
    c.fill(rect(3, 13, 8, 14) + rect(3, 10, 4, 14), RED)
    if c.unit > 1:
        c.fill(poly((10, 5.5), (15, 5.5), (12.5, 8)), GREEN)
        c.fill(poly((1, 10.5), (6, 10.5), (3.5, 8)), RED)
    else:
        # stepped heads stay sharp where a triangle would blur
        c.fill(rect(10, 5, 15, 6) + rect(11, 6, 14, 7) + rect(12, 7, 13, 8), GREEN)
        c.fill(rect(1, 10, 6, 11) + rect(2, 9, 5, 10) + rect(3, 8, 4, 9), RED)


TREE = ["function", "location", "section", "file", "project"]
COMMANDS = ["new", "open", "run", "save", "save-as", "structure", "properties", "find", "find-next", "replace"]
DRAW = {("tree", n): f for n, f in zip(TREE, [tree_function, tree_location, tree_section, tree_file,
                                               tree_project])}
DRAW.update({("commands", n): f for n, f in zip(COMMANDS, [cmd_new, cmd_open, cmd_run, cmd_save, cmd_save_as,
                                                          cmd_structure, cmd_properties, cmd_find,
                                                          cmd_find_next, cmd_replace])})


# ---- the background tile -------------------------------------------------------------------

TILE_COVER = "#e2e8f0"
TILE_PAGE = "#f3f6f9"
TILE_EDGE = "#d2dbe6"
TILE_LINE = "#e1e7ef"
TILE_MONOGRAM = "#cdd7e4"
TILE_VANE = "#e8edf4"
TILE_SHAFT = "#c3cedc"


def tile(c):
    """A pale open book with a quill lying on it and a "К" on its left page, all well inside
    the tile, and a quarter of a small diamond in each corner: tiled, the quarters meet, so a
    diamond sits between every four books."""
    w = c.w
    for x, y in ((0, 0), (w, 0), (0, w), (w, w)):
        c.fill(poly((x, y - 5), (x + 5, y), (x, y + 5), (x - 5, y)), TILE_EDGE)

    def half(mirror):
        fx = (lambda x: w - x) if mirror else (lambda x: x)
        top = [(fx(x), y) for x, y in bezier((30, 62), (46, 55), (66, 59), (78, 70), 32)]
        bottom = [(fx(x), y) for x, y in bezier((30, 104), (46, 98), (66, 101), (78, 112), 32)]
        return top, bottom

    for mirror in (False, True):
        top, bottom = half(mirror)
        # the cover shows below the page and past its outer edge
        c.fill(poly(*([(top[0][0] + (4 if mirror else -4), top[0][1] + 3)]
                      + [(x, y + 5) for x, y in bottom[::-1]]
                      + [(bottom[0][0] + (4 if mirror else -4), bottom[0][1] + 5)])), TILE_COVER)
    for mirror in (False, True):
        top, bottom = half(mirror)
        sheet = poly(*(top + bottom[::-1]))
        c.outlined(sheet, TILE_EDGE, TILE_PAGE, 1.2)
        # text lines follow the curve of the page, from just below its top to above its foot
        rows = range(2, 9) if mirror else range(6, 9)
        for k in rows:
            f = k / 10
            line = [(tx * (1 - f) + bx * f, ty * (1 - f) + by * f)
                    for (tx, ty), (bx, by) in list(zip(top, bottom))[4:28]]
            c.fill(stroke(line, 1.6), TILE_LINE)
    c.fill(stroke([(78, 70), (78, 112)], 1.2), TILE_EDGE)

    # the monogram on the left page
    c.fill(stroke([(45, 65), (45, 89)], 3.6, cap="butt"), TILE_MONOGRAM)
    c.fill(stroke([(46.5, 77.5), (59, 65.5)], 3.4, cap="butt"), TILE_MONOGRAM)
    c.fill(stroke([(48.5, 76.5), (60, 89.5)], 3.4, cap="butt"), TILE_MONOGRAM)

    # the quill: a bare shaft by the nib, then a vane wider on its left side
    nib, end = (94.0, 97.0), (128.0, 26.0)
    ax, ay = end[0] - nib[0], end[1] - nib[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length
    nx, ny = uy, -ux  # to the right of the axis when looking from nib to end

    def at(u, side):
        s = max(0.0, (u - 0.22) / 0.78)
        width = (9.5 if side < 0 else 6.5) * math.sin(math.pi * min(1.0, s ** 0.8)) ** 0.9
        return (nib[0] + ax * u + nx * width * side, nib[1] + ay * u + ny * width * side)

    steps = [0.22 + 0.78 * i / 40 for i in range(41)]
    vane = poly(*([at(u, 1) for u in steps] + [at(u, -1) for u in reversed(steps)]))
    c.outlined(vane, TILE_EDGE, TILE_VANE, 1.0)
    for u in (0.42, 0.55, 0.68, 0.80):
        p0 = at(u, 0)
        c.fill(stroke([p0, at(u - 0.07, -1.05)], 1.0), PAPER)
        c.fill(stroke([at(u + 0.03, 0), at(u - 0.04, 1.05)], 1.0), PAPER)
    c.fill(stroke([nib, at(0.98, 0)], 1.5), TILE_SHAFT)
    c.fill(poly(nib, (nib[0] + ux * 6 + nx * 1.6, nib[1] + uy * 6 + ny * 1.6),
                (nib[0] + ux * 6 - nx * 1.6, nib[1] + uy * 6 - ny * 1.6)), TILE_SHAFT)


# ---- the program's icon ---------------------------------------------------------------------

ICON = [48, 128, 256]  # pixel sizes of the PNGs; the SVG is drawn on the same 48-unit grid
ICON_COVER = "#8e2a1c"
ICON_COVER_EDGE = "#5e1a10"
ICON_VANE = "#fff1c2"


def icon(c):
    """An open book on a blue tile, a "К" on its left page and text on its right, with a gold
    quill rising from the right page over the tile's upper right corner."""
    edge = max(c.hair, 0.7)  # outlines: a pixel at 48, a little more than that when larger
    tile_shape = rrect(3, 3, 45, 45, 9)
    c.fill(tile_shape, BLUE_DARK)
    c.fill(inset_shape(tile_shape, edge), BLUE)
    c.fill(rrect(3 + edge, 3 + edge, 45 - edge, 24, 8), PAPER, 0.10)

    def page(mirror):
        fx = (lambda x: 48 - x) if mirror else (lambda x: x)
        top = [(fx(x), y) for x, y in bezier((7.5, 15.5), (12.5, 13.0), (19.5, 13.5), (24, 17.5), 24)]
        bottom = [(fx(x), y) for x, y in bezier((7.5, 35.5), (12.5, 33.0), (19.5, 33.5), (24, 37.5), 24)]
        return top, bottom

    for mirror in (False, True):
        top, bottom = page(mirror)
        out = 1.6 if mirror else -1.6
        cover = poly(*([(top[0][0] + out, top[0][1] + 1.5)] + [(x, y + 2.6) for x, y in bottom[::-1]]
                       + [(bottom[0][0] + out, bottom[0][1] + 2.6)]))
        c.outlined(cover, ICON_COVER_EDGE, ICON_COVER, edge)
    for mirror in (False, True):
        top, bottom = page(mirror)
        c.outlined(poly(*(top + bottom[::-1])), INK, PAPER, edge)
        if mirror:
            for k in range(2, 9):
                f = k / 10
                line = [(tx * (1 - f) + bx * f, ty * (1 - f) + by * f)
                        for (tx, ty), (bx, by) in list(zip(top, bottom))[3:22:6]]
                c.fill(stroke(line, 1.0), TEXT_LINE)
    c.fill(stroke([(24, 17.5), (24, 37.5)], edge, cap="butt"), INK)

    # the monogram
    c.fill(stroke([(12.5, 19.5), (12.5, 31.5)], 2.2, cap="butt"), RED_DARK)
    c.fill(stroke([(13.4, 25.6), (19.0, 19.6)], 2.0, cap="butt"), RED_DARK)
    c.fill(stroke([(14.6, 24.8), (19.6, 31.6)], 2.0, cap="butt"), RED_DARK)

    # the quill: a bare shaft by the nib, then a vane wider on its left side
    nib, end = (29.0, 34.0), (42.5, 6.0)
    ax, ay = end[0] - nib[0], end[1] - nib[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length
    nx, ny = uy, -ux

    def at(u, side):
        s = max(0.0, (u - 0.25) / 0.75)
        width = (4.6 if side < 0 else 3.0) * math.sin(math.pi * min(1.0, s ** 0.8)) ** 0.9
        return (nib[0] + ax * u + nx * width * side, nib[1] + ay * u + ny * width * side)

    steps = [0.25 + 0.75 * i / 40 for i in range(41)]
    vane = poly(*([at(u, 1) for u in steps] + [at(u, -1) for u in reversed(steps)]))
    c.outlined(vane, GOLD_DARK, ICON_VANE, edge)
    for u in (0.45, 0.6, 0.75):
        c.fill(stroke([at(u, 0), at(u - 0.08, -1.0)], 0.6), GOLD, 0.8)
    c.fill(stroke([nib, at(0.97, 0)], 1.1), GOLD_DARK)
    c.fill(poly(nib, (nib[0] + ux * 3.5 + nx * 1.0, nib[1] + uy * 3.5 + ny * 1.0),
                (nib[0] + ux * 3.5 - nx * 1.0, nib[1] + uy * 3.5 - ny * 1.0)), INK)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for (folder, name), draw in DRAW.items():
        names = TREE if folder == "tree" else COMMANDS
        index = names.index(name)
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for size, suffix in ((16, ""), (32, "@2x")):
            c = Canvas(size, size, unit=size / 16)
            draw(c)
            write_png(os.path.join(root, folder, f"{index}-{name}{suffix}.png"), c)
    c = Canvas(156, 156, unit=1.0, background="#ffffff")
    tile(c)
    write_png(os.path.join(root, "tile.png"), c, opaque=True)
    desktop = os.path.join(root, "desktop")
    for size in ICON:
        c = Canvas(size, size, unit=size / 48)
        icon(c)
        write_png(os.path.join(desktop, f"ksalta-ide-{size}.png"), c)
    # drawn as for the largest picture, so that its outlines are as fine
    c = SvgCanvas(48, 48, unit=ICON[-1] / 48)
    icon(c)
    write_svg(os.path.join(desktop, "ksalta-ide.svg"), c)


if __name__ == "__main__":
    sys.exit(main())
