#!/usr/bin/env python3
"""Draws the Velinor icon and writes every icon file under icons/.

The mark is a rounded tile in deep teal with a white document sheet whose
lines are partly covered by dark bars. Shapes are described by signed distance
functions; a pixel's coverage is taken from the distance at its centre, which
anti-aliases every edge without supersampling. Small sizes use a simpler
layout snapped to whole pixels so that they stay crisp.

Only the standard library is used, and the output is byte-for-byte
reproducible: the PNG files carry no time stamps or text chunks.

Usage: make_icons.py [output-directory]   (default: icons/ of the repository)
"""

import math
import os
import struct
import sys
import zlib

TILE_TOP = (0x16, 0x8C, 0x93)
TILE_BOTTOM = (0x0C, 0x4A, 0x6E)
SHEET = (0xFF, 0xFF, 0xFF)
FOLD = (0xC4, 0xDC, 0xE2)
TEXT_LINE = (0xA9, 0xBD, 0xC6)
REDACTION = (0x17, 0x27, 0x31)
SHADOW_ALPHA = 0.28

ICO_SIZES = (32, 16, 24, 48, 64, 256)
ICNS_ENTRIES = (
    (b"ic07", 128),
    (b"ic08", 256),
    (b"ic09", 512),
    (b"ic11", 32),
    (b"ic12", 64),
    (b"ic13", 256),
    (b"ic14", 512),
)


# --- shapes: each is (signed distance in pixels at (x, y), bounding box) -----


