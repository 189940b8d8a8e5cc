#!/usr/bin/env python3
"""Writes the main panel's pictures: the button looks of content/dialogs/quorvane/Me*.images
(tex/main/*.tex), the panel's backdrop in three tiles (tex/main/sidebar1-3.tex), the rating bar
(tex/success.tex) and panel.list. Run it here after a change and commit what it writes."""

FACE = {"normal": "#3A3F47", "hot": "#4B525C", "pressed": "#2C3036", "disabled": "#5A5D61"}
LIGHT, DARK = "#CCCCCC", "#333333"
OUTLINE = "#24272C"
OFF_WHITE, GREEN, AMBER, CORAL, TEAL, SKY, STONE, PLUM = (
    "#F2EFE8", "#00CC66", "#F5B841", "#F26B5B", "#1FA3A3", "#7EC8E3", "#D9D3C7", "#7A4E8C")
LOOKS = ["normal", "hot", "pressed", "disabled"]


def palette(look, accent):
    if look == "disabled":
        return {"main": "#8F9094", "accent": "#74767A", "line": "#4A4C50"}
    if look == "hot":
        return {"main": OFF_WHITE, "accent": accent, "line": OUTLINE, "ring": GREEN}
    return {"main": OFF_WHITE, "accent": accent, "line": OUTLINE}


def face(x, y, w, h, look, chosen=False):
    fill = FACE[look]
    if chosen and look != "disabled":
        fill = {"normal": "#1F7F73", "hot": "#26968A", "pressed": "#18655C"}[look]
    tl, br = (DARK, LIGHT) if look == "pressed" else (LIGHT, DARK)
    if look == "disabled":
        tl, br = "#8C8C8C", "#6E6E6E"
    out = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"/>',
           f'<path d="M{x+0.5} {y+h-0.5} V{y+0.5} H{x+w-0.5}" fill="none" stroke="{tl}"/>',
           f'<path d="M{x+w-0.5} {y+0.5} V{y+h-0.5} H{x+0.5}" fill="none" stroke="{br}"/>']
    if look == "hot":
        out.append(f'<rect x="{x+2.5}" y="{y+2.5}" width="{w-5}" height="{h-5}" rx="2" fill="none" '
                   f'stroke="{GREEN}" stroke-width="1"/>')
    return out


def shape(kind, attrs, p, fill_key):
    return f'<{kind} {attrs} fill="{p[fill_key]}" stroke="{p["line"]}" stroke-width="1" stroke-linejoin="round"/>'


# Icons on a 32x32 grid, placed by a translate; each a few flat shapes, one dark outline, one
# highlight.
def icon_build(p):
    s = []
    for row, (y, xs) in enumerate([(22, [2, 12, 22]), (14, [7, 17]), (6, [12])]):
        for x in xs:
            s.append(shape("rect", f'x="{x}" y="{y}" width="9" height="7"', p, "accent" if row == 0 else "main"))
    s.append(f'<path d="M4 22.5 H30" stroke="{p["main"]}" stroke-width="0.6" opacity="0.6"/>')
    return s


def icon_scenery(p):
    return [shape("rect", 'x="14" y="19" width="4" height="10"', p, "main"),
            shape("circle", 'cx="16" cy="13" r="9"', p, "accent"),
            f'<circle cx="13" cy="10" r="2.5" fill="{p["main"]}" opacity="0.55"/>',
            shape("rect", 'x="9" y="28" width="14" height="3"', p, "main")]


def icon_demolish(p):
    return [f'<path d="M8 2 L18 14" stroke="{p["line"]}" stroke-width="3"/>',
            f'<path d="M8 2 L18 14" stroke="{p["main"]}" stroke-width="1.5"/>',
            shape("circle", 'cx="20" cy="18" r="7"', p, "accent"),
            f'<circle cx="18" cy="16" r="2" fill="{p["main"]}" opacity="0.6"/>',
            shape("rect", 'x="2" y="24" width="8" height="7"', p, "main"),
            shape("polygon", 'points="3,24 6,20 9,24"', p, "main"),
            shape("rect", 'x="24" y="27" width="6" height="4"', p, "main"),
            f'<path d="M4 4 L8 2 M3 8 L7 5" stroke="{p["main"]}" stroke-width="1.2"/>']


