#!/usr/bin/env python3
"""Measures how much ink a browser puts down for a line of text, and where, to hold the UI's text drawing to.

Writes one page per polarity (dark text on light, light text on dark) with the same line at each size in its own
absolutely placed box, screenshots it with headless Chromium, and stores every box's mean ink as JSON. A third page
holds a small line whose letters crowd ("rn" beside "m"); its ink per column shows where the browser puts glyphs
between whole pixels. The UI test draws the same boxes and compares. Run it by hand when the cases change; the test
never starts a browser.

    tools/text-ink/measure_browser_ink.py [--out engine/ui/tests/data/browser_text_ink.json] [--keep DIR]
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OUT = os.path.join(ROOT, "engine", "ui", "tests", "data", "browser_text_ink.json")

FAMILY = "Liberation Sans"
TEXT = "Sphinx of black quartz, judge my vow"
SIZES = [9, 11, 13, 16, 24, 48]
PAGE = (960, 300)
LEFT = 16
PLACEMENT_TEXT = "rn m rn m burn modern"
PLACEMENT_SIZE = 11
PLACEMENT_BOX = (4, 4, 140, 20)
# name, text grey, background grey (sRGB, 0-255)
POLARITIES = [("dark_on_light", 0, 255), ("light_on_dark", 255, 0)]
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--hide-scrollbars", "--force-device-scale-factor=1",
]


def boxes():
    """Each size's box: x, y, width, height in pixels; a box is twice the size tall and a little wider than the line."""
    out, y = [], 8
    for size in SIZES:
        out.append((size, (LEFT, y, 17 * size + 8, 2 * size)))
        y += 2 * size + 8
    assert y <= PAGE[1]
    return out


def page_html(text_grey, background_grey, lines):
    """`lines`: (text, size, box) each in an absolutely placed box."""
    rows = []
    for text, size, (x, y, w, h) in lines:
        rows.append(f'<div style="left:{x}px;top:{y}px;width:{w}px;height:{h}px;font-size:{size}px">{text}</div>')
    fg = f"rgb({text_grey},{text_grey},{text_grey})"
    bg = f"rgb({background_grey},{background_grey},{background_grey})"
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
html, body {{ margin: 0; padding: 0; background: {bg}; width: {PAGE[0]}px; height: {PAGE[1]}px; overflow: hidden; }}
div {{ position: absolute; margin: 0; padding: 0; color: {fg}; font-family: "{FAMILY}"; font-weight: 400;
       line-height: normal; white-space: nowrap; }}
</style></head><body>
{chr(10).join(rows)}
</body></html>
"""


def read_png(path):
    """RGB(A) 8-bit, non-interlaced PNG -> (width, height, channels, rows of bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        base = y * (stride + 1)
        kind, line = raw[base], bytearray(raw[base + 1:base + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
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
        rows.append(line)
        previous = line
    return width, height, channels, rows


def mean_ink(png, box, text_grey, background_grey):
    """Mean coverage over the box, as the stored sRGB values show it: 0 is background, 1 is the text colour."""
    _, _, channels, rows = png
    x0, y0, w, h = box
    total = 0.0
    for y in range(y0, y0 + h):
        row = rows[y]
        for x in range(x0, x0 + w):
            grey = (row[x * channels] + row[x * channels + 1] + row[x * channels + 2]) / 3.0
            total += (grey - background_grey) / (text_grey - background_grey)
    return total / (w * h)


def column_ink(png, box, text_grey, background_grey):
    """Coverage summed down each column of the box."""
    _, _, channels, rows = png
    x0, y0, w, h = box
    columns = []
    for x in range(x0, x0 + w):
        total = 0.0
        for y in range(y0, y0 + h):
            grey = sum(rows[y][x * channels + k] for k in range(3)) / 3.0
            total += (grey - background_grey) / (text_grey - background_grey)
        columns.append(round(total, 4))
    return columns


def screenshot(browser, work, name, html_text):
    html = os.path.join(work, f"{name}.html")
    shot = os.path.join(work, f"{name}.png")
    with open(html, "w", encoding="utf-8") as f:
        f.write(html_text)
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    subprocess.run([browser, *CHROMIUM_FLAGS, f"--user-data-dir={profile}", f"--screenshot={shot}",
                    f"--window-size={PAGE[0]},{PAGE[1]}", "file://" + html],
                   check=True, capture_output=True, timeout=120)
    png = read_png(shot)
    if (png[0], png[1]) != PAGE:
        sys.exit(f"the screenshot is {png[0]}x{png[1]}, not {PAGE[0]}x{PAGE[1]}")
    return png


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("headless Chromium is needed to measure the browser's text: apt-get install chromium")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--keep", help="folder to keep the pages and screenshots in")
    args = parser.parse_args()

    browser = chromium()
    version = subprocess.run([browser, "--version"], capture_output=True, text=True).stdout.strip()
    work = tempfile.mkdtemp(prefix="text-ink-")
    cases = []
    try:
        for name, text_grey, background_grey in POLARITIES:
            png = screenshot(browser, work, name,
                             page_html(text_grey, background_grey, [(TEXT, size, box) for size, box in boxes()]))
            for size, box in boxes():
                cases.append({"polarity": name, "font_size": size, "box": list(box),
                              "ink": round(mean_ink(png, box, text_grey, background_grey), 6)})
        _, text_grey, background_grey = POLARITIES[0]
        png = screenshot(browser, work, "placement",
                         page_html(text_grey, background_grey, [(PLACEMENT_TEXT, PLACEMENT_SIZE, PLACEMENT_BOX)]))
        placement = {"polarity": POLARITIES[0][0], "text": PLACEMENT_TEXT, "font_size": PLACEMENT_SIZE,
                     "box": list(PLACEMENT_BOX),
                     "columns": column_ink(png, PLACEMENT_BOX, text_grey, background_grey)}
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for f in os.listdir(work):
                if f.endswith((".html", ".png")):
                    shutil.copy(os.path.join(work, f), args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    figures = {
        "about": "mean ink of each box in headless Chromium; regenerate with tools/text-ink/measure_browser_ink.py",
        "browser": version,
        "family": FAMILY,
        "text": TEXT,
        "page": list(PAGE),
        "polarities": {name: {"text": t, "background": b} for name, t, b in POLARITIES},
        "cases": cases,
        "placement": placement,
    }
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(figures, f, indent=2)
        f.write("\n")
    for c in cases:
        print(f"{c['polarity']:14} {c['font_size']:3} px  ink {c['ink']:.4f}")


if __name__ == "__main__":
    main()
