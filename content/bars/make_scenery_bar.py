#!/usr/bin/env python3
"""Writes the scenery bar's pictures: the looks of its 21 category buttons (tex/build/po_*.tex),
its backdrop in three tiles (tex/build/placeobj1-3.tex), the image lists Po*.images of
dialogs/build and scenery.list. The turn, demolish and close buttons are the build bar's. Run it
here after a change and commit what it writes."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "panel"))
import make_panel as mp  # noqa: E402  the panel's faces, palettes and icon helpers
import bar_art  # noqa: E402  what the bars' scripts share


def shape(kind, attrs, p, key):
    return mp.shape(kind, attrs, p, key)


def stroke(d, p, key, width, cap="round"):
    """A line with the dark outline under it, so that it reads on every face."""
    return [f'<path d="{d}" fill="none" stroke="{p["line"]}" stroke-width="{width + 2}" stroke-linecap="{cap}"/>',
            f'<path d="{d}" fill="none" stroke="{p[key]}" stroke-width="{width}" stroke-linecap="{cap}"/>']


def shine(cx, cy, r, p):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{p["main"]}" opacity="0.55"/>'


# ---- The categories' icons on a 32x32 grid, in category order --------------------------------

def icon_banner(p):
    return [shape("rect", 'x="5" y="2" width="3" height="28"', p, "main"),
            shape("path", 'd="M8 4 H28 L22 11.5 L28 19 H8 Z"', p, "accent"),
            shape("rect", 'x="3" y="27" width="7" height="3"', p, "main")]


def icon_bench(p):
    return [shape("rect", 'x="5" y="17" width="3" height="11"', p, "main"),
            shape("rect", 'x="24" y="17" width="3" height="11"', p, "main"),
            shape("rect", 'x="3" y="6" width="26" height="5" rx="1"', p, "accent"),
            shape("rect", 'x="3" y="13" width="26" height="5" rx="1"', p, "accent"),
            f'<path d="M5 8 H20" stroke="{p["main"]}" stroke-width="1" opacity="0.6"/>']


def icon_column(p):
    s = [shape("rect", 'x="10" y="7" width="12" height="18"', p, "main")]
    for x in (13.5, 16, 18.5):
        s.append(f'<path d="M{x} 8 V24" stroke="{p["line"]}" stroke-width="0.8" opacity="0.7"/>')
    s += [shape("rect", 'x="6" y="3" width="20" height="4" rx="1"', p, "accent"),
          shape("rect", 'x="5" y="25" width="22" height="5" rx="1"', p, "accent")]
    return s


def icon_falldeco(p):
    leaf = "16,2 19,9 26,6 23,14 30,16 22,19 23,26 16,22 9,26 10,19 2,16 9,14 6,6 13,9"
    return [shape("polygon", f'points="{leaf}"', p, "accent"),
            *stroke("M16 20 L16 30", p, "main", 1.5),
            f'<path d="M16 20 L16 8 M16 15 L11 11 M16 15 L21 11" stroke="{p["line"]}" stroke-width="1"/>']


def icon_flower(p):
    s = stroke("M16 16 V30", p, "main", 1.5)
    s.append(shape("ellipse", 'cx="21" cy="24" rx="4" ry="2" transform="rotate(-30 21 24)"', p, "main"))
    for dx, dy in ((0, -6), (5.7, -1.9), (3.5, 4.9), (-3.5, 4.9), (-5.7, -1.9)):
        s.append(shape("circle", f'cx="{16 + dx}" cy="{11 + dy}" r="4"', p, "accent"))
    s.append(shape("circle", 'cx="16" cy="11" r="3"', p, "main"))
    return s


def icon_fountain(p):
    s = stroke("M16 24 V7 M16 7 Q8 7 6 20 M16 7 Q24 7 26 20", p, "accent", 2)
    s += [shape("ellipse", 'cx="16" cy="25" rx="14" ry="5"', p, "main"),
          shape("ellipse", 'cx="16" cy="24" rx="10" ry="2.5"', p, "accent"),
          shape("circle", 'cx="16" cy="5" r="2.5"', p, "accent")]
    return s


def icon_kiosk(p):
    return [shape("rect", 'x="6" y="12" width="20" height="18"', p, "main"),
            shape("rect", 'x="9" y="15" width="14" height="7"', p, "accent"),
            shape("rect", 'x="5" y="22" width="22" height="3"', p, "main"),
            shape("polygon", 'points="3,13 16,3 29,13"', p, "accent"),
            shine(12, 10, 1.5, p)]


def icon_kidride(p):
    s = stroke("M3 25 Q16 33 29 25", p, "main", 2)
    s += stroke("M10 18 L8 26 M20 18 L23 26", p, "main", 1.5)
    s += [shape("ellipse", 'cx="15" cy="15" rx="9" ry="5"', p, "accent"),
          shape("polygon", 'points="21,13 25,4 30,7 27,10 25,17"', p, "accent"),
          f'<path d="M5 13 Q2 15 3 20" fill="none" stroke="{p["line"]}" stroke-width="2"/>',
          shine(12, 13, 2, p)]
    return s


def icon_lamp(p):
    return [shape("rect", 'x="14.5" y="12" width="3" height="16"', p, "main"),
            shape("rect", 'x="10" y="27" width="12" height="3"', p, "main"),
            shape("circle", 'cx="16" cy="9" r="7"', p, "accent"),
            shine(13.5, 6.5, 2.2, p)]


def icon_map(p):
    return [shape("rect", 'x="8" y="20" width="3" height="10"', p, "main"),
            shape("rect", 'x="21" y="20" width="3" height="10"', p, "main"),
            shape("rect", 'x="3" y="3" width="26" height="18" rx="1"', p, "main"),
            shape("rect", 'x="6" y="6" width="9" height="6"', p, "accent"),
            shape("rect", 'x="17" y="6" width="9" height="12"', p, "accent"),
            shape("rect", 'x="6" y="14" width="9" height="4"', p, "accent"),
            f'<circle cx="11" cy="16" r="2" fill="{mp.CORAL}" stroke="{p["line"]}" stroke-width="0.8"/>']


def icon_camera(p):
    return [shape("rect", 'x="3" y="4" width="5" height="12"', p, "main"),
            shape("rect", 'x="7" y="8" width="6" height="3"', p, "main"),
            shape("polygon", 'points="11,6 28,10 26,19 9,15"', p, "accent"),
            shape("polygon", 'points="26,11 30,12 29,18 25,17"', p, "main"),
            f'<circle cx="27.5" cy="14.5" r="1.3" fill="{mp.CORAL}"/>',
            shape("rect", 'x="14" y="19" width="4" height="9"', p, "main")]


def icon_sculpture(p):
    s = [shape("rect", 'x="9" y="23" width="14" height="7"', p, "main")]
    s += stroke("M16 21 V23", p, "main", 2, cap="butt")
    s += stroke("M16 4 A8 8 0 1 1 15.9 4", p, "accent", 4, cap="butt")
    s.append(shine(11, 8, 1.5, p))
    return s


def icon_shrub(p):
    return [shape("circle", 'cx="10" cy="17" r="7"', p, "accent"),
            shape("circle", 'cx="22" cy="17" r="7"', p, "accent"),
            shape("circle", 'cx="16" cy="11" r="8"', p, "accent"),
            shape("rect", 'x="7" y="22" width="18" height="8" rx="1"', p, "main"),
            shine(13, 8, 2.5, p)]


def icon_sign(p):
    return [shape("rect", 'x="14.5" y="16" width="3" height="14"', p, "main"),
            shape("rect", 'x="3" y="3" width="26" height="14" rx="2"', p, "accent"),
            shape("polygon", 'points="7,10 14,5 14,8 25,8 25,12 14,12 14,15"', p, "main")]


def icon_springdeco(p):
    s = [shape("ellipse", 'cx="16" cy="17" rx="10" ry="13"', p, "main")]
    s.append(f'<path d="M7.5 13 L11 10 L14.5 13 L18 10 L21.5 13 L24.5 10.5" fill="none" stroke="{p["accent"]}" '
             'stroke-width="2.5" stroke-linejoin="round"/>')
    s.append(f'<path d="M6.5 21 H25.5" stroke="{p["accent"]}" stroke-width="3"/>')
    s.append(f'<ellipse cx="16" cy="17" rx="10" ry="13" fill="none" stroke="{p["line"]}" stroke-width="1"/>')
    s.append(shine(12, 7, 1.8, p))
    return s


def icon_summerdeco(p):
    s = stroke("M16 6 V29", p, "main", 1.5)
    s += [shape("path", 'd="M2 16 Q16 -2 30 16 Q26.5 13 23 16 Q19.5 13 16 16 Q12.5 13 9 16 Q5.5 13 2 16 Z"',
                p, "accent"),
          f'<path d="M16 4 Q11 9 9 16 M16 4 Q21 9 23 16" fill="none" stroke="{p["main"]}" stroke-width="1.5"/>',
          shape("ellipse", 'cx="16" cy="29" rx="10" ry="2"', p, "main")]
    return s


def icon_table(p):
    return [shape("rect", 'x="14.5" y="14" width="3" height="13"', p, "main"),
            shape("rect", 'x="9" y="27" width="14" height="3" rx="1"', p, "main"),
            shape("ellipse", 'cx="16" cy="12" rx="14" ry="5"', p, "accent"),
            f'<ellipse cx="12" cy="11" rx="5" ry="1.5" fill="{p["main"]}" opacity="0.5"/>']


def icon_telephone(p):
    d = ("M8 3 L13 3 L15.5 10 L12 12.5 Q14.5 18 19.5 20.5 L22 17 L29 19.5 L29 24 "
         "Q27 29 20.5 28 Q7 25 4 11 Q4 5 8 3 Z")
    return [shape("path", f'd="{d}"', p, "accent"), shine(8.5, 8, 1.8, p)]


def icon_trashcan(p):
    s = [shape("polygon", 'points="7,9 25,9 23,30 9,30"', p, "accent")]
    for x in (12.5, 16, 19.5):
        s.append(f'<path d="M{x} 12 V27" stroke="{p["line"]}" stroke-width="1"/>')
    s += [shape("rect", 'x="5" y="5" width="22" height="4" rx="1"', p, "main"),
          shape("rect", 'x="13" y="2" width="6" height="3"', p, "main")]
    return s


def icon_tree(p):
    return [shape("rect", 'x="14" y="22" width="4" height="8"', p, "main"),
            shape("polygon", 'points="16,2 26,13 21,13 28,23 4,23 11,13 6,13"', p, "accent"),
            f'<path d="M16 5 L12 11" stroke="{p["main"]}" stroke-width="1.2" opacity="0.6"/>']


def icon_winterdeco(p):
    return [shape("circle", 'cx="16" cy="22" r="8"', p, "main"),
            shape("circle", 'cx="16" cy="11" r="5.5"', p, "main"),
            shape("rect", 'x="10.5" y="14.5" width="11" height="3" rx="1"', p, "accent"),
            shape("rect", 'x="12" y="1.5" width="8" height="5"', p, "accent"),
            shape("rect", 'x="10" y="5.5" width="12" height="2"', p, "accent"),
            f'<path d="M16 11.5 L20 12.5 L16 13" fill="{mp.AMBER}" stroke="{p["line"]}" stroke-width="0.6"/>',
            f'<circle cx="16" cy="20" r="1" fill="{p["line"]}"/><circle cx="16" cy="24" r="1" fill="{p["line"]}"/>']


# (image list, texture stem, icon, accent), in category order: button 1300 + index.
CATEGORIES = [
    ("PoBanner", "banner", icon_banner, mp.CORAL),
    ("PoBench", "bench", icon_bench, mp.AMBER),
    ("PoColumn", "column", icon_column, mp.SKY),
    ("PoFallDeco", "falldeco", icon_falldeco, "#E0823A"),
    ("PoFlower", "flower", icon_flower, mp.CORAL),
    ("PoFountain", "fountain", icon_fountain, mp.SKY),
    ("PoKiosk", "kiosk", icon_kiosk, mp.TEAL),
    ("PoKidRide", "kidride", icon_kidride, mp.AMBER),
    ("PoLamp", "lamp", icon_lamp, mp.AMBER),
    ("PoMap", "map", icon_map, mp.TEAL),
    ("PoCamera", "camera", icon_camera, mp.SKY),
    ("PoSculpture", "sculpture", icon_sculpture, mp.PLUM),
    ("PoShrub", "shrub", icon_shrub, mp.GREEN),
    ("PoSign", "sign", icon_sign, mp.GREEN),
    ("PoSpringDeco", "springdeco", icon_springdeco, mp.PLUM),
    ("PoSummerDeco", "summerdeco", icon_summerdeco, mp.CORAL),
    ("PoTable", "table", icon_table, mp.TEAL),
    ("PoTelephone", "telephone", icon_telephone, mp.CORAL),
    ("PoTrashcan", "trashcan", icon_trashcan, mp.GREEN),
    ("PoTree", "tree", icon_tree, mp.GREEN),
    ("PoWinterDeco", "winterdeco", icon_winterdeco, mp.SKY),
]
BUTTON_W, BUTTON_H, ICON_SCALE = 44, 30, 0.82


# ---- Backdrop -----------------------------------------------------------------------------

def backdrop():
    """The bar, 144 x 584 from (656, 0): the category grid's well, the list's well, the name slot
    at y 440, the price slot (470-496), the cash slot (502-536)."""
    b = ['<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#464C56"/><stop offset="1" stop-color="#2F333A"/></linearGradient></defs>',
         '<rect x="0" y="0" width="144" height="584" fill="url(#g)"/>',
         f'<path d="M0.5 583.5 V0.5 H143.5" fill="none" stroke="{mp.LIGHT}"/>',
         f'<path d="M143.5 0.5 V583.5 H0.5" fill="none" stroke="{mp.DARK}"/>',
         f'<rect x="1" y="1" width="142" height="3" fill="{mp.GREEN}" opacity="0.8"/>',
         '<rect x="2.5" y="2.5" width="139" height="219" rx="3" fill="#2A2E34" stroke="#1A1D21"/>',
         '<rect x="4.5" y="251.5" width="135" height="173" rx="3" fill="#22262B" stroke="#1A1D21"/>',
         '<rect x="4.5" y="436.5" width="135" height="22" rx="3" fill="#2A2E34" stroke="#1A1D21"/>',
         f'<path d="M8 464.5 H136" stroke="#24272C"/><path d="M8 465.5 H136" stroke="#5A606A"/>',
         f'<path d="M8 539.5 H136" stroke="#24272C"/><path d="M8 540.5 H136" stroke="#5A606A"/>']
    b += bar_art.readout_slates([(470, 496), (502, 536)], [(472, mp.mark_cash), (505, mp.mark_cash)])
    return b


# ---- Writing ------------------------------------------------------------------------------

def main():
    rows = ["# The scenery bar's pictures (make_scenery_bar.py writes this list and its sources).",
            "# output                  format  size     chain   source"]
    build_dir = os.path.join(HERE, "..", "dialogs", "build")
    os.makedirs(os.path.join(HERE, "svg"), exist_ok=True)
    for name, stem, icon, accent in CATEGORIES:
        bar_art.button(rows, "make_scenery_bar.py", build_dir, name, f"build/po_{stem}", icon, accent, BUTTON_W,
                       BUTTON_H, ICON_SCALE)
    bar_art.backdrop_tiles(rows, "placeobj", backdrop())
    open(os.path.join(HERE, "scenery.list"), "w").write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