def icon_finances(p):
    return [shape("rect", 'x="2" y="8" width="28" height="16" rx="1"', p, "accent"),
            shape("circle", 'cx="16" cy="16" r="5"', p, "main"),
            f'<path d="M16 13 V19 M14 14.5 H17.5 M14.5 17.5 H18" stroke="{p["line"]}" stroke-width="1"/>',
            f'<rect x="4.5" y="10.5" width="4" height="2" fill="{p["main"]}" opacity="0.6"/>']


def icon_mall_info(p):
    return [shape("circle", 'cx="16" cy="16" r="13"', p, "accent"),
            shape("circle", 'cx="16" cy="9" r="2.5"', p, "main"),
            shape("rect", 'x="13.5" y="13" width="5" height="12" rx="1"', p, "main")]


def icon_marketing(p):
    return [shape("polygon", 'points="4,12 12,12 24,4 24,28 12,20 4,20"', p, "accent"),
            shape("rect", 'x="8" y="20" width="4" height="8"', p, "main"),
            f'<path d="M27 11 Q30 16 27 21" fill="none" stroke="{p["main"]}" stroke-width="1.5"/>',
            f'<rect x="6" y="14" width="5" height="2" fill="{p["main"]}" opacity="0.6"/>']


def icon_research(p):
    return [shape("polygon", 'points="12,3 20,3 20,12 28,28 4,28 12,12"', p, "main"),
            shape("polygon", 'points="9,19 23,19 27,27.5 5,27.5"', p, "accent"),
            f'<circle cx="14" cy="23" r="1.5" fill="{p["main"]}"/>',
            f'<circle cx="19" cy="21" r="1" fill="{p["main"]}"/>']


def floors(up):
    def draw(p):
        s = [shape("polygon", f'points="2,{y} 14,{y - 4} 26,{y} 14,{y + 4}"', p, "main") for y in (24, 17, 10)]
        tip, base = (2, 12) if up else (30, 20)
        s.append(shape("polygon", f'points="28,{tip} 33,{base} 23,{base}"', p, "accent"))
        s.append(shape("rect", f'x="26.5" y="{min(base, 20) if up else 10}" width="3" height="{10}"', p, "accent"))
        return s
    return draw


def triangles(n, p):
    s, w = [], 7
    start = 16 - (n * w) / 2
    for i in range(n):
        x = start + i * w
        s.append(shape("polygon", f'points="{x},9 {x + w + 2},16 {x},23"', p, "main"))
    return s


def icon_pause(p):
    return [shape("rect", 'x="10" y="9" width="4" height="14"', p, "main"),
            shape("rect", 'x="18" y="9" width="4" height="14"', p, "main")]


BUTTONS = [
    # image list, texture, button size, icon, accent
    ("MeBuild", "build", icon_build, CORAL),
    ("MeScenery", "scenery", icon_scenery, GREEN),
    ("MeDemolish", "demolish", icon_demolish, "#A89F91"),
    ("MeFinance", "finance", icon_finances, "#3CB371"),
    ("MeMallInfo", "mallinfo", icon_mall_info, SKY),
    ("MeMarketing", "marketing", icon_marketing, AMBER),
    ("MeResearch", "research", icon_research, PLUM),
]
SMALL = [("MeFloorUp", "floorup", floors(True), GREEN), ("MeFloorDown", "floordown", floors(False), GREEN)]
SMALL_W, SMALL_H = 64, 26
SPEEDS = [("MeSpeed0", "speed0", icon_pause), ("MeSpeed1", "speed1", lambda p: triangles(1, p)),
          ("MeSpeed2", "speed2", lambda p: triangles(2, p)), ("MeSpeed3", "speed3", lambda p: triangles(3, p))]
