"""Screenshots compared with the reference pictures kept in tests/e2e/reference/.

A screenshot passes when every region of it (by default the tiles of a 40-pixel grid) is close
to the same region of its reference: antialiasing and rounding may move a few pixels a little,
a changed look moves many. A failing comparison names the regions and keeps the screenshot
beside the reference as NAME.screen.png.

QVB_E2E_UPDATE=1 writes the screenshots as the new references instead of comparing (after an
intended change of the artwork: `bash scripts/update-screenshots.sh`). QVB_E2E_SHOTS=DIR also
saves every checked screenshot as DIR/NAME.png (the user guide's pictures)."""

import os
import struct
import zlib

REFERENCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference")

# A pixel "differs" when a channel is off by more than this; a region fails when more than
# BAD_SHARE of its pixels differ or its channels are off by more than MEAN_LIMIT on average.
CHANNEL_TOLERANCE = 24
BAD_SHARE = 0.03
MEAN_LIMIT = 4.0
TILE = 40


def write_png(rows, path):
    """Rows of (r, g, b) bytes as an opaque 8-bit RGBA PNG (the form read_png_over_black reads)."""
    width, height = len(rows[0]) // 3, len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for i in range(0, len(row), 3):
            raw += row[i:i + 3] + b"\xff"

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def grid(width, height, tile=TILE):
    """The tiles of a picture as (label, x, y, w, h)."""
    return [(f"tile {x},{y}", x, y, min(tile, width - x), min(tile, height - y))
            for y in range(0, height, tile) for x in range(0, width, tile)]


def grid_outside(width, height, boxes, tile=TILE):
    """The tiles of a picture with the boxes (left, top, right, bottom; right and bottom
    exclusive) cut out: each tile becomes the parts of it that lie outside every box, so the
    parts of a page that move are left out and everything around them is still compared."""
    def cut(rect, box):
        x0, y0, x1, y1 = rect
        left, top, right, bottom = box
        if right <= x0 or left >= x1 or bottom <= y0 or top >= y1:
            return [rect]
        parts = [(x0, y0, x1, max(y0, top)), (x0, min(y1, bottom), x1, y1),
                 (x0, max(y0, top), max(x0, left), min(y1, bottom)),
                 (min(x1, right), max(y0, top), x1, min(y1, bottom))]
        return [p for p in parts if p[2] > p[0] and p[3] > p[1]]

    regions = []
    for label, x, y, w, h in grid(width, height, tile):
        rects = [(x, y, x + w, y + h)]
        for box in boxes:
            rects = [part for rect in rects for part in cut(rect, box)]
        regions += [(label if rect == (x, y, x + w, y + h) else f"{label} part {rect[0]},{rect[1]}",
                     rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]) for rect in rects]
    return regions


def region_faults(shot, reference, regions):
    """The regions (label, bad share, mean difference) that differ beyond the tolerances."""
    faults = []
    for label, x, y, w, h in regions:
        bad = total = 0
        for row in range(y, y + h):
            a = shot[row][x * 3:(x + w) * 3]
            b = reference[row][x * 3:(x + w) * 3]
            if a == b:
                continue
            for i in range(0, len(a), 3):
                d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
                total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
                if d > CHANNEL_TOLERANCE:
                    bad += 1
        pixels = w * h
        share, mean = bad / pixels, total / (3 * pixels)
        if share > BAD_SHARE or mean > MEAN_LIMIT:
            faults.append((label, share, mean))
    return faults


def check(shot, name, regions=None):
    """Compares a screenshot (rows of (r, g, b) bytes) with reference/NAME.png, region by region."""
    from xsession import read_png_over_black  # noqa: E402 (the caller has set up the path)

    shots = os.environ.get("QVB_E2E_SHOTS")
    if shots:
        os.makedirs(shots, exist_ok=True)
        write_png(shot, os.path.join(shots, name + ".png"))
    path = os.path.join(REFERENCE_DIR, name + ".png")
    if os.environ.get("QVB_E2E_UPDATE") == "1":
        os.makedirs(REFERENCE_DIR, exist_ok=True)
        write_png(shot, path)
        return
    assert os.path.exists(path), f"no reference picture {path} (make it: bash scripts/update-screenshots.sh)"
    reference = read_png_over_black(path)
    width, height = len(shot[0]) // 3, len(shot)
    assert (len(reference[0]) // 3, len(reference)) == (width, height), \
        f"{name}: screenshot {width}x{height}, reference {len(reference[0]) // 3}x{len(reference)}"
    faults = region_faults(shot, reference, regions or grid(width, height))
    if faults:
        kept = os.path.join(REFERENCE_DIR, name + ".screen.png")
        write_png(shot, kept)
        listed = "; ".join(f"{label}: {share:.1%} differ, mean {mean:.1f}" for label, share, mean in faults[:8])
        raise AssertionError(f"{name}: {len(faults)} regions differ from the reference ({listed}); "
                             f"screen kept as {kept}")
