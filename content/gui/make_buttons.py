#!/usr/bin/env python3
"""Writes the picture buttons of the message box (yes.svg, no.svg, cancel.svg: 112x28, four
28x28 looks side by side) and of the message bar (msgbuttons.svg: 64x48, rows "older",
"newer", "history" of 16x16 buttons, four looks each), in the widget-art rules of
content/README.md: normal, hot, pressed, disabled.

Run it from anywhere: python3 content/gui/make_buttons.py; commit what it wrote."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

# face, bevel light, bevel dark, glyph, glyph shift per look
LOOKS = [
    ("#3A3F47", "#CCCCCC", "#333333", "#F2EFE8", 0),  # normal
    ("#4B525C", "#CCCCCC", "#333333", "#00CC66", 0),  # hot
    ("#2C3036", "#333333", "#CCCCCC", "#F2EFE8", 1),  # pressed: bevel reversed, glyph down-right
    ("#5A5D61", "#8C8C8C", "#6E6E6E", "#8F9094", 0),  # disabled
]
OUTLINE = "#24272C"


def face(x, y, n, look):
    f, light, dark, _, _ = LOOKS[look]
    return (f'<rect x="{x}" y="{y}" width="{n}" height="{n}" fill="{f}"/>'
            f'<path d="M{x + 0.5} {y + n - 0.5} V{y + 0.5} H{x + n - 0.5}" fill="none" stroke="{light}"/>'
            f'<path d="M{x + n - 0.5} {y + 0.5} V{y + n - 0.5} H{x + 0.5}" fill="none" stroke="{dark}"/>')


def stroked(d, colour, width):
    """A line glyph: a charcoal outline one pixel wider each side, the colour on top."""
    common = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    return (f'<path d="{d}" {common} stroke="{OUTLINE}" stroke-width="{width + 2}"/>'
            f'<path d="{d}" {common} stroke="{colour}" stroke-width="{width}"/>')


def filled(d, colour):
    return f'<path d="{d}" fill="{colour}" stroke="{OUTLINE}" stroke-width="0.75" stroke-linejoin="round"/>'


# Glyphs in a 28x28 cell, about half its size, centred.
def check(c):
    return stroked("M8.5 14.5 L12.5 18.5 L19.5 9.5", c, 3)


def cross(c):
    return stroked("M9.5 9.5 L18.5 18.5 M18.5 9.5 L9.5 18.5", c, 3)


def back(c):
    # An undo arrow: a hook bending back to the left, the head pointing left.
    return (stroked("M12 11 H16 A4.5 4.5 0 0 1 16 20 H10", c, 2.5) +
            filled("M5.5 11 L12.5 5 L12.5 17 Z", c))


# Glyphs in a 16x16 cell.
def older(c):
    return filled("M4.5 8 L10.5 3.5 L10.5 12.5 Z", c)


def newer(c):
    return filled("M11.5 8 L5.5 3.5 L5.5 12.5 Z", c)


def history(c):
    # Three bars on whole pixels, each in a one-pixel charcoal frame.
    return "".join(f'<rect x="2" y="{y - 1}" width="12" height="4" fill="{OUTLINE}"/>'
                   f'<rect x="3" y="{y}" width="10" height="2" fill="{c}"/>' for y in (3, 7, 11))


def row(y, n, glyph):
    parts = []
    for look in range(4):
        x = look * n
        shift = LOOKS[look][4]
        parts.append(face(x, y, n, look))
        parts.append(f'<g transform="translate({x + shift} {y + shift})">{glyph(LOOKS[look][3])}</g>')
    return "".join(parts)


def write(name, width, height, what, rows):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n'
           f'  <!-- {what}: normal, hot, pressed, disabled; made by make_buttons.py. -->\n'
           + "".join(f"  {r}\n" for r in rows) + "</svg>\n")
    with open(os.path.join(HERE, name), "w") as f:
        f.write(svg)


write("yes.svg", 112, 28, "The message box's Yes, a check mark", [row(0, 28, check)])
write("no.svg", 112, 28, "The message box's No, a cross", [row(0, 28, cross)])
write("cancel.svg", 112, 28, "The message box's Cancel, a back arrow", [row(0, 28, back)])
write("msgbuttons.svg", 64, 48, "The message bar's older, newer and history buttons, one row each",
      [row(0, 16, older), row(16, 16, newer), row(32, 16, history)])