BIG_W, BIG_H = 64, 56
SPEED_W, SPEED_H = 30, 24


def svg(w, h, body, view=None, comment=""):
    vb = view or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">\n'
            f'  <!-- {comment} -->\n  ' + "\n  ".join(body) + "\n</svg>\n")


def button_looks(icon, accent, w, h, states, scale, dy0=0):
    body = []
    for state in range(states):
        for i, look in enumerate(LOOKS):
            y = (state * 4 + i) * h
            body += face(0, y, w, h, look, chosen=state == 1)
            shift = 1 if look == "pressed" else 0
            size = 32 * scale
            tx, ty = (w - size) / 2 + shift, y + (h - size) / 2 + shift + dy0
            body.append(f'<g transform="translate({tx} {ty}) scale({scale})">')
            body += icon(palette(look, accent))
            body.append("</g>")
    return body


def images_file(name, tex, w, h, count, what):
    lines = [f"# {what}: looks normal, hot, pressed, disabled" +
             (" of state 0, then of state 1 (chosen)" if count == 8 else "") +
             f"; {w}x{h} each, stacked in {tex} (content/panel/make_panel.py).\n"]
    lines += [f'image "{tex}" 0 {i * h}\n' for i in range(count)]
    return "".join(lines)


def backdrop():
    """The panel, 144 x 584 on the screen from (656, 0); read-out slots at the screen rows the
    panel draws on (404-440, 442-478, 480-516, 518-554) and the rating track (556-578)."""
    b = ['<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#444A53"/><stop offset="1" stop-color="#30353C"/></linearGradient></defs>',
         '<rect x="0" y="0" width="144" height="584" fill="url(#g)"/>',
         f'<path d="M0.5 583.5 V0.5 H143.5" fill="none" stroke="{LIGHT}"/>',
         f'<path d="M143.5 0.5 V583.5 H0.5" fill="none" stroke="{DARK}"/>',
         f'<rect x="1" y="1" width="142" height="3" fill="{GREEN}" opacity="0.8"/>',
         # The separators between the speed buttons, the picture buttons and the text buttons.
         f'<path d="M8 39.5 H136 M8 287.5 H136 M8 396.5 H136" stroke="#24272C"/>',
         f'<path d="M8 40.5 H136 M8 288.5 H136 M8 397.5 H136" stroke="#5A606A"/>']
    for top, bottom in [(404, 440), (442, 478), (480, 516), (518, 554)]:
        b.append(f'<rect x="46.5" y="{top + 3.5}" width="91" height="{bottom - top - 6}" rx="4" fill="#22262B" '
                 f'stroke="#1A1D21"/>')
        b.append(f'<path d="M50 {bottom - 2.5} H134" stroke="#4E555F"/>')
    b += row_marks()
    b.append('<rect x="24.5" y="558.5" width="93" height="19" rx="3" fill="#1A1D21" stroke="#4E555F"/>')
    return b


def row_marks():
    """A small picture left of each read-out slot: a calendar, a coin, the floors, a shopper."""
    p = {"main": STONE, "accent": TEAL, "line": OUTLINE}
    out = []
    for top, draw in [(404, mark_date), (442, mark_cash), (480, mark_floor), (518, mark_shoppers)]:
        out.append(f'<g transform="translate(12 {top + 4}) scale(0.9)">')
        out += draw(p)
        out.append("</g>")
    return out


def mark_date(p):
    return [shape("rect", 'x="3" y="5" width="26" height="24" rx="2"', p, "main"),
            shape("rect", 'x="3" y="5" width="26" height="7" rx="2"', p, "accent"),
            f'<path d="M9 3 V8 M23 3 V8" stroke="{p["line"]}" stroke-width="2"/>',
            f'<path d="M8 17 H12 M14 17 H18 M20 17 H24 M8 23 H12 M14 23 H18" stroke="{p["line"]}" stroke-width="2"/>']


