#!/usr/bin/env python3
"""Writes the 64 x 64 event pictures (ev_*.svg) and econ.list: a rounded tile in one accent
colour with a flat glyph in off-white and a charcoal outline. Run it again after a change."""
import math, os

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE = "#24272C"
GLYPH = "#F2EFE8"
PALETTE = {"green": "#00CC66", "teal": "#1FA3A3", "coral": "#F26B5B", "amber": "#F5B841",
           "sky": "#7EC8E3", "plum": "#7A4E8C", "slate": "#3A3F47"}

def star(cx, cy, r1, r2, n):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.pi * i / n - math.pi / 2
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}"/>'

GLYPHS = {
    "kite": '<polygon points="32,8 50,28 32,50 14,28"/><path d="M32,50 Q36,56 30,60" fill="none"/>',
    "boat": '<polygon points="12,40 52,40 44,50 20,50"/><polygon points="32,12 32,38 48,38"/>',
    "car": '<rect x="10" y="30" width="44" height="12" rx="3"/><polygon points="20,30 26,20 40,20 46,30"/>'
           '<circle cx="20" cy="44" r="5"/><circle cx="44" cy="44" r="5"/>',
    "snowmobile": '<polygon points="10,40 50,40 54,34 30,34 24,26 16,26 14,34"/><rect x="8" y="46" width="48" height="4" rx="2"/>',
    "dog": '<ellipse cx="30" cy="36" rx="14" ry="8"/><circle cx="46" cy="26" r="7"/><rect x="18" y="40" width="4" height="12"/><rect x="36" y="40" width="4" height="12"/>',
    "sleigh": '<path d="M12,28 L44,28 L44,40 L16,40 Z"/><path d="M8,46 L50,46 Q56,46 56,40" fill="none" stroke-width="3"/>',
    "harvest": '<ellipse cx="32" cy="36" rx="18" ry="14"/><rect x="30" y="14" width="4" height="10"/>',
    "trains": '<rect x="10" y="22" width="30" height="20" rx="2"/><rect x="40" y="30" width="14" height="12"/><circle cx="18" cy="46" r="5"/><circle cx="34" cy="46" r="5"/>',
    "fashion": '<polygon points="24,12 40,12 44,24 38,24 46,52 18,52 26,24 20,24"/>',
    "minigolf": '<rect x="30" y="10" width="3" height="38"/><polygon points="33,10 50,16 33,22"/><circle cx="22" cy="48" r="5"/>',
    "coaster": '<path d="M6,48 Q18,8 30,40 Q42,16 58,30" fill="none" stroke-width="4"/>',
    "parade": '<circle cx="24" cy="26" r="9"/><circle cx="40" cy="26" r="9"/><circle cx="32" cy="40" r="9"/><rect x="30" y="44" width="4" height="12"/>',
    "fireworks": star(32, 30, 20, 8, 8),
    "spooky": '<path d="M16,54 L16,28 Q16,10 32,10 Q48,10 48,28 L48,54 L40,48 L32,54 L24,48 Z"/>',
    "haymaze": '<rect x="12" y="18" width="40" height="30"/><path d="M12,28 H52 M12,38 H52" fill="none"/>',
    "band": '<circle cx="24" cy="44" r="8"/><rect x="30" y="14" width="4" height="30"/><polygon points="34,14 46,20 34,24"/>',
    "spring": '<circle cx="32" cy="32" r="6"/>' + ''.join(
        f'<circle cx="{32 + 13 * math.cos(i * math.pi / 3):.1f}" cy="{32 + 13 * math.sin(i * math.pi / 3):.1f}" r="8"/>' for i in range(6)),
    "summer": '<circle cx="32" cy="32" r="12"/>' + ''.join(
        f'<rect x="30" y="6" width="4" height="10" transform="rotate({i * 45} 32 32)"/>' for i in range(8)),
    "autumn": '<path d="M32,8 L40,24 L54,22 L46,36 L52,48 L36,44 L32,56 L28,44 L12,48 L18,36 L10,22 L24,24 Z"/>',
    "winter": ''.join(f'<rect x="30" y="8" width="4" height="48" transform="rotate({i * 60} 32 32)"/>' for i in range(3)),
    "holiday": '<polygon points="32,8 50,48 14,48"/><rect x="28" y="48" width="8" height="8"/>',
}

ICONS = [  # file, colour, glyph
    ("ev_kites", "sky", "kite"), ("ev_boat", "teal", "boat"), ("ev_car", "coral", "car"),
    ("ev_snowmobile", "sky", "snowmobile"), ("ev_dog", "amber", "dog"), ("ev_sleigh", "coral", "sleigh"),
    ("ev_harvest", "amber", "harvest"), ("ev_trains", "slate", "trains"), ("ev_fashion", "plum", "fashion"),
    ("ev_minigolf", "green", "minigolf"), ("ev_coaster", "coral", "coaster"), ("ev_parade", "green", "parade"),
    ("ev_fireworks", "plum", "fireworks"), ("ev_spooky", "slate", "spooky"), ("ev_haymaze", "amber", "haymaze"),
    ("ev_band", "plum", "band"), ("ev_spring", "green", "spring"), ("ev_summer", "amber", "summer"),
    ("ev_autumn", "coral", "autumn"), ("ev_winter", "sky", "winter"), ("ev_holiday", "green", "holiday"),
]

def main():
    lines = ["# Event pictures for the marketing screen (written by make_event_icons.py).",
             "# output                  format  size   chain   source"]
    for name, colour, glyph in ICONS:
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
               f'<rect x="2" y="2" width="60" height="60" rx="10" fill="{PALETTE[colour]}" stroke="{OUTLINE}" stroke-width="2"/>'
               '<rect x="6" y="5" width="52" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.25"/>'
               f'<g fill="{GLYPH}" stroke="{OUTLINE}" stroke-width="1.5" stroke-linejoin="round">{GLYPHS[glyph]}</g></svg>\n')
        with open(os.path.join(HERE, name + ".svg"), "w") as f:
            f.write(svg)
        lines.append(f"tex/econ/{name}.tex  rgba    64x64  nomips  {name}.svg")
    with open(os.path.join(HERE, "econ.list"), "w") as f:
        f.write("\n".join(lines) + "\n")

main()
