"""A small antialiased rasteriser and PNG writer, standard library only.

Shapes are lists of closed polygons in design units; a Canvas scales them to device pixels
and fills them with nonzero winding, so that several polygons of the same orientation form
their union. Coverage is exact along each of SUB sub-rows per pixel row, which keeps
vertical and horizontal edges on whole pixels perfectly sharp.
"""

import math
import struct
import zlib

SUB = 16


# ---- geometry ------------------------------------------------------------------------------

def area(poly):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]))


def orient(poly):
    """The polygon with positive signed area (its inside lies to the left of every edge)."""
    poly = list(poly)
    return poly if area(poly) >= 0 else poly[::-1]


def rect(x0, y0, x1, y1):
    return [orient([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])]


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points of an elliptic arc from angle a0 to a1 in degrees (y grows downwards)."""
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 6))
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def ellipse(cx, cy, rx, ry):
    return [orient(arc_points(cx, cy, rx, ry, 0, 360, 96)[:-1])]


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rrect(x0, y0, x1, y1, r):
    if r <= 0:
        return rect(x0, y0, x1, y1)
    pts = (arc_points(x1 - r, y0 + r, r, r, -90, 0, 12) + arc_points(x1 - r, y1 - r, r, r, 0, 90, 12)
           + arc_points(x0 + r, y1 - r, r, r, 90, 180, 12) + arc_points(x0 + r, y0 + r, r, r, 180, 270, 12))
    return [orient(pts)]


def poly(*pts):
    return [orient(pts)]


def bezier(p0, p1, p2, p3, steps=24):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


def inset(polygon, d):
    """Each edge of a positively oriented polygon moved inwards by d (mitred corners)."""
    n = len(polygon)
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % n]
        length = math.hypot(x1 - x0, y1 - y0)
        if length < 1e-9:
            continue
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        lines.append(((x0 + nx * d, y0 + ny * d), (x1 - x0, y1 - y0)))
    out = []
    for i in range(len(lines)):
        (p, r), (q, s) = lines[i - 1], lines[i]
        cross = r[0] * s[1] - r[1] * s[0]
        if abs(cross) < 1e-9:
            out.append(q)
            continue
        t = ((q[0] - p[0]) * s[1] - (q[1] - p[1]) * s[0]) / cross
        out.append((p[0] + r[0] * t, p[1] + r[1] * t))
    return out


def inset_shape(shape, d):
    return [inset(p, d) for p in shape]


def stroke(points, width, cap="round"):
    """A polyline widened to `width`: one quad per segment, round joins, round or butt caps."""
    h = width / 2
    pts = list(points)
    shape = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length < 1e-9:
            continue
        nx, ny = -(y1 - y0) / length * h, (x1 - x0) / length * h
        shape.append(orient([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    for x, y in (pts if cap == "round" else pts[1:-1]):
        shape += circle(x, y, h)
    return shape


# ---- coverage ------------------------------------------------------------------------------

def coverage(shape, w, h, scale):
    """Per-pixel coverage 0..1 of a shape (design units times scale = pixels)."""
    cov = [0.0] * (w * h)
    edges = []
    for p in shape:
        n = len(p)
        for i in range(n):
            x0, y0 = p[i][0] * scale, p[i][1] * scale
            x1, y1 = p[(i + 1) % n][0] * scale, p[(i + 1) % n][1] * scale
            if y0 == y1:
                continue
            d = 1
            if y0 > y1:
                x0, y0, x1, y1, d = x1, y1, x0, y0, -1
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
    if not edges:
        return cov
    top = max(0, int(math.floor(min(e[0] for e in edges))))
    bottom = min(h, int(math.ceil(max(e[1] for e in edges))))
    weight = 1.0 / SUB
    for py in range(top, bottom):
        row = py * w
        for k in range(SUB):
            y = py + (k + 0.5) / SUB
            xs = sorted((e[2] + (y - e[0]) * e[3], e[4]) for e in edges if e[0] <= y < e[1])
            wind = 0
            start = 0.0
            for x, d in xs:
                before = wind
                wind += d
                if before == 0 and wind != 0:
                    start = x
                elif before != 0 and wind == 0:
                    _span(cov, row, w, start, x, weight)
    return [min(1.0, c) for c in cov]


def _span(cov, row, w, xa, xb, weight):
    xa, xb = max(xa, 0.0), min(xb, float(w))
    if xb <= xa:
        return
    ia, ib = int(xa), int(xb)
    if ia == ib:
        cov[row + ia] += (xb - xa) * weight
        return
    cov[row + ia] += (ia + 1 - xa) * weight
    for i in range(ia + 1, ib):
        cov[row + i] += weight
    if ib < w:
        cov[row + ib] += (xb - ib) * weight


def colour(hex_colour, alpha=1.0):
    hex_colour = hex_colour.lstrip("#")
    return (int(hex_colour[0:2], 16) / 255, int(hex_colour[2:4], 16) / 255, int(hex_colour[4:6], 16) / 255, alpha)


class Canvas:
    """Premultiplied RGBA pixels; shapes are given in design units of `unit` pixels."""

    def __init__(self, w, h, unit=1.0, background=None):
        self.w, self.h, self.unit = w, h, unit
        bg = (0.0, 0.0, 0.0, 0.0) if background is None else colour(background)
        self.px = [(bg[0] * bg[3], bg[1] * bg[3], bg[2] * bg[3], bg[3])] * (w * h)

    # one device pixel in design units: the width of hairlines and borders at every size
    @property
    def hair(self):
        return 1.0 / self.unit

    def mask(self, shape):
        return coverage(shape, self.w, self.h, self.unit)

    def fill(self, shape, hex_colour, alpha=1.0):
        self.paint(self.mask(shape), hex_colour, alpha)

    def paint(self, cov, hex_colour, alpha=1.0):
        r, g, b, a = colour(hex_colour, alpha)
        out = self.px
        for i, c in enumerate(cov):
            if c <= 0:
                continue
            k = c * a
            pr, pg, pb, pa = out[i]
            out[i] = (r * k + pr * (1 - k), g * k + pg * (1 - k), b * k + pb * (1 - k), k + pa * (1 - k))

    def haloed(self, shape, line, body):
        """The shape in the body colour with a one-pixel rim of the line colour around it; for
        shapes made of several overlapping parts, whose inside cannot be found by insetting."""
        cov = self.mask(shape)
        w, h = self.w, self.h
        rim = list(cov)
        for y in range(h):
            for x in range(w):
                best = cov[y * w + x]
                for dx, dy, k in ((1, 0, 1), (-1, 0, 1), (0, 1, 1), (0, -1, 1),
                                  (1, 1, 0.7), (1, -1, 0.7), (-1, 1, 0.7), (-1, -1, 0.7)):
                    if 0 <= x + dx < w and 0 <= y + dy < h:
                        best = max(best, cov[(y + dy) * w + x + dx] * k)
                rim[y * w + x] = best
        self.paint(rim, line)
        self.paint(cov, body)

    def outlined(self, shape, line, body, width=None):
        """The shape in the line colour with its inside, `width` in, in the body colour."""
        self.fill(shape, line)
        self.fill(inset_shape(shape, self.hair if width is None else width), body)

    def rgba_bytes(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for r, g, b, a in self.px[y * self.w:(y + 1) * self.w]:
                if a <= 1e-6:
                    row += b"\0\0\0\0"
                else:
                    row += bytes((_byte(r / a), _byte(g / a), _byte(b / a), _byte(a)))
            rows.append(bytes(row))
        return rows


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


class SvgCanvas:
    """Records the same fills as vector paths; `unit` only sets how fine a hairline is."""

    def __init__(self, w, h, unit=1.0):
        self.w, self.h, self.unit = w, h, unit
        self.paths = []

    @property
    def hair(self):
        return 1.0 / self.unit

    def fill(self, shape, hex_colour, alpha=1.0):
        d = " ".join("M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in p) + " Z" for p in shape if p)
        opacity = "" if alpha >= 1.0 else f' fill-opacity="{alpha:g}"'
        self.paths.append(f'<path fill="{hex_colour}"{opacity} d="{d}"/>')

    def outlined(self, shape, line, body, width=None):
        self.fill(shape, line)
        self.fill(inset_shape(shape, self.hair if width is None else width), body)


def write_svg(path, canvas):
    """Nonzero winding, as the rasteriser fills: the polygons of one shape form their union."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{canvas.w}" height="{canvas.h}" '
                f'viewBox="0 0 {canvas.w} {canvas.h}" fill-rule="nonzero">\n')
        for p in canvas.paths:
            f.write(p + "\n")
        f.write("</svg>\n")


# ---- PNG -----------------------------------------------------------------------------------

def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, canvas, opaque=False):
    """Writes RGBA, or, for an opaque canvas of at most 256 colours, an indexed-colour PNG."""
    rows = canvas.rgba_bytes()
    w, h = canvas.w, canvas.h
    if opaque:
        pixels = [bytes(r[i:i + 3]) for r in rows for i in range(0, len(r), 4)]
        palette = sorted(set(pixels))
        if len(palette) <= 256:
            index = {c: i for i, c in enumerate(palette)}
            raw = b"".join(b"\0" + bytes(index[p] for p in pixels[y * w:(y + 1) * w]) for y in range(h))
            header = struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)
            body = _chunk(b"PLTE", b"".join(palette))
        else:
            raw = b"".join(b"\0" + b"".join(pixels[y * w:(y + 1) * w]) for y in range(h))
            header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
            body = b""
    else:
        raw = b"".join(b"\0" + r for r in rows)
        header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
        body = b""
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + body
                + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))
