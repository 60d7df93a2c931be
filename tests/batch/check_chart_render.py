#!/usr/bin/env python3
"""The schedule's picture rendered by headless Chromium at 800 x 500 and, through
its viewBox, at twice that size; the screenshots are read back here (PNG decoded
with zlib) and must show the picture: not blank, the balance lines in both
series' colours in the balance panel, the bars' colours in the panel under it,
and text."""

import os
import struct
import subprocess
import sys
import tempfile
import zlib
from collections import Counter

# The series' colours and where they belong, as fractions of the picture's height.
SERIES = {
    "balance with additional principal": ((0x00, 0x72, 0xB2), (68 / 500, 270 / 500)),
    "balance without additional principal": ((0xD5, 0x5E, 0x00), (68 / 500, 270 / 500)),
    "principal": ((0x56, 0xB4, 0xE9), (298 / 500, 410 / 500)),
    "interest": ((0xE6, 0x9F, 0x00), (298 / 500, 410 / 500)),
}
TEXT = (0x22, 0x22, 0x22)
LEGEND_BOTTOM = 48 / 500
LOAN = ["--loan=250000", "--payment=1580.17", "--rate=6.5", "--extra=2000", "--every=12",
        "--start=Jan 25", "--name=House on Elm Street"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def near(pixel, colour, within=10):
    return all(abs(p - c) <= within for p, c in zip(pixel, colour))


def chromium_environment(folder):
    """The environment with every home and cache of the browser's in the scratch folder."""
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home)
    for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                      ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "runtime")):
        env[name] = os.path.join(home, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    return env


def chromium_command(folder, size, target, png):
    command = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", f"--user-data-dir={os.path.join(folder, 'profile-' + png)}",
               f"--window-size={size[0]},{size[1]}", f"--screenshot={os.path.join(folder, png)}",
               "file://" + target]
    # Chromium's sandbox refuses to start as root, where the tests run.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


def band_of(y, height):
    """Which part of the picture a pixel row is in: the legend, a panel, or elsewhere."""
    if y <= LEGEND_BOTTOM * height:
        return "legend"
    for name, (_, (top, bottom)) in SERIES.items():
        if top * height - 2 <= y <= bottom * height + 2:
            return name
    return "elsewhere"


def check_screenshot(label, path, size):
    width, height, rows = read_png(path)
    if not check((width, height) == size, f"{label}: screenshot is {width}x{height}"):
        return
    # Each colour's pixels counted once per part of the picture; the checks go over the colours.
    counts = Counter()
    for y, row in enumerate(rows):
        band = band_of(y, height)
        counts.update((band, p) for p in row)
    pixels = width * height
    white = sum(n for (_, p), n in counts.items() if near(p, (255, 255, 255), 3))
    check(0.03 < 1 - white / pixels < 0.8, f"{label}: {1 - white / pixels:.1%} of it is not white")
    scale = (width // 800) ** 2
    for name, (colour, (top, bottom)) in SERIES.items():
        panel = {n for n, (_, place) in SERIES.items() if place == (top, bottom)}
        inside = sum(n for (band, p), n in counts.items() if band in panel and near(p, colour))
        found = sum(n for (band, p), n in counts.items() if near(p, colour))
        legend = sum(n for (band, p), n in counts.items() if band == "legend" and near(p, colour))
        # Lines two units wide and bars show many pixels of their own colour, apart from the legend.
        check(inside >= 60 * scale and inside + legend >= 0.95 * found,
              f"{label}: {name}: {inside} pixels in its panel, {found} in all")
    text = sum(n for (_, p), n in counts.items() if near(p, TEXT, 40))
    check(text >= 500 * scale, f"{label}: {text} pixels of text")


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, "loan.svg")
        done = subprocess.run([program, "--schedule", "--format=svg", f"--output={picture}"] + LOAN,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        if not check(done.returncode == 0, f"the picture was not written: {done.stderr!r}"):
            return report()
        # Twice the size by the picture's viewBox alone, as a page shows it larger.
        page = os.path.join(folder, "twice.html")
        with open(page, "w") as f:
            f.write('<!DOCTYPE html><html><body style="margin:0">'
                    '<img src="loan.svg" width="1600" height="1000" style="display:block">'
                    "</body></html>")
        for label, target, size in (("800x500", picture, (800, 500)),
                                    ("1600x1000", page, (1600, 1000))):
            png = f"{label}.png"
            shot = subprocess.run(chromium_command(folder, size, target, png),
                                  env=chromium_environment(folder), stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=120)
            path = os.path.join(folder, png)
            if check(shot.returncode == 0 and os.path.exists(path),
                     f"{label}: chromium {shot.returncode}: {shot.stderr[-2000:]!r}"):
                check_screenshot(label, path, size)
    return report()


def report():
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print("picture rendered at 800x500 and 1600x1000 with all its series")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