def rounded_box(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2, (y1 - y0) / 2

    def distance(x, y):
        qx = abs(x - cx) - hx + radius
        qy = abs(y - cy) - hy + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return distance, (x0, y0, x1, y1)


def intersection(*distances):
    return lambda x, y: max(d(x, y) for d in distances)


def half_plane(nx, ny, px, py):
    """Inside where (p - point) . n <= 0; n is normalised here."""
    length = math.hypot(nx, ny)
    nx, ny = nx / length, ny / length
    return lambda x, y: (x - px) * nx + (y - py) * ny


# --- canvas: premultiplied RGBA floats ----------------------------------------


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def paint(self, distance, box, colour_at, alpha=1.0, softness=0.5):
        """Composites a shape over the canvas; softness widens the edge ramp."""
        x0, y0, x1, y1 = box
        pad = softness + 1
        first_col = max(0, int(math.floor(x0 - pad)))
        last_col = min(self.size, int(math.ceil(x1 + pad)))
        first_row = max(0, int(math.floor(y0 - pad)))
        last_row = min(self.size, int(math.ceil(y1 + pad)))
        for row in range(first_row, last_row):
            y = row + 0.5
            for col in range(first_col, last_col):
                x = col + 0.5
                coverage = min(1.0, max(0.0, 0.5 - distance(x, y) / (2 * softness)))
                if coverage <= 0.0:
                    continue
                a = coverage * alpha
                r, g, b = colour_at(x, y)
                pixel = self.pixels[row * self.size + col]
                keep = 1.0 - a
                pixel[0] = r / 255 * a + pixel[0] * keep
                pixel[1] = g / 255 * a + pixel[1] * keep
                pixel[2] = b / 255 * a + pixel[2] * keep
                pixel[3] = a + pixel[3] * keep

    def rgba_rows(self):
        """Straight 8-bit RGBA, rows from the top."""
        rows = []
        for row in range(self.size):
            line = bytearray()
            for pixel in self.pixels[row * self.size : (row + 1) * self.size]:
                a = pixel[3]
                if a <= 0.0:
                    line += b"\0\0\0\0"
                    continue
                line += bytes(min(255, round(c / a * 255)) for c in pixel[:3])
                line.append(min(255, round(a * 255)))
            rows.append(bytes(line))
        return rows


def solid(colour):
    return lambda x, y: colour


def vertical_gradient(top, bottom, y0, y1):
    def colour_at(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    return colour_at


# --- the artwork --------------------------------------------------------------

# Rows of the sheet: (kind, start, end) along the text width, 0..1. Smaller
# icons get fewer rows so that each one stays at least a pixel apart.
FULL_ROWS = (
    (("line", 0.0, 0.52),),
    (("line", 0.0, 0.30), ("bar", 0.38, 1.0)),
    (("bar", 0.0, 0.62), ("line", 0.70, 1.0)),
    (("line", 0.0, 1.0),),
    (("line", 0.0, 0.36), ("bar", 0.44, 0.84)),
)
MEDIUM_ROWS = (
    (("line", 0.0, 1.0),),
    (("line", 0.0, 0.3), ("bar", 0.45, 1.0)),
    (("bar", 0.0, 0.65), ("line", 0.8, 1.0)),
    (("line", 0.0, 0.6),),
)
COMPACT_ROWS = (
    (("line", 0.0, 1.0),),
    (("bar", 0.0, 1.0),),
    (("line", 0.0, 0.4), ("bar", 0.6, 1.0)),
)


def pixel(v):
    """Snaps to the pixel grid, halves rounding up for a stable layout."""
    return math.floor(v + 0.5)


def sheet_layout(size):
    """Geometry of the document sheet and its rows, in pixels."""
    s = float(size)
    if size >= 64:
        rows = FULL_ROWS
        line_height, bar_height = s * 0.032, s * 0.07
        heights = [row_height(row, line_height, bar_height) for row in rows]
        return {
            "snap": float,
            "box": (s * 0.25, s * 0.16, s * 0.75, s * 0.84),
            "fold": s * 0.15,
            "corner": s * 0.035,
            "inset": s * 0.07,
            "line_height": line_height,
            "rows": rows,
            "heights": heights,
            # Row centres at an even pitch.
            "row_tops": [s * (0.31 + 0.1 * i) - h / 2 for i, h in enumerate(heights)],
        }
    rows = COMPACT_ROWS if size < 32 else MEDIUM_ROWS
    top, bottom = pixel(s * 0.125), pixel(s * 0.875)
    fold = max(3, pixel(s * 0.19))
    inset = max(1, pixel(s * 0.07))
    line_height, bar_height = max(1, pixel(s * 0.035)), max(2, pixel(s * 0.08))
    heights = [row_height(row, line_height, bar_height) for row in rows]
    # Rows stacked below the fold with even gaps.
    first = top + fold + max(1, pixel(s * 0.06))
    gap = (bottom - inset - first - sum(heights)) / (len(rows) - 1)
    return {
        "snap": pixel,
        "box": (pixel(s * 0.25), top, pixel(s * 0.75), bottom),
        "fold": fold,
        "corner": 0.0 if size < 32 else 1.0,
        "inset": inset,
        "line_height": line_height,
        "rows": rows,
        "heights": heights,
        "row_tops": [pixel(first + sum(heights[:i]) + i * gap) for i in range(len(rows))],
    }


def row_height(row, line_height, bar_height):
    return bar_height if any(kind == "bar" for kind, _, _ in row) else line_height


def draw(size):
    canvas = Canvas(size)
    s = float(size)
    margin = pixel(s * 0.03)
    tile = rounded_box(margin, margin, s - margin, s - margin, (s - 2 * margin) * 0.22)
    canvas.paint(*tile, vertical_gradient(TILE_TOP, TILE_BOTTOM, margin, s - margin))

    layout = sheet_layout(size)
    snap = layout["snap"]
    left, top, right, bottom = layout["box"]
    fold, corner = layout["fold"], layout["corner"]
    cut = half_plane(1, -1, right - fold, top)

    if size >= 64:
        offset, blur = s * 0.012, s * 0.02
        shadow = rounded_box(left, top + offset, right, bottom + offset, corner)[0]
        shadow_cut = half_plane(1, -1, right - fold, top + offset)
        canvas.paint(
            intersection(shadow, shadow_cut),
            (left, top, right, bottom + offset),
            solid((0, 0, 0)),
            SHADOW_ALPHA,
            softness=blur,
        )

    sheet, box = rounded_box(left, top, right, bottom, corner)
    canvas.paint(intersection(sheet, cut), box, solid(SHEET))
    flap = intersection(cut, half_plane(-1, 0, right - fold, 0), half_plane(0, 1, 0, top + fold))
    canvas.paint(flap, (right - fold, top, right, top + fold), solid(FOLD))

    line_height = layout["line_height"]
    text_left = left + layout["inset"]
    width = right - left - 2 * layout["inset"]
    for row, row_top, height in zip(layout["rows"], layout["row_tops"], layout["heights"]):
        for kind, start, end in row:
            x0 = snap(text_left + start * width)
            x1 = snap(text_left + end * width)
            if kind == "line":
                y0 = row_top + snap((height - line_height) / 2)
                radius = line_height / 2 if size >= 64 else 0
                shape = rounded_box(x0, y0, x1, y0 + line_height, radius)
                colour = TEXT_LINE
            else:
                radius = height * 0.18 if size >= 64 else 0
                shape = rounded_box(x0, row_top, x1, row_top + height, radius)
                colour = REDACTION
            canvas.paint(*shape, solid(colour))
    return canvas.rgba_rows()


# --- file formats -------------------------------------------------------------


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(rows):
    """Picks per row the filter with the smallest sum of absolute residuals."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        candidates = []
        for kind in range(5):
            line = bytearray([kind])
            for i, value in enumerate(row):
                left = row[i - 4] if i >= 4 else 0
                up = previous[i]
                up_left = previous[i - 4] if i >= 4 else 0
                predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
                line.append((value - predictor) & 0xFF)
            score = sum(v if v < 128 else 256 - v for v in line[1:])
            candidates.append((score, kind, line))
        out += min(candidates)[2]
        previous = row
    return bytes(out)


def encode_png(rows):
    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(filtered(rows), 9))
        + png_chunk(b"IEND", b"")
    )


def encode_ico(pngs):
    """pngs: (size, png bytes) in directory order; every image 32-bit PNG."""
    directory = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(directory) + 16 * len(pngs)
    images = b""
    for size, png in pngs:
        side = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
        images += png
    return directory + images


def encode_icns(entries):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "icons")
    sizes = sorted(set(ICO_SIZES) | {size for _, size in ICNS_ENTRIES} | {128})
    png = {size: encode_png(draw(size)) for size in sizes}
    files = {
        "32x32.png": png[32],
        "128x128.png": png[128],
        "128x128@2x.png": png[256],
        "icon.ico": encode_ico([(size, png[size]) for size in ICO_SIZES]),
        "icon.icns": encode_icns([(kind, png[size]) for kind, size in ICNS_ENTRIES]),
    }
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
