#!/usr/bin/env python3
"""Draws roseplot's icons from its own picture.

The PNG icons are the rose of docs/roseplot.png: a square around the origin
of the axes, its lines widened in proportion to the reduction so that they
stay visible at 16 pixels, then reduced by exact area averaging in integer
arithmetic, so that the same picture gives the same pixels on every machine.
The scalable icon is the same square of docs/roseplot.svg, the plot as SVG,
in the screen's colours.

  make_icons.py --write [DIR]   writes the icons into DIR (default: this folder)
  make_icons.py --check [DIR]   exits 1, naming them, if the icons in DIR are
                                not those the pictures give now

The check compares pixels, not bytes, so that another zlib's compression
does not count as a change.
"""

import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PICTURE_PNG = os.path.join(ROOT, "docs", "roseplot.png")
PICTURE_SVG = os.path.join(ROOT, "docs", "roseplot.svg")
ICON_NAME = "org.example.roseplot"
SIZES = (16, 32, 48, 128, 256)

# The square of the picture the icons show: centred on the pixel where the
# axes cross, and wide enough for the longest petal with a little margin.
ORIGIN_X, ORIGIN_Y = 330, 237
HALF_SIDE = 176
SIDE = 2 * HALF_SIDE + 1
# The lines are widened to this share of an icon pixel before the reduction.
LINE_WIDTH_IN_ICON_PIXELS = 0.7


