#!/usr/bin/env python3
"""Writes the backdrops and icons of the money screens: the balance sheet and the charts (6 tiles
of 256, 256, 55 wide by 256, 184 high, each in the top left of a power-of-two texture), the rating
history (the same shape), the mall information (12 tiles over 800x600: columns 256, 256, 256, 32,
rows 256, 256, 88, numbered row by row) and the four store-kind icons (64x64), with the texture
list that renders them. Run it from this folder and commit what it wrote."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import tiles  # noqa: E402

SLATE, CHARCOAL, STONE, WARM, OFFWHITE = "#3A3F47", "#24272C", "#D9D3C7", "#A89F91", "#F2EFE8"
GREEN, TEAL, CORAL, AMBER, SKY, PLUM = "#00CC66", "#1FA3A3", "#F26B5B", "#F5B841", "#7EC8E3", "#7A4E8C"
INCOME, SPENDING = "#3CB371", "#D9534F"
CHART = "#9AA3AB"  # mid blue-grey: the charts' black labels and their bright lines both read on it

DIALOG_BASE = f"""
  <defs>
    <linearGradient id="back" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{SLATE}"/><stop offset="1" stop-color="{CHARCOAL}"/>
    </linearGradient>
  </defs>
  <rect width="567" height="440" fill="url(#back)"/>
  <rect x="1" y="1" width="565" height="438" fill="none" stroke="#CCCCCC" stroke-opacity="0.5" stroke-width="2"/>
  <rect x="0" y="0" width="567" height="30" fill="{CHARCOAL}"/>
  <rect x="0" y="30" width="567" height="3" fill="{{accent}}"/>
"""

# The chart area of the finance and rating charts: (40, 96) to (527, 360), its month labels above.
CHART_PANEL = f"""
  <rect x="18" y="72" width="531" height="300" rx="6" fill="{CHART}" stroke="{WARM}" stroke-width="2"/>
  <g stroke="#FFFFFF" stroke-opacity="0.25" stroke-width="1">
    <path d="M40 96 H527 M40 162 H527 M40 228 H527 M40 294 H527 M40 360 H527"/>
  </g>
