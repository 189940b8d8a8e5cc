#!/usr/bin/env python3
"""Writes the backdrops of the marketing screen (tex/econ/ads1-12: 12 tiles over 800x600, columns
256, 256, 256, 32, rows 256, 256, 88, numbered row by row, each in the top left of a power-of-two
texture) and of the shopper panel (tex/info/shopper/custInfo2a, 256x231, and custInfo2b, 77x231,
one 333x231 picture), with the texture list that renders them. The panels lie under the
dialogs' lists, the calendar's months and the read-outs' fixed points. Run it from this folder
and commit what it wrote."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import tiles  # noqa: E402

SLATE, CHARCOAL, STONE, WARM = "#3A3F47", "#24272C", "#D9D3C7", "#A89F91"
TEAL, CORAL, AMBER = "#1FA3A3", "#F26B5B", "#F5B841"

GRADIENT = f"""  <defs>
    <linearGradient id="back" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{SLATE}"/><stop offset="1" stop-color="{CHARCOAL}"/>
    </linearGradient>
  </defs>
"""

def panel(x, y, w, h, accent=None, fill=CHARCOAL, opacity=0.75):
    out = (f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="{fill}" fill-opacity="{opacity}" '
           f'stroke="{WARM}" stroke-width="2"/>\n')
    if accent:
        out += f'  <rect x="{x + 2}" y="{y + 2}" width="4" height="{h - 4}" fill="{accent}"/>\n'
    return out

def ads_scene():
    s = GRADIENT + '  <rect width="800" height="600" fill="url(#back)"/>\n'
    s += f'  <rect x="1" y="1" width="798" height="598" fill="none" stroke="#CCCCCC" stroke-opacity="0.5" stroke-width="2"/>\n'
    # Campaigns: the types on offer and the running ones with the length control.
    s += panel(10, 8, 350, 182, CORAL)
    s += panel(10, 190, 350, 132, CORAL)
    # Events: the list with the pictures, and the cost and buttons beside it.
    s += panel(460, 8, 330, 282, AMBER)
    s += panel(356, 110, 108, 150, AMBER, opacity=0.5)
    # The calendar: a card per month, its label on top and the slot for the picture below.
    s += panel(10, 322, 780, 238, TEAL, opacity=0.55)
    for i in range(12):
        x, y = 22 + 128 * (i % 6), 350 + 110 * (i // 6)
        s += (f'  <rect x="{x - 2}" y="{y - 2}" width="120" height="106" rx="4" fill="{SLATE}" '
              f'stroke="{WARM}" stroke-opacity="0.7" stroke-width="1.5"/>\n')
        s += f'  <rect x="{x + 4}" y="{y + 26}" width="72" height="72" rx="3" fill="#000000" fill-opacity="0.35"/>\n'
        s += f'  <path d="M{x} {y + 21} H{x + 116}" stroke="{WARM}" stroke-opacity="0.6" stroke-width="1"/>\n'
    # A band behind OK and Cancel.
    s += f'  <rect x="550" y="562" width="244" height="34" rx="5" fill="{CHARCOAL}" fill-opacity="0.8"/>\n'
    return s

def shopper_scene():
    s = GRADIENT + '  <rect width="333" height="231" rx="8" fill="url(#back)"/>\n'
    s += f'  <rect x="1" y="1" width="331" height="229" rx="8" fill="none" stroke="{WARM}" stroke-width="2"/>\n'
    s += f'  <rect x="2" y="2" width="34" height="227" rx="6" fill="{TEAL}" fill-opacity="0.8"/>\n'
    # A small figure in the side band.
    s += (f'  <circle cx="19" cy="40" r="8" fill="{STONE}"/>\n'
          f'  <path d="M8 78 Q8 54 19 54 Q30 54 30 78 Z" fill="{STONE}"/>\n')
    # The boxes under the read-outs (text at the box's top left + (4, 3)).
    for x, y, w in [(60, 28, 100), (218, 28, 100), (60, 69, 100), (218, 69, 100), (60, 110, 100),
                    (218, 110, 100), (60, 153, 155), (265, 153, 54)]:
        s += (f'  <rect x="{x - 4}" y="{y - 3}" width="{w + 8}" height="20" rx="3" fill="#000000" '
              f'fill-opacity="0.45" stroke="{WARM}" stroke-opacity="0.6" stroke-width="1"/>\n')
    return s

def tile_lines(stem, scene, width, height, cols, rows, out_dir):
    one = len(cols) * len(rows) == 1
    def name(k, c, r):
        return stem if one else f"{stem}{k}"
    records = tiles.cut(scene, width, height, cols, rows, lambda k, c, r: f"tex/{out_dir}/{name(k, c, r)}.tex",
                        lambda k, c, r: f"svg/{name(k, c, r)}.svg", ".", "make_marketing_art.py")
    return [out.ljust(34) + f"rgb     {size}".ljust(17) + f"nomips  {src}" for out, size, src in records]

def write(path, text):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w") as f:
        f.write(text)

lines = ["# The marketing screen's and the shopper panel's backdrops (written by make_marketing_art.py).",
         "# output                          format  size     chain   source"]
lines += tile_lines("ads", ads_scene(), 800, 600, tiles.SCREEN_COLS, tiles.SCREEN_ROWS, "econ")
shop = shopper_scene()
lines += tile_lines("custInfo2a", shop, 333, 231, [(0, 256, 256)], [(0, 231, 256)], "info/shopper")
lines += tile_lines("custInfo2b", shop, 333, 231, [(256, 77, 128)], [(0, 231, 256)], "info/shopper")
write("marketing_art.list", "\n".join(lines) + "\n")