def fail(message):
    sys.exit("make_icons.py: " + message)


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of a PNG that is not
    interlaced: 8-bit grey, RGB or RGBA (alpha dropped), or a palette of 1,
    2, 4 or 8 bits a pixel (what roseplot --png writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    pos, idat, palette, header = 8, b"", None, None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        chunk = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"PLTE":
            palette = [tuple(chunk[i : i + 3]) for i in range(0, len(chunk), 3)]
        elif kind == b"IDAT":
            idat += chunk
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 6: 4}.get(colour)
    packed = colour == 3 and depth in (1, 2, 4)
    if (depth != 8 and not packed) or channels is None or interlace != 0:
        fail(path + ": only 8-bit or palette, non-interlaced PNGs are read")
    raw = zlib.decompress(idat)
    # The filters work on whole bytes: a packed row is (width * depth + 7) / 8
    # of them, one byte to a pixel as far as the filters go.
    stride = (width * depth + 7) // 8 if packed else width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        previous = line
        if packed:
            per_byte = 8 // depth
            mask = (1 << depth) - 1
            indices = [(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask
                       for x in range(width)]
            rows.append([palette[v] for v in indices])
        elif colour == 3:
            rows.append([palette[v] for v in line])
        elif colour == 0:
            rows.append([(v, v, v) for v in line])
        else:
            rows.append([tuple(line[i : i + 3]) for i in range(0, stride, channels)])
    return width, height, rows


def png_bytes(rows):
    """An 8-bit RGB PNG of the rows, with no chunk but the image's own."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def widen(plane, radius):
    """The plane (a list of rows of numbers) with every value spread over the
    square of the given radius around it: the brightest value wins."""
    if radius == 0:
        return plane
    n = len(plane)
    across = [[max(row[max(0, x - radius) : x + radius + 1]) for x in range(n)] for row in plane]
    columns = list(zip(*across))
    down = [[max(column[max(0, y - radius) : y + radius + 1]) for y in range(n)] for column in columns]
    return [list(row) for row in zip(*down)]


def reduce_line(values, size):
    """The values (SIDE of them) averaged down to size, as sums with weights:
    in units of 1/size of a source pixel, source pixel i covers [i*size,
    (i+1)*size) and result pixel j covers [j*SIDE, (j+1)*SIDE)."""
    sums = []
    for j in range(size):
        start, end = j * SIDE, (j + 1) * SIDE
        total = 0
        for i in range(start // size, (end - 1) // size + 1):
            overlap = min(end, (i + 1) * size) - max(start, i * size)
            total += overlap * values[i]
        sums.append(total)
    return sums


def icon_rows(picture_rows, size):
    square = [row[ORIGIN_X - HALF_SIDE : ORIGIN_X + HALF_SIDE + 1]
              for row in picture_rows[ORIGIN_Y - HALF_SIDE : ORIGIN_Y + HALF_SIDE + 1]]
    reduction = SIDE / size
    radius = int(LINE_WIDTH_IN_ICON_PIXELS * reduction / 2 + 0.5)
    planes = []
    for channel in range(3):
        plane = widen([[pixel[channel] for pixel in row] for row in square], radius)
        across = [reduce_line(row, size) for row in plane]
        down = [reduce_line(column, size) for column in zip(*across)]
        whole = SIDE * SIDE  # each result pixel's weight
        planes.append([[(2 * v + whole) // (2 * whole) for v in column] for column in down])
    # planes[channel][x][y]
    return [[tuple(planes[c][x][y] for c in range(3)) for x in range(size)] for y in range(size)]


def check_square(picture_rows):
    """Stops unless the rose lies in the icons' square: every white pixel
    outside it is the legend's, above it."""
    top, left, right = ORIGIN_Y - HALF_SIDE, ORIGIN_X - HALF_SIDE, ORIGIN_X + HALF_SIDE
    for y, row in enumerate(picture_rows[top:], top):
        for x, pixel in enumerate(row):
            if pixel == (255, 255, 255) and not (left <= x <= right and y <= ORIGIN_Y + HALF_SIDE):
                fail("%s: the rose reaches (%d, %d), outside the icons' square" % (PICTURE_PNG, x, y))


# The scalable icon's square in the SVG's plot units (0.025 mm) around the
# point where the axes cross, with the PNG icons' margin; its lines are one
# pixel wide at 128 x 128 pixels.
SVG_ORIGIN_X, SVG_ORIGIN_Y = 5621, 4015
SVG_HALF_SIDE = 3000
SVG_LINE_WIDTH = 2 * SVG_HALF_SIDE // 128


def scalable_icon(svg_text):
    """The picture's SVG as the icons show it: the square around the rose,
    on the screen's black with the curve in its white, every line of one
    width, and without the legend's text (outside the square)."""
    transform = re.search(r'<g [^>]*\btransform="matrix\(1 0 0 -1 (-?\d+) (-?\d+)\)"', svg_text)
    curve = re.search(r'<g stroke="#000000"[^>]*>(.*?)</g>', svg_text, re.S)
    if transform is None or curve is None:
        fail(PICTURE_SVG + " is not drawn as the plot's SVG is: no plot transform or no curve")
    for x, y in re.findall(r"[ML](-?\d+) (-?\d+)", curve.group(1)):
        if abs(int(x) - SVG_ORIGIN_X) > SVG_HALF_SIDE or abs(int(y) - SVG_ORIGIN_Y) > SVG_HALF_SIDE:
            fail("%s: the rose reaches (%s, %s), outside the icon's square" % (PICTURE_SVG, x, y))
    # The page's point of the square's top left corner: y turned.
    left = int(transform.group(1)) + SVG_ORIGIN_X - SVG_HALF_SIDE
    top = int(transform.group(2)) - SVG_ORIGIN_Y - SVG_HALF_SIDE
    side = 2 * SVG_HALF_SIDE
    root = re.search(r"<svg\b[^>]*>", svg_text)
    tag = re.sub(r'\s(width|height|viewBox)="[^"]*"', "", root.group(0))
    tag = tag[:4] + ' width="256" height="256" viewBox="%d %d %d %d"' % (left, top, side, side) + tag[4:]
    background = '\n<rect x="%d" y="%d" width="%d" height="%d" fill="#000000"/>' % (left, top, side, side)
    body = svg_text[root.end() :]
    body = re.sub(r"<text\b[^>]*>.*?</text>\n?", "", body, flags=re.S)
    body = body.replace('stroke="#000000"', 'stroke="#FFFFFF"')
    body = re.sub(r'stroke-width="[^"]*"', 'stroke-width="%d"' % SVG_LINE_WIDTH, body)
    return svg_text[: root.start()] + tag + background + body


def icons():
    """{path under the icons folder: (kind, content)}; kind is "png" (rows)
    or "svg" (text)."""
    width, height, rows = read_png(PICTURE_PNG)
    if (width, height) != (640, 480):
        fail("%s is %d x %d, not 640 x 480" % (PICTURE_PNG, width, height))
    check_square(rows)
    made = {}
    for size in SIZES:
        made["hicolor/%dx%d/apps/%s.png" % (size, size, ICON_NAME)] = ("png", icon_rows(rows, size))
    if os.path.exists(PICTURE_SVG):
        with open(PICTURE_SVG, encoding="utf-8") as f:
            made["hicolor/scalable/apps/%s.svg" % ICON_NAME] = ("svg", scalable_icon(f.read()))
    else:
        print("make_icons.py: %s is missing: no scalable icon" % PICTURE_SVG, file=sys.stderr)
    return made


def main(argv):
    if len(argv) not in (2, 3) or argv[1] not in ("--write", "--check"):
        sys.exit(__doc__)
    folder = argv[2] if len(argv) == 3 else HERE
    stale = []
    for name, (kind, content) in icons().items():
        path = os.path.join(folder, name)
        if argv[1] == "--write":
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(png_bytes(content) if kind == "png" else content.encode("utf-8"))
            continue
        if not os.path.exists(path):
            stale.append(name + " (missing)")
        elif kind == "png":
            width, height, rows = read_png(path)
            if rows != content:
                stale.append(name)
        else:
            with open(path, encoding="utf-8") as f:
                if f.read() != content:
                    stale.append(name)
    if stale:
        print("not current, remake them with scripts/make-icons.sh: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
