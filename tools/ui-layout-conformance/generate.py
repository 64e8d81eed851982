#!/usr/bin/env python3
"""Regenerates the expected rectangles of the UI layout conformance table from headless Chromium.

Each case file (engine/ui/tests/layout_conformance/<group>.json) describes trees of nodes whose style keys are CSS
property names with CSS values. This script writes every case as HTML, at each UI scale (lengths in px multiplied by
the scale, as the engine multiplies them), lays the page out in Chromium and stores the border box of every node
(x, y, width, height in physical pixels relative to the viewport; null for nodes that display none hides) in
<group>.expected.json beside the case file. The engine's layout tests lay out the same trees and compare.

Usage: tools/ui-layout-conformance/generate.py [CASE_FILE ...]   (default: every case file)
Needs Debian's chromium; as root it installs it when missing. Never run by CI: the JSON files are committed.
"""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CASES = ROOT / "engine" / "ui" / "tests" / "layout_conformance"
SCALES = [1.0, 1.5]
DEFAULT_VIEWPORT = [800, 600]

# Properties the engine's Node supports, by their CSS names, and the keywords each allows (None: lengths or numbers).
KEYWORDS = {
    "display": {"flex", "grid", "none"},
    "position": {"relative", "absolute"},
    "flex-direction": {"row", "column", "row-reverse", "column-reverse"},
    "flex-wrap": {"nowrap", "wrap", "wrap-reverse"},
    "align-items": {"normal", "start", "end", "flex-start", "flex-end", "center", "baseline", "stretch"},
    "align-self": {"auto", "start", "end", "flex-start", "flex-end", "center", "baseline", "stretch"},
    "align-content": {"normal", "start", "end", "flex-start", "flex-end", "center", "stretch", "space-between",
                      "space-evenly", "space-around"},
    "justify-content": {"normal", "start", "end", "flex-start", "flex-end", "center", "stretch", "space-between",
                        "space-evenly", "space-around"},
    "justify-items": {"normal", "start", "end", "center", "stretch"},
    "grid-auto-flow": {"row", "column"},
    "overflow": {"visible", "clip", "hidden", "scroll"},
    "overflow-x": {"visible", "clip", "hidden", "scroll"},
    "overflow-y": {"visible", "clip", "hidden", "scroll"},
}
LENGTHS = {"left", "right", "top", "bottom", "width", "height", "min-width", "min-height", "max-width", "max-height",
           "flex-basis", "row-gap", "column-gap", "margin", "padding", "border-width", "grid-template-columns",
           "grid-template-rows", "grid-auto-columns", "grid-auto-rows"}
NUMBERS = {"flex-grow", "flex-shrink"}

PX = re.compile(r"(-?\d+(?:\.\d+)?)px")


def scaled(value, scale):
    return PX.sub(lambda m: f"{float(m.group(1)) * scale:g}px", value)


def node_css(node, scale, where):
    parts = []
    for key, value in node.items():
        if key == "children":
            continue
        if key in KEYWORDS:
            if value not in KEYWORDS[key]:
                sys.exit(f"{where}: {key}: {value!r} is not one of {sorted(KEYWORDS[key])}")
            parts.append(f"{key}:{value}")
        elif key in LENGTHS:
            # Automatic margins count as zero in the engine, so cases use none; borders take no percentages.
            if not isinstance(value, str) or (key == "margin" and "auto" in value.split()) or (
                    key == "border-width" and "%" in value):
                sys.exit(f"{where}: {key}: {value!r} is not a supported length")
            parts.append(f"{key}:{scaled(value, scale)}")
        elif key in NUMBERS:
            if not isinstance(value, (int, float)):
                sys.exit(f"{where}: {key}: {value!r} is not a number")
            parts.append(f"{key}:{value}")
        else:
            sys.exit(f"{where}: unsupported property {key!r}")
    return ";".join(parts)