"""

# The balance sheet: 16 rows of 16 px from y 104, labels from x 40, value columns to x 424.
def sheet_panel():
    out = [f'  <rect x="30" y="72" width="507" height="300" rx="6" fill="{CHARCOAL}" fill-opacity="0.6" stroke="{WARM}" stroke-width="2"/>']
    for i in range(16):
        if i % 2 == 0:
            out.append(f'  <rect x="34" y="{104 + 16 * i - 1}" width="499" height="16" fill="#FFFFFF" fill-opacity="0.05"/>')
    out.append(f'  <rect x="34" y="103" width="3" height="144" fill="{SPENDING}"/>')   # spending rows
    out.append(f'  <rect x="34" y="263" width="3" height="48" fill="{INCOME}"/>')     # income rows
    out.append(f'  <rect x="34" y="343" width="3" height="16" fill="{AMBER}"/>')      # the net
    for y in (224, 304, 336):  # the middles of the blank rows before each sum
        out.append(f'  <path d="M160 {y} H527" stroke="{WARM}" stroke-width="1"/>')
    return "\n".join(out) + "\n"

def tile_lines(stem, scene, width, height, cols, rows):
    records = tiles.cut(scene, width, height, cols, rows, lambda k, c, r: f"tex/{stem}{k}.tex",
                        lambda k, c, r: f"art/{os.path.basename(stem)}{k}.svg", ".", "make_finance_art.py")
    return [out.ljust(30) + f"rgb     {size}".ljust(17) + f"nomips  {src}" for out, size, src in records]

def six_tiles(stem, body, accent):
    return tile_lines(stem, DIALOG_BASE.replace("{accent}", accent) + body, 567, 440, tiles.DIALOG_COLS,
                      tiles.DIALOG_ROWS)

def twelve_tiles(stem, scene):
    return tile_lines(stem, scene, 800, 600, tiles.SCREEN_COLS, tiles.SCREEN_ROWS)

# The mall information: panels behind the groups of read-outs (their screen points are fixed),
# light boxes behind the black store counts, and a specials icon beside the last count.
def mall_info_scene():
    s = [f"""
  <defs>
    <linearGradient id="back" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{SLATE}"/><stop offset="1" stop-color="{CHARCOAL}"/>
    </linearGradient>
  </defs>
  <rect width="800" height="600" fill="url(#back)"/>
  <rect x="0" y="0" width="800" height="30" fill="{CHARCOAL}"/>
  <rect x="0" y="30" width="800" height="3" fill="{GREEN}"/>"""]
    panel = lambda x, y, w, h: s.append(
        f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="#FFFFFF" fill-opacity="0.06" '
        f'stroke="{WARM}" stroke-opacity="0.7" stroke-width="1.5"/>')
    panel(4, 38, 424, 158)    # name and loans
    panel(436, 38, 360, 232)  # the store list
    panel(4, 200, 424, 120)   # units and the counts by kind
    panel(436, 276, 360, 44)  # rating
    panel(4, 356, 792, 196)   # the figures
    # Each count is centred 32 px right of its icon's box; the icons draw in their right half.
    for x in (72, 168, 264, 360, 456):
        s.append(f'  <rect x="{x + 14}" y="250" width="36" height="22" rx="4" fill="{OFFWHITE}" stroke="{WARM}"/>')
    # The specials' icon area (392, 248) 64x64: a fountain.
    s.append(f"""  <g transform="translate(412 248) scale(0.69)">
    <ellipse cx="32" cy="50" rx="26" ry="9" fill="{SKY}" stroke="{CHARCOAL}" stroke-width="1.5"/>
    <rect x="28" y="18" width="8" height="30" fill="{STONE}" stroke="{CHARCOAL}" stroke-width="1.5"/>
    <path d="M32 16 C20 6 12 16 10 30 M32 16 C44 6 52 16 54 30" fill="none" stroke="{TEAL}" stroke-width="3" stroke-linecap="round"/>
    <circle cx="32" cy="14" r="4" fill="{SKY}" stroke="{CHARCOAL}" stroke-width="1"/>
  </g>""")
    # Dividers between the figures' rows.
    for y in (398, 438, 478, 518):
        s.append(f'  <path d="M12 {y} H788" stroke="{WARM}" stroke-opacity="0.35" stroke-width="1"/>')
    # The date box, centred at (490, 522) 148 wide.
    s.append(f'  <rect x="488" y="518" width="152" height="24" rx="4" fill="{CHARCOAL}" stroke="{TEAL}" stroke-width="1.5"/>')
    s.append(f'  <rect x="0" y="552" width="800" height="48" fill="{CHARCOAL}" fill-opacity="0.7"/>')
    return "\n".join(s) + "\n"

# The store-kind icons, 64x64, flat with a dark outline and one highlight.
# Drawn at two thirds in the tile's right part: the next count's box reaches into its left 18 pixels.
def icon(name, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
           f'  <!-- The {name} icon; made by make_finance_art.py. -->\n'
           f'  <g transform="translate(20 2) scale(0.69)">\n{body}  </g>\n</svg>\n')
    write(f"art/{name}.svg", svg)
    return f"tex/{name}.tex".ljust(30) + "rgba    64x64".ljust(17) + f"nomips  art/{name}.svg"

def shop(width, height, sign, awning):
    x0 = (64 - width) // 2
    y0 = 58 - height
    return (f'  <rect x="{x0}" y="{y0}" width="{width}" height="{height}" fill="{STONE}" stroke="{CHARCOAL}" stroke-width="2"/>\n'
            f'  <rect x="{x0}" y="{y0}" width="{width}" height="10" fill="{sign}" stroke="{CHARCOAL}" stroke-width="2"/>\n'
            f'  <rect x="{x0 + 4}" y="{y0 + 2}" width="{width - 8}" height="2" fill="#FFFFFF" fill-opacity="0.6"/>\n'
            f'  <rect x="{x0 + 5}" y="{y0 + 15}" width="{width - 10}" height="{height - 19}" fill="{SKY}" stroke="{CHARCOAL}" stroke-width="1.5"/>\n'
            f'  <rect x="{28}" y="{y0 + 15 + (height - 19) // 3}" width="8" height="{height - 19 - (height - 19) // 3}" fill="{awning}" stroke="{CHARCOAL}" stroke-width="1.5"/>\n')

def write(path, text):
    if os.path.dirname(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)

lines = ["# The money screens' backdrops and the store-kind icons (written by make_finance_art.py).",
         "# output                     format  size     chain   source"]
lines += six_tiles("econ/income", sheet_panel(), INCOME)
lines += six_tiles("econ/value", CHART_PANEL, TEAL)
lines += six_tiles("info/mall/rating", CHART_PANEL, AMBER)
lines += twelve_tiles("info/mall/mallinfo", mall_info_scene())
lines.append(icon("kiosk", f'  <rect x="20" y="24" width="24" height="34" fill="{STONE}" stroke="{CHARCOAL}" stroke-width="2"/>\n'
                  f'  <path d="M14 26 L32 10 L50 26 Z" fill="{CORAL}" stroke="{CHARCOAL}" stroke-width="2"/>\n'
                  f'  <rect x="24" y="32" width="16" height="10" fill="{SKY}" stroke="{CHARCOAL}" stroke-width="1.5"/>\n'
                  f'  <path d="M22 22 L32 14" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="2"/>\n'))
lines.append(icon("botique", shop(36, 40, PLUM, AMBER)))
lines.append(icon("store", shop(50, 40, AMBER, TEAL)))
lines.append(icon("anchor", shop(60, 52, GREEN, CORAL) +
                  f'  <rect x="2" y="6" width="60" height="4" fill="{SLATE}" stroke="{CHARCOAL}" stroke-width="1"/>\n'))
write("finance.list", "\n".join(lines) + "\n")
