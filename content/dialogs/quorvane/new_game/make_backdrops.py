#!/usr/bin/env python3
"""Writes the backdrops of the new-game screen (tex/options/freeplay1-12) and of the shoppers
screen (tex/options/demo/demo1-12): each one 800x600 scene cut into 12 tiles (columns 256, 256,
256, 32 wide; rows 256, 256, 88 high; numbered row by row), each tile an SVG whose top left is
the tile's corner, and the texture list that renders them. Run it after editing a scene and
commit what it wrote."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'tools'))
import tiles  # noqa: E402

# Shared by both scenes: a daylight sky fading into the floor, and far off, out of focus, the
# mall's front with its atrium and sign bands, so that the screen is calm behind its controls.
# The softness is layered copies of each shape, each larger and fainter: a filter would blur
# each tile on its own and show the seams between them.
def soft(x, y, w, h, colour, opacity):
    out = ""
    for grow in (12, 8, 4, 0):
        out += (f'    <rect x="{x - grow}" y="{y - grow}" width="{w + 2 * grow}" height="{h + 2 * grow}" '
                f'rx="{grow + 4}" fill="{colour}" fill-opacity="{opacity / 4:.3f}"/>\n')
    return out


GROUND = ("""
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#7EC8E3"/><stop offset="0.62" stop-color="#F2EFE8"/>
      <stop offset="1" stop-color="#D9D3C7"/>
    </linearGradient>
  </defs>
  <rect width="800" height="600" fill="url(#sky)"/>
  <g>
""" + soft(20, 400, 760, 150, "#D9D3C7", 0.9) + soft(310, 330, 180, 220, "#1FA3A3", 0.5) +
          soft(340, 300, 120, 30, "#7EC8E3", 0.5) + soft(50, 418, 220, 20, "#F26B5B", 0.5) +
          soft(530, 418, 220, 20, "#F5B841", 0.5) + soft(-20, 552, 840, 68, "#A89F91", 0.7) + """  </g>
""")

TITLE_STYLE = ('font-family="DejaVu Sans" font-weight="bold" fill="#24272C" '
               'stroke="#F2EFE8" stroke-width="1.5" paint-order="stroke"')


def panel(x, y, w, h):
    """A slate panel with the toolkit's one-pixel bevel (light top-left, dark bottom-right)."""
    return (f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#3A3F47" fill-opacity="0.94"/>\n'
            f'  <path d="M{x + 0.5} {y + h - 0.5} V{y + 0.5} H{x + w - 0.5}" fill="none" '
            f'stroke="#CCCCCC"/>\n'
            f'  <path d="M{x + 0.5} {y + h - 0.5} H{x + w - 0.5} V{y + 0.5}" fill="none" '
            f'stroke="#333333"/>\n')


def accent(x, y, w, colour):
    """A thin accent rule along a panel's top, the one saturated touch of the panel."""
    return f'  <rect x="{x + 1}" y="{y + 1}" width="{w - 2}" height="3" fill="{colour}"/>\n'


# The new-game screen: the title and one panel behind the buttons.
NEW_GAME = (GROUND +
            f'  <text x="400" y="150" text-anchor="middle" font-size="64" {TITLE_STYLE}>New game</text>\n' +
            panel(240, 186, 320, 320) + accent(240, 186, 320, "#00CC66"))

# The shoppers screen: the title, one panel per group of sliders and one for the money and the
# answers, each group with its own accent.
SHOPPERS = (GROUND +
            f'  <text x="52" y="92" font-size="56" {TITLE_STYLE}>Shoppers</text>\n' +
            panel(44, 124, 712, 78) + accent(44, 124, 712, "#7EC8E3") +
            panel(44, 214, 712, 128) + accent(44, 214, 712, "#F5B841") +
            panel(44, 354, 712, 128) + accent(44, 354, 712, "#3CB371") +
            panel(44, 494, 712, 60) + accent(44, 494, 712, "#00CC66"))

def cut(scene, folder, stem, lines):
    records = tiles.cut(scene, 800, 600, tiles.SCREEN_COLS, tiles.SCREEN_ROWS,
                        lambda k, c, r: f"tex/options/{'demo/' if stem == 'demo' else ''}{stem}{k}.tex",
                        lambda k, c, r: f"{folder}/{stem}{k}.svg", HERE, "make_backdrops.py")
    lines += [out.ljust(28) + f"rgb     {size}".ljust(17) + f"nomips  {src}" for out, size, src in records]


lines = ["# The backdrops of the new-game and shoppers screens (written by make_backdrops.py).",
         "# output                    format  size     chain   source"]
cut(NEW_GAME, "freeplay", "freeplay", lines)
cut(SHOPPERS, "demo", "demo", lines)
with open(os.path.join(HERE, "backdrops.list"), "w") as f:
    f.write("\n".join(lines) + "\n")
