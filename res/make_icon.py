#!/usr/bin/python3
"""Draws Zeplar's program icon from the emblem in emblem.json and writes it as an .ico file.

The artwork: a rounded deep-navy tile (16, 26, 44) carrying a screen frame being marked up.
The frame is a blue (23, 107, 255) rounded outline whose top edge runs off the tile's right
side, leaving its right side open where a white pen with a paper-white cone (241, 247, 250)
and a blue nib comes in from the top right. The pen's blue stroke swings across the frame
and ends under its tip; a blue numbered dot with a white rim and a "1" sits in the frame's
top-left corner. Every outline is at least 1.5 pixels wide, so the mark still reads at 16 px.

emblem.json lists the drawing operations in order, in design units; the in-program mark is
drawn from the same list. Each size is drawn at four times its size and box-filtered down,
which anti-aliases every edge. Sizes below 256 are stored as 32-bit bitmaps with their mask,
the 256 one as PNG, as Windows expects.

Usage: make_icon.py EMBLEM_JSON OUTPUT_ICO [PREVIEW_DIR]
PREVIEW_DIR, when given, receives one PNG per size for looking at.
"""

import io
import json
import math
import os
import struct
import sys

from PIL import Image, ImageDraw

SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)
OVERSAMPLE = 4
CURVE_STEPS = 24


def cubic_points(p0, p1, p2, p3, steps):
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        a = (1 - t) ** 3
        b = 3 * (1 - t) ** 2 * t
        c = 3 * (1 - t) * t * t
        d = t**3
        out.append(
            (
                a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1],
            )
        )
    return out


def flatten(figure, to_px):
    """The figure as a list of pixel points; a closed figure repeats its start at the end."""
    start = to_px(*figure["start"])
    points = [start]
    for segment in figure["segments"]:
        kind, coords = segment[0], segment[1:]
        if kind == "line":
            points.append(to_px(*coords))
        elif kind == "cubic":
            c1, c2, end = to_px(*coords[0:2]), to_px(*coords[2:4]), to_px(*coords[4:6])
            points.extend(cubic_points(points[-1], c1, c2, end, CURVE_STEPS))
        else:
            raise ValueError(f"unknown segment kind {kind!r}")
    if figure.get("closed") and points[-1] != start:
        points.append(start)
    return points


def stroke(draw, points, width, colour):
    # Round caps and joins: every segment as a thick line, every vertex as a disc.
    r = width / 2
    for a, b in zip(points, points[1:]):
        draw.line([a, b], fill=colour, width=max(1, round(width)))
    for x, y in points:
        draw.ellipse([x - r, y - r, x + r, y + r], fill=colour)


def render(emblem, size):
    big = size * OVERSAMPLE
    design_w, design_h = emblem["design"]
    sx = big / design_w
    sy = big / design_h
    colours = {name: tuple(c) for name, c in emblem["colours"].items()}

    def to_px(u, v):
        return (u * sx, v * sy)

    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for op in emblem["operations"]:
        colour = colours[op["colour"]]
        kind = op["op"]
        if kind == "fill_rounded_rectangle":
            # The tile's edges land on whole output pixels, so small sizes get a sharp rim.
            left, top, right, bottom = op["rect"]
            box = [
                round(left * sx / OVERSAMPLE) * OVERSAMPLE,
                round(top * sy / OVERSAMPLE) * OVERSAMPLE,
                round(right * sx / OVERSAMPLE) * OVERSAMPLE - 1,
                round(bottom * sy / OVERSAMPLE) * OVERSAMPLE - 1,
            ]
            draw.rounded_rectangle(box, radius=op["radius"] * sx, fill=colour)
        elif kind == "fill":
            draw.polygon(flatten(op["figure"], to_px), fill=colour)
        elif kind == "stroke":
            width = max(op["width"] * sx, op["min_width"] * OVERSAMPLE)
            stroke(draw, flatten(op["figure"], to_px), width, colour)
        else:
            raise ValueError(f"unknown operation {kind!r}")

    # Averaging must weigh colour by coverage, or transparent black bleeds into the rim.
    small = image.convert("RGBa").resize((size, size), Image.Resampling.BOX)
    return small.convert("RGBA")


def dib_entry(image):
    """A 32-bit icon bitmap: header with doubled height, BGRA rows bottom-up, then the mask."""
    size = image.width
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = image.load()
    colour_rows = bytearray()
    mask_rows = bytearray()
    mask_stride = (size + 31) // 32 * 4
    for y in reversed(range(size)):
        mask = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = pixels[x, y]
            colour_rows += bytes((b, g, r, a))
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_rows += mask
    return header + bytes(colour_rows) + bytes(mask_rows)


def png_entry(image):
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=True)
    return out.getvalue()


def ico_file(images):
    entries = [(im.width, png_entry(im) if im.width >= 256 else dib_entry(im)) for im in images]
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory = bytearray()
    body = bytearray()
    for size, data in entries:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        body += data
        offset += len(data)
    return header + bytes(directory) + bytes(body)


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        emblem = json.load(f)
    images = [render(emblem, size) for size in SIZES]
    os.makedirs(os.path.dirname(os.path.abspath(argv[2])), exist_ok=True)
    # Written beside and renamed, so an interrupted build never leaves half an icon.
    partial = argv[2] + ".partial"
    with open(partial, "wb") as f:
        f.write(ico_file(images))
    os.replace(partial, argv[2])
    if len(argv) == 4:
        os.makedirs(argv[3], exist_ok=True)
        for image in images:
            image.save(os.path.join(argv[3], f"icon-{image.width}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