def mark_cash(p):
    return [shape("ellipse", 'cx="16" cy="22" rx="12" ry="5"', p, "accent"),
            shape("ellipse", 'cx="16" cy="16" rx="12" ry="5"', p, "accent"),
            shape("ellipse", 'cx="16" cy="10" rx="12" ry="5"', p, "main"),
            f'<path d="M12 10 H20" stroke="{p["line"]}" stroke-width="1.5"/>']


def mark_floor(p):
    return [shape("polygon", f'points="2,{y} 16,{y - 5} 30,{y} 16,{y + 5}"', p, "accent" if y == 10 else "main")
            for y in (24, 17, 10)]


def mark_shoppers(p):
    return [shape("circle", 'cx="16" cy="8" r="5"', p, "main"),
            shape("path", 'd="M6 29 V20 Q6 14 16 14 Q26 14 26 20 V29 Z"', p, "accent"),
            shape("rect", 'x="22" y="19" width="8" height="9"', p, "main")]


def success_bar():
    return ['<defs><linearGradient id="r" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{AMBER}"/><stop offset="1" stop-color="{GREEN}"/></linearGradient></defs>',
            '<rect x="0" y="0" width="96" height="15" fill="url(#r)"/>',
            '<rect x="0" y="0" width="96" height="2" fill="#FFFFFF" opacity="0.45"/>',
            '<rect x="0" y="13" width="96" height="2" fill="#000000" opacity="0.25"/>']


def main():
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    dialogs = os.path.join(here, "..", "dialogs", "quorvane")
    rows = ["# The main panel's pictures (make_panel.py writes this list and its sources).",
            "# output                  format  size     chain   source"]
    for name, tex, icon, accent in BUTTONS:
        h = BIG_H * 4
        open(os.path.join(here, tex + ".svg"), "w").write(
            svg(BIG_W, h, button_looks(icon, accent, BIG_W, BIG_H, 1, 1.0), comment=f"{name}: four looks"))
        rows.append(f"tex/main/{tex}.tex  rgba  {BIG_W}x{h}  nomips  {tex}.svg")
        open(os.path.join(dialogs, name + ".images"), "w").write(
            images_file(name, f"tex/main/{tex}.tex", BIG_W, BIG_H, 4, name))
    for name, tex, icon, accent in SMALL:
        h = SMALL_H * 4
        open(os.path.join(here, tex + ".svg"), "w").write(
            svg(SMALL_W, h, button_looks(icon, accent, SMALL_W, SMALL_H, 1, 0.65), comment=f"{name}: four looks"))
        rows.append(f"tex/main/{tex}.tex  rgba  {SMALL_W}x{h}  nomips  {tex}.svg")
        open(os.path.join(dialogs, name + ".images"), "w").write(
            images_file(name, f"tex/main/{tex}.tex", SMALL_W, SMALL_H, 4, name))
    for name, tex, icon in SPEEDS:
        h = SPEED_H * 8
        open(os.path.join(here, tex + ".svg"), "w").write(
            svg(SPEED_W, h, button_looks(icon, AMBER, SPEED_W, SPEED_H, 2, 0.7), comment=f"{name}: eight looks"))
        rows.append(f"tex/main/{tex}.tex  rgba  {SPEED_W}x{h}  nomips  {tex}.svg")
        open(os.path.join(dialogs, name + ".images"), "w").write(
            images_file(name, f"tex/main/{tex}.tex", SPEED_W, SPEED_H, 8, name))
    for i, (top, h) in enumerate([(0, 256), (256, 256), (512, 72)], start=1):
        open(os.path.join(here, f"sidebar{i}.svg"), "w").write(
            svg(144, h, backdrop(), view=f"0 {top} 144 {h}", comment=f"the panel's rows {top} to {top + h}"))
        rows.append(f"tex/main/sidebar{i}.tex  rgba  144x{h}  nomips  sidebar{i}.svg")
    open(os.path.join(here, "success.svg"), "w").write(svg(96, 15, success_bar(), comment="the rating bar"))
    rows.append("tex/success.tex  rgba  96x15  nomips  success.svg")
    open(os.path.join(here, "panel.list"), "w").write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