def node_html(node, scale, where):
    children = "".join(node_html(c, scale, f"{where}/{i}") for i, c in enumerate(node.get("children", [])))
    return f'<div class="n" style="{html.escape(node_css(node, scale, where))}">{children}</div>'


PAGE_HEAD = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { margin: 0; }
.viewport { position: absolute; left: 0; display: flex; box-sizing: border-box; }
.n { box-sizing: border-box; display: flex; position: relative; border: 0 solid transparent;
     scrollbar-width: none; font-size: 0; }
</style></head><body>
"""

PAGE_SCRIPT = """<script>
const out = {};
for (const v of document.querySelectorAll('.viewport')) {
  const origin = v.getBoundingClientRect();
  out[v.dataset.key] = [...v.querySelectorAll('.n')].map(e => {
    if (e.getClientRects().length === 0) return null;
    const r = e.getBoundingClientRect();
    return [r.x - origin.x, r.y - origin.y, r.width, r.height];
  });
}
document.body.textContent = JSON.stringify({version: navigator.userAgent, rects: out});
</script></body></html>
"""


def chromium():
    path = shutil.which("chromium")
    if path:
        return path
    if os.geteuid() == 0:
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "chromium"], check=True)
        path = shutil.which("chromium")
    if not path:
        sys.exit("Debian's chromium is needed: apt-get install chromium")
    return path


def lay_out(page, browser):
    with tempfile.TemporaryDirectory() as work:
        page_path = Path(work) / "page.html"
        page_path.write_text(page, encoding="utf-8")
        profile = Path(work) / "profile"
        profile.mkdir()
        args = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--hide-scrollbars", f"--user-data-dir={profile}", "--dump-dom", page_path.as_uri()]
        done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=True)
    body = re.search(r"<body>(.*)</body>", done.stdout, re.S)
    if not body:
        sys.exit("chromium returned no page:\n" + done.stdout[-2000:] + done.stderr[-2000:])
    return json.loads(html.unescape(body.group(1)))


def generate(case_file, browser):
    cases = json.loads(case_file.read_text(encoding="utf-8"))["cases"]
    names = [c["name"] for c in cases]
    if len(set(names)) != len(names):
        sys.exit(f"{case_file}: case names repeat")
    page = [PAGE_HEAD]
    top = 0
    for scale in SCALES:
        for case in cases:
            w, h = (v * scale for v in case.get("viewport", DEFAULT_VIEWPORT))
            key = f"{scale:g}|{case['name']}"
            page.append(f'<div class="viewport" data-key="{html.escape(key)}" '
                        f'style="top:{top}px;width:{w:g}px;height:{h:g}px">')
            page.append(node_html(case["root"], scale, f"{case_file.name}: {case['name']}"))
            page.append("</div>\n")
            top += int(h) + 100
    page.append(PAGE_SCRIPT)
    result = lay_out("".join(page), browser)
    expected = {"browser": result["version"], "scales": {}}
    for scale in SCALES:
        expected["scales"][f"{scale:g}"] = {
            case["name"]: [None if r is None else [round(v, 4) for v in r]
                           for r in result["rects"][f"{scale:g}|{case['name']}"]]
            for case in cases}
    out = case_file.with_name(case_file.stem + ".expected.json")
    text = json.dumps(expected, indent=1)
    # One node's rectangle per line.
    text = re.sub(r"\[\s+(-?[\d.]+),\s+(-?[\d.]+),\s+(-?[\d.]+),\s+(-?[\d.]+)\s+\]", r"[\1, \2, \3, \4]", text)
    out.write_text(text + "\n", encoding="utf-8")
    print(f"{out.relative_to(ROOT)}: {len(cases)} cases at scales {', '.join(f'{s:g}' for s in SCALES)}")


def main():
    files = [Path(a).resolve() for a in sys.argv[1:]] or sorted(
        p for p in CASES.glob("*.json") if not p.name.endswith(".expected.json"))
    browser = chromium()
    for f in files:
        generate(f, browser)


if __name__ == "__main__":
    main()
