#!/usr/bin/env python3
"""Writes the construction side bars' pictures: the build bar's button looks and backdrop
(tex/build/*.tex, tex/build/build1-3.tex), the store bar's and the goods panels' button looks
(tex/store/*.tex, the goods pictures taken from catalogue/icons), the image lists of
dialogs/build and dialogs/store, and bars.list. Run it here after a change and commit what it
writes."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "panel"))
import make_panel as mp  # noqa: E402  the panel's faces, palettes and icon helpers
import bar_art  # noqa: E402  what the bars' scripts share

GOODS = os.path.join(HERE, "..", "catalogue", "excel", "commods.csv")
ICONS = os.path.join(HERE, "..", "catalogue", "icons")
CATEGORIES = ["Apparel", "Electronics", "Entertainment", "Home", "Health", "Food", "Services", "Specials"]


def shape(kind, attrs, p, key):
    return mp.shape(kind, attrs, p, key)


# ---- Icons on a 32x32 grid --------------------------------------------------------------

def icon_lifts(p):
    steps = "M3 29 H9 V23 H15 V17 H21 V11 H27 V5 H30 V29 Z"
    return [shape("path", f'd="{steps}"', p, "accent"),
            f'<path d="M3 25 L26 3" stroke="{p["main"]}" stroke-width="2"/>',
            shape("rect", 'x="4" y="8" width="7" height="10"', p, "main")]


def icon_floor(p):
    s = []
    for i in range(3):
        for j in range(3):
            x, y = 16 + (i - j) * 6, 8 + (i + j) * 4
            s.append(shape("polygon", f'points="{x},{y} {x + 6},{y + 4} {x},{y + 8} {x - 6},{y + 4}"', p,
                           "accent" if (i + j) % 2 else "main"))
    return s


def icon_wall(p):
    s = [shape("rect", 'x="3" y="6" width="26" height="22"', p, "accent")]
    for y in (13.5, 20.5):
        s.append(f'<path d="M3 {y} H29" stroke="{p["line"]}" stroke-width="1"/>')
    for y, xs in ((6, (12, 21)), (13.5, (8, 17, 25)), (20.5, (12, 21))):
        for x in xs:
            s.append(f'<path d="M{x} {y} V{y + 7}" stroke="{p["line"]}" stroke-width="1"/>')
    s.append(shape("rect", 'x="3" y="4" width="26" height="3"', p, "main"))
    return s


def icon_entrance(p):
    return [shape("rect", 'x="4" y="4" width="24" height="25"', p, "main"),
            shape("rect", 'x="8" y="9" width="7" height="20"', p, "accent"),
            shape("rect", 'x="17" y="9" width="7" height="20"', p, "accent"),
            f'<path d="M13 19 V22 M19 19 V22" stroke="{p["line"]}" stroke-width="1.5"/>']


def icon_structure(p):
    return [shape("ellipse", 'cx="16" cy="24" rx="13" ry="5"', p, "accent"),
            shape("rect", 'x="14" y="8" width="4" height="15"', p, "main"),
            shape("ellipse", 'cx="16" cy="9" rx="7" ry="3"', p, "main"),
            f'<path d="M10 12 Q8 17 7 22 M22 12 Q24 17 25 22" fill="none" stroke="{p["accent"]}" stroke-width="1.5"/>']


def icon_store(p):
    s = [shape("rect", 'x="4" y="12" width="24" height="17"', p, "main")]
    for i in range(4):
        x = 3 + i * 6.5
        s.append(shape("path", f'd="M{x} 6 H{x + 6.5} V12 Q{x + 3.25} 16 {x} 12 Z"', p,
                       "accent" if i % 2 == 0 else "main"))
    s.append(shape("rect", 'x="13" y="19" width="6" height="10"', p, "accent"))
    return s


def icon_autowall(p):
    s = icon_wall(p)[:1]
    s.append(f'<path d="M3 13.5 H29 M3 20.5 H29" stroke="{p["line"]}" stroke-width="1"/>')
    s.append(shape("polygon", 'points="18,2 10,17 16,17 13,30 23,13 17,13 21,2"', p, "main"))
    return s


def turn(right):
    def draw(p):
        d = "M8 20 A9 9 0 1 1 24 20" if right else "M24 20 A9 9 0 1 0 8 20"
        tip = "24,27 29,17 19,18" if right else "8,27 3,17 13,18"
        return [f'<path d="{d}" fill="none" stroke="{p["line"]}" stroke-width="5"/>',
                f'<path d="{d}" fill="none" stroke="{p["main"]}" stroke-width="3"/>',
                shape("polygon", f'points="{tip}"', p, "accent")]
    return draw


def icon_close(p):
    return [f'<path d="M7 7 L25 25 M25 7 L7 25" stroke="{p["line"]}" stroke-width="6" stroke-linecap="round"/>',
            f'<path d="M7 7 L25 25 M25 7 L7 25" stroke="{p["main"]}" stroke-width="3.5" stroke-linecap="round"/>']


def icon_back(p):
    return [shape("polygon", 'points="3,16 15,5 15,11 29,11 29,21 15,21 15,27"', p, "accent")]


def footprint(w, d):
    def draw(p):
        cell = 26 / 6
        x0, y0 = 16 - w * cell / 2, 16 - d * cell / 2
        s = [shape("rect", f'x="{x0}" y="{y0}" width="{w * cell}" height="{d * cell}"', p, "accent")]
        for i in range(1, w):
            s.append(f'<path d="M{x0 + i * cell} {y0} V{y0 + d * cell}" stroke="{p["line"]}" stroke-width="0.6"/>')
        for j in range(1, d):
            s.append(f'<path d="M{x0} {y0 + j * cell} H{x0 + w * cell}" stroke="{p["line"]}" stroke-width="0.6"/>')
        s.append(shape("rect", f'x="{16 - cell / 2}" y="{y0 + d * cell - 1}" width="{cell}" height="3"', p, "main"))
        return s
    return draw


# ---- Goods pictures from the catalogue's icons ------------------------------------------

def icon_body(file):
    """The inside of a 64x64 icon SVG, as one group drawn on a 32x32 grid."""
    text = open(os.path.join(ICONS, file)).read()
    inner = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S)
    inner = re.sub(r"</svg>\s*$", "", inner, flags=re.S)
    return inner


def goods_icon(file):
    body = icon_body(file)

    def draw(p):
        out = [f'<g transform="scale(0.5)">{body}</g>']
        if "ring" not in p and p["main"] == "#8F9094":  # the disabled look: greyed over
            out.append('<rect x="0" y="0" width="32" height="32" fill="#5A5D61" opacity="0.6"/>')
        return out
    return draw


def read_goods():
    goods = {}
    for line in open(GOODS):
        line = line.strip()
        if not line or line.startswith("//"):
            continue
        cols = line.split(",")
        goods[int(cols[0])] = (cols[1], cols[-2].replace(".tex", ".svg"))
    return goods


# ---- Backdrop -----------------------------------------------------------------------------

def build_backdrop():
    """The build bar, 144 x 584 from (656, 0): the list well, the name slot at y 310, the size
    and cost slots (448-470, 471-494) and the cash slot (502-536)."""
    b = ['<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#464C56"/><stop offset="1" stop-color="#2F333A"/></linearGradient></defs>',
         '<rect x="0" y="0" width="144" height="584" fill="url(#g)"/>',
         f'<path d="M0.5 583.5 V0.5 H143.5" fill="none" stroke="{mp.LIGHT}"/>',
         f'<path d="M143.5 0.5 V583.5 H0.5" fill="none" stroke="{mp.DARK}"/>',
         f'<rect x="1" y="1" width="142" height="3" fill="{mp.CORAL}" opacity="0.8"/>',
         '<rect x="4.5" y="155.5" width="135" height="147" rx="3" fill="#22262B" stroke="#1A1D21"/>',
         '<rect x="4.5" y="305.5" width="135" height="22" rx="3" fill="#2A2E34" stroke="#1A1D21"/>',
         f'<path d="M8 443.5 H136" stroke="#24272C"/><path d="M8 444.5 H136" stroke="#5A606A"/>']
    b += bar_art.readout_slates([(448, 470), (471, 494), (502, 536)],
                                [(448, footprint(3, 3)), (472, mp.mark_cash), (505, mp.mark_cash)])
    return b


# ---- Writing ------------------------------------------------------------------------------

def main():
    rows = ["# The construction bars' pictures (make_bars.py writes this list and its sources).",
            "# output                  format  size     chain   source"]
    build_dir = os.path.join(HERE, "..", "dialogs", "build")
    store_dir = os.path.join(HERE, "..", "dialogs", "store")
    os.makedirs(build_dir, exist_ok=True)
    os.makedirs(store_dir, exist_ok=True)
    os.makedirs(os.path.join(HERE, "svg"), exist_ok=True)

    def button(folder, name, tex, icon, accent, w, h, scale):
        bar_art.button(rows, "make_bars.py", folder, name, tex, icon, accent, w, h, scale)

    big = (44, 56, 1.0)
    for name, tex, icon, accent in [
            ("BbLifts", "build/lifts", icon_lifts, mp.AMBER),
            ("BbFloor", "build/floor", icon_floor, mp.SKY),
            ("BbWall", "build/wall", icon_wall, mp.CORAL),
            ("BbEntrances", "build/entrances", icon_entrance, mp.TEAL),
            ("BbStructures", "build/structures", icon_structure, mp.SKY),
            ("BbStoreBar", "build/storebar", icon_store, mp.CORAL)]:
        button(build_dir, name, tex, icon, accent, *big)
    for name, tex, icon, accent in [
            ("BbTurnLeft", "build/turnleft", turn(False), mp.GREEN),
            ("BbAutowall", "build/autowall", icon_autowall, mp.AMBER),
            ("BbTurnRight", "build/turnright", turn(True), mp.GREEN)]:
        button(build_dir, name, tex, icon, accent, 44, 26, 0.7)
    button(build_dir, "BbFloorUp", "build/floorup", mp.floors(True), mp.GREEN, 64, 64, 1.4)
    button(build_dir, "BbFloorDown", "build/floordown", mp.floors(False), mp.GREEN, 64, 64, 1.4)
    button(build_dir, "BbDemolish", "build/demolish", mp.icon_demolish, "#A89F91", 64, 36, 0.9)
    button(build_dir, "BbClose", "build/close", icon_close, mp.CORAL, 64, 36, 0.9)

    button(store_dir, "SbBoutique", "store/boutique", footprint(3, 3), mp.AMBER, 64, 56, 1.2)
    button(store_dir, "SbWide", "store/wide", footprint(6, 3), mp.AMBER, 64, 56, 1.2)
    button(store_dir, "SbDeep", "store/deep", footprint(3, 6), mp.AMBER, 64, 56, 1.2)
    button(store_dir, "SbDepartment", "store/department", footprint(6, 6), mp.AMBER, 64, 56, 1.2)
    button(store_dir, "SbTurnLeft", "store/turnleft", turn(False), mp.GREEN, 64, 26, 0.7)
    button(store_dir, "SbTurnRight", "store/turnright", turn(True), mp.GREEN, 64, 26, 0.7)
    button(store_dir, "SbDemolish", "store/demolish", mp.icon_demolish, "#A89F91", 64, 36, 0.9)
    button(store_dir, "SbBack", "store/back", icon_back, mp.GREEN, 64, 36, 0.9)
    goods = read_goods()
    for k, cat in enumerate(CATEGORIES, start=1):
        first = goods[k * 100 + 1]
        button(store_dir, f"Sb{cat}"[:15], f"store/cat_{cat.lower()}", goods_icon(first[1]), mp.AMBER, 64, 44, 1.1)
    for gid in sorted(goods):
        stem = goods[gid][1][:-4]
        button(store_dir, f"Gd{gid}", f"store/goods_{stem}", goods_icon(goods[gid][1]), mp.AMBER, 64, 52, 1.3)

    bar_art.backdrop_tiles(rows, "build", build_backdrop())
    open(os.path.join(HERE, "bars.list"), "w").write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
