"""An X session for end-to-end tests: Xvfb on a display number it picks itself, openbox as the
window manager, optionally xcompmgr as the compositing manager, and the tools the tests use to
look at the screen (xwininfo, xprop, xwd) and to act on it (xdotool). Everything started here is
stopped by close(), also when a test fails half-way."""

import contextlib
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib


class XSession:
    def __init__(self, compositor=False, width=1280, height=800, server_args=()):
        self.processes = []
        self.env = dict(os.environ)
        read_fd, write_fd = os.pipe()
        # -displayfd: the server takes a free display number and writes it when it is ready.
        self._start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-br",
                     "-nolisten", "tcp", "-noreset", *server_args], pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        self.env.pop("QVB_HEADLESS", None)
        self._start(["openbox", "--sm-disable"])
        self.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"]), 20, "openbox")
        if compositor:
            self._start(["xcompmgr"])
            time.sleep(0.5)

    def _start(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=getattr(self, "env", None), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def start(self, argv, stdout):
        """A program on the display in its own process group (stopped with the session)."""
        process = subprocess.Popen(argv, env=self.env, stdout=stdout, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.processes = []

    def run(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30).stdout

    @staticmethod
    def wait_for(predicate, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}")

    # ---- looking at windows ----

    def windows(self, name):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name])
        return [int(w) for w in out.split()]

    def geometry(self, window):
        """x, y, width, height, depth of a window on the screen."""
        info = self.run(["xwininfo", "-id", str(window)])
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("w", "Width"),
                           ("h", "Height"), ("depth", "Depth"), ("map", "Map State")):
            m = re.search(label + r":\s+(\S+)", info)
            values[key] = m.group(1) if m else ""
        return (int(values["x"]), int(values["y"]), int(values["w"]), int(values["h"]), int(values["depth"]),
                values["map"])

    def prop(self, window, name):
        return self.run(["xprop", "-id", str(window), name])

    # ---- input ----

    def click(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        time.sleep(0.1)
        self.run(["xdotool", "click", "1"])

    def drag(self, x, y, dx, dy, steps=10):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self.run(["xdotool", "mousedown", "1"])
        time.sleep(0.2)
        for i in range(1, steps + 1):
            self.run(["xdotool", "mousemove", str(x + dx * i // steps), str(y + dy * i // steps)])
            time.sleep(0.03)
        time.sleep(0.2)
        self.run(["xdotool", "mouseup", "1"])

    def park_pointer(self):
        self.run(["xdotool", "mousemove", "--sync", "0", "0"])

    # ---- pixels ----

    def screenshot(self, x, y, w, h):
        """The screen's pixels in a rectangle as rows of (r, g, b) bytes, from xwd."""
        result = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=30)
        data = result.stdout
        if len(data) < 100:
            raise AssertionError("xwd failed: " + result.stderr.decode(errors="replace"))
        header = struct.unpack(">25I", data[:100])
        header_size, width, height = header[0], header[4], header[5]
        byte_order, bits_per_pixel, bytes_per_line, colors = header[7], header[11], header[12], header[19]
        if bits_per_pixel not in (24, 32):
            raise AssertionError(f"xwd gave {bits_per_pixel} bits per pixel")
        step = bits_per_pixel // 8
        # Where red, green and blue sit in a pixel: B, G, R(, X) least significant byte first.
        order = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
        start = header_size + colors * 12
        rows = []
        for row in range(y, y + h):
            base = start + row * bytes_per_line
            line = data[base + x * step: base + (x + w) * step]
            rows.append(bytes(line[i + k] for i in range(0, len(line), step) for k in order))
        assert width >= x + w and height >= y + h
        return rows


@contextlib.contextmanager
def work_folder(prefix, test):
    """A private folder for a test's runs: removed when the test passes, kept (and named on
    standard error) when it fails, for a look at what the runs left."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        yield work
    except BaseException:
        print(f"{test}: the run's files are kept in {work}", file=sys.stderr)
        raise
    shutil.rmtree(work, ignore_errors=True)


def read_png_over_black(path):
    """An 8-bit RGBA PNG as rows of (r, g, b) bytes, laid over black (what an empty screen shows
    behind a window's transparent parts)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and color == 6 and interlace == 0, "an 8-bit RGBA PNG without interlacing"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    previous = bytearray(stride)
    rows = []
    for r in range(height):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = line
        rows.append(bytes(v for i in range(0, stride, 4)
                          for v in ((line[i] * line[i + 3] + 127) // 255, (line[i + 1] * line[i + 3] + 127) // 255,
                                    (line[i + 2] * line[i + 3] + 127) // 255)))
    return rows


def save_ppm(rows, path):
    """Rows of (r, g, b) bytes as a PPM picture (kept beside a failed run)."""
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (len(rows[0]) // 3, len(rows)))
        for row in rows:
            f.write(row)


def difference_box(a, b, tolerance=2):
    """The bounding box (left, top, right, bottom) of the differing pixels; None when none."""
    box = None
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra == rb:
            continue
        for i in range(0, len(ra), 3):
            if any(abs(ra[i + k] - rb[i + k]) > tolerance for k in range(3)):
                x = i // 3
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return box


def differing_pixels(a, b, tolerance=2):
    """How many pixels of two equally sized pictures differ by more than tolerance in a channel
    (the PNG's straight alpha rounds by one)."""
    assert len(a) == len(b) and len(a[0]) == len(b[0]), "sizes differ"
    count = 0
    for ra, rb in zip(a, b):
        if ra == rb:
            continue
        for i in range(0, len(ra), 3):
            if any(abs(ra[i + k] - rb[i + k]) > tolerance for k in range(3)):
                count += 1
    return count
