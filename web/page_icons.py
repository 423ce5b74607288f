#!/usr/bin/env python3
"""Draws the web app's two large icons from the program's picture, as the
desktop's icons are drawn (data/icons/make_icons.py, whose drawing this
uses): the rose at 192 x 192 pixels, and at 512 x 512 as a maskable icon,
the rose inside the middle circle of four fifths of the side that every
launcher's mask leaves whole, on the screen's black.

  page_icons.py PICTURE_PNG MAKE_ICONS_DIR OUT_DIR

Both are grey PNGs of 16 levels, 4 bits a pixel (the picture's rose, axes
and ticks are all grey, and an icon's edges need no finer steps than a
sixteenth), each row unfiltered: a third of the bytes of the same pixels
as 8-bit RGB, for the page's first visit fetches them."""

import os
import struct
import sys
import zlib

# The side of the maskable icon, and of the rose's square within it: the
# petals reach 0.94 of the square's half side, inside the mask's circle of
# radius 0.4 of the icon's side.
MASKABLE_SIDE = 512
MASKABLE_ROSE = 400


def grey_png(rows):
    """A 4-bit grey PNG of rows of grey values (0 to 255), each rounded to
    the nearest of the 16 levels 0, 17, ..., 255."""
    height, width = len(rows), len(rows[0])

    def packed(row):
        levels = [(v + 8) // 17 for v in row] + [0]
        return bytes((levels[i] << 4) | levels[i + 1] for i in range(0, width, 2))

    raw = b"".join(b"\0" + packed(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def grey(rows):
    """The rows of (r, g, b) as grey values; stops at a pixel that is not grey."""
    if any(r != g or g != b for row in rows for (r, g, b) in row):
        sys.exit("page_icons.py: the icon is not all grey")
    return [[r for (r, _, _) in row] for row in rows]


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    picture, make_icons_dir, out = argv[1:]
    sys.path.insert(0, make_icons_dir)
    import make_icons  # pylint: disable=import-outside-toplevel

    width, height, rows = make_icons.read_png(picture)
    if (width, height) != (640, 480):
        sys.exit("page_icons.py: %s is %d x %d, not 640 x 480" % (picture, width, height))
    os.makedirs(out, exist_ok=True)
    plain = grey(make_icons.icon_rows(rows, 192))
    rose = grey(make_icons.icon_rows(rows, MASKABLE_ROSE))
    margin = (MASKABLE_SIDE - MASKABLE_ROSE) // 2
    maskable = [[0] * MASKABLE_SIDE for _ in range(margin)]
    maskable += [[0] * margin + row + [0] * (MASKABLE_SIDE - MASKABLE_ROSE - margin) for row in rose]
    maskable += [[0] * MASKABLE_SIDE for _ in range(MASKABLE_SIDE - len(maskable))]
    for name, content in (("roseplot-192.png", plain), ("roseplot-512-maskable.png", maskable)):
        with open(os.path.join(out, name), "wb") as file:
            file.write(grey_png(content))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
