#!/usr/bin/env python3
"""Writes the backdrops of the staff, research and shopper dialogs, each one scene cut into
tiles of at most 256x256 (each tile an SVG whose top left is the tile's corner, numbered row by
row), the hire dialog's three staff figures, the research picker's Employees button looks, and
the texture list that renders them. rsvg-convert turns the button's word into outlines, so that
rendering needs no fonts. Run it after editing it:
python3 content/info_backdrops/make_info_backdrops.py"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tools'))
import tiles  # noqa: E402

SLATE, CHARCOAL, OFF_WHITE = '#3A3F47', '#24272C', '#F2EFE8'
STONE, TEAL, AMBER, GREEN = '#A89F91', '#1FA3A3', '#F5B841', '#00CC66'
SKY, CORAL = '#7EC8E3', '#F26B5B'


def ground(w, h):
    """The calm ground every dialog shares: slate, a little lighter at the top."""
    return (f'<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#4B525C"/><stop offset="1" stop-color="#2C3036"/>'
            f'</linearGradient><linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#CDC6B9"/><stop offset="1" stop-color="#B5AD9F"/>'
            f'</linearGradient></defs>\n'
            f'<rect width="{w}" height="{h}" fill="url(#bg)"/>\n'
            f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="#CCCCCC"/>\n')


def slot_marks(x0, y0, count, step=20):
    """Soft floor marks under the places of a row of 16x32 figures."""
    return ''.join(f'<ellipse cx="{x0 + step * i + 8}" cy="{y0 + 31}" rx="6" ry="1.8" fill="#958C7E"/>'
                   for i in range(count))


def hire_scene():
    w, h = 656, 370
    s = ground(w, h)
    # Three bands of two figure rows each (guards, janitors, greeters), with the trade's colour
    # along the left edge and a box for its cost at the right.
    for y, colour in ((20, AMBER), (130, TEAL), (240, GREEN)):
        s += (f'<rect x="150" y="{y - 8}" width="454" height="96" rx="6" fill="url(#floor)" '
              f'stroke="#24272C" stroke-width="1"/>\n'
              f'<rect x="150" y="{y - 8}" width="5" height="96" fill="{colour}"/>\n'
              f'<line x1="158" y1="{y + 36}" x2="598" y2="{y + 36}" stroke="#A89F91" stroke-width="1"/>\n'
              + slot_marks(158, y, 22) + slot_marks(158, y + 40, 22) +
              f'\n<rect x="606" y="{y + 26}" width="46" height="26" rx="4" fill="#2C3036" '
              f'stroke="{colour}" stroke-width="1.5"/>\n'
              f'<rect x="8" y="{y - 8}" width="138" height="96" rx="6" fill="#2C3036" fill-opacity="0.6"/>\n')
    s += f'<line x1="8" y1="330" x2="648" y2="330" stroke="#24272C" stroke-width="2"/>\n'
    s += f'<line x1="8" y1="331" x2="648" y2="331" stroke="#5A5D61" stroke-width="1"/>\n'
    return w, h, s


def tech_scene():
    w, h = 467, 427
    s = ground(w, h)
    # The list on the left, the description and the cost on the right; a faint circuit of
    # research lines behind them.
    s += '<g stroke="#4B525C" stroke-width="2" fill="none" stroke-linecap="round">'
    s += ('<path d="M240 300 H300 V330 H420 M260 270 H380 V250 H450 M300 330 V400"/>'
          '<circle cx="420" cy="330" r="5"/><circle cx="450" cy="250" r="5"/><circle cx="300" cy="400" r="5"/>')
    s += '</g>\n'
    s += f'<rect x="8" y="48" width="218" height="371" rx="6" fill="{CHARCOAL}" stroke="#4B525C"/>\n'
    s += f'<rect x="232" y="48" width="227" height="162" rx="6" fill="{CHARCOAL}" stroke="#4B525C"/>\n'
    s += (f'<rect x="232" y="216" width="227" height="26" rx="4" fill="#2C3036" stroke="{AMBER}" '
          f'stroke-width="1.5"/>\n')
    s += f'<rect x="8" y="44" width="451" height="2" fill="{TEAL}"/>\n'
    return w, h, s


def person(cx, top, scale, fill):
    """A small flat figure: head and body, for the row symbols."""
    return (f'<circle cx="{cx}" cy="{top + 4 * scale}" r="{3.5 * scale}" fill="{fill}"/>'
            f'<rect x="{cx - 4 * scale}" y="{top + 9 * scale}" width="{8 * scale}" height="{12 * scale}" '
            f'rx="{2 * scale}" fill="{fill}"/>')


def male(cx, cy):
    return (f'<g fill="none" stroke="{SKY}" stroke-width="3" stroke-linecap="round">'
            f'<circle cx="{cx - 3}" cy="{cy + 3}" r="7"/><path d="M{cx + 2} {cy - 2} L{cx + 9} {cy - 9} '
            f'M{cx + 3} {cy - 9} H{cx + 9} V{cy - 3}"/></g>')


def female(cx, cy):
    return (f'<g fill="none" stroke="{CORAL}" stroke-width="3" stroke-linecap="round">'
            f'<circle cx="{cx}" cy="{cy - 3}" r="7"/><path d="M{cx} {cy + 4} V{cy + 14} '
            f'M{cx - 5} {cy + 9} H{cx + 5}"/></g>')


def coins(cx, bottom, n):
    return ''.join(f'<ellipse cx="{cx}" cy="{bottom - 5 * i}" rx="9" ry="4" fill="{AMBER}" '
                   f'stroke="#8A6A1F" stroke-width="1"/>' for i in range(n))


def demo_scene():
    w, h = 400, 500
    s = ground(w, h)
    # Three age groups of a male and a female row, then the three income rows.
    groups = ((22, 78, 0.7), (138, 194, 1.0), (254, 312, 0.9))
    for a, b, scale in groups:
        s += (f'<rect x="8" y="{a - 8}" width="384" height="{b - a + 44}" rx="6" fill="#2C3036" '
              f'fill-opacity="0.7"/>\n')
        s += person(30, a + 6, scale * 1.1, STONE) + person(30, b - 22, scale * 1.1, STONE)
        for y, sym in ((a, male), (b, female)):
            s += f'<rect x="106" y="{y - 2}" width="172" height="36" rx="4" fill="url(#floor)" stroke="#24272C"/>'
            s += sym(80, y + 16)
            s += slot_marks(112, y, 10, 16) + '\n'
    s += f'<rect x="8" y="347" width="384" height="124" rx="6" fill="#2C3036" fill-opacity="0.7"/>\n'
    for y, n in ((353, 1), (391, 2), (439, 3)):
        s += f'<rect x="84" y="{y - 2}" width="172" height="35" rx="4" fill="url(#floor)" stroke="#24272C"/>'
        s += coins(50, y + 26, n) + slot_marks(90, y, 10, 16) + '\n'
    s += f'<line x1="8" y1="472" x2="392" y2="472" stroke="#5A5D61" stroke-width="1"/>\n'
    return w, h, s


def cut(name, folder, scene, cols, rows):
    w, h, body = scene
    return [(out, 'rgb', size, src) for out, size, src in
            tiles.cut(body, w, h, tiles.spans(cols), tiles.spans(rows),
                      lambda k, c, r: f'tex/info/{folder}/{name}{k}.tex', lambda k, c, r: f'svg/{name}{k}.svg',
                      HERE, 'make_info_backdrops.py')]


def figure(name, shirt, legs, cap=None, extra=''):
    """A hire dialog figure, 16x32, facing the player, in the trade's uniform."""
    cap_svg = f'<rect x="4.5" y="0.5" width="7" height="3" rx="1" fill="{cap}"/>' if cap else ''
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="32" viewBox="0 0 16 32">\n'
           f'<!-- The {name} figure of the hire dialog; made by make_info_backdrops.py. -->\n'
           f'<circle cx="8" cy="5" r="3.6" fill="#C68A62"/>{cap_svg}\n'
           f'<rect x="3.5" y="9.5" width="9" height="11" rx="2" fill="{shirt}" stroke="#24272C" stroke-width="0.8"/>\n'
           f'<rect x="1.5" y="10.5" width="2.4" height="9" rx="1" fill="{shirt}"/>'
           f'<rect x="12.1" y="10.5" width="2.4" height="9" rx="1" fill="{shirt}"/>\n'
           f'<rect x="4.5" y="20.5" width="3" height="10" fill="{legs}"/><rect x="8.5" y="20.5" width="3" height="10" fill="{legs}"/>\n'
           f'{extra}</svg>\n')
    with open(os.path.join(HERE, 'svg', f'hire_{name}.svg'), 'w') as f:
        f.write(svg)
    return (f'people/hire_{name}.tex', 'rgba', '16x32', f'svg/hire_{name}.svg')


def employees_button():
    """The research picker's Employees category button: normal, hot, pressed and disabled looks
    of 106x28, stacked from the top of a 128x128 canvas; the word is the picture."""
    looks = [('#3A3F47', '#CCCCCC', '#333333', OFF_WHITE, 0), ('#4B525C', '#CCCCCC', '#333333', GREEN, 0),
             ('#2C3036', '#333333', '#CCCCCC', OFF_WHITE, 1), ('#5A5D61', '#8F9094', '#4A4D51', '#8F9094', 0)]
    body = ''
    for i, (face, light, dark, text, shift) in enumerate(looks):
        y = 28 * i
        body += (f'<rect x="0" y="{y}" width="106" height="28" fill="{face}"/>'
                 f'<path d="M0.5 {y + 27.5} V{y + 0.5} H105.5" stroke="{light}" fill="none"/>'
                 f'<path d="M105.5 {y + 0.5} V{y + 27.5} H0.5" stroke="{dark}" fill="none"/>'
                 f'<text x="{53 + shift}" y="{y + 19 + shift}" font-family="DejaVu Sans" font-stretch="condensed" '
                 f'font-weight="bold" font-size="14" text-anchor="middle" fill="{text}">Employees</text>\n')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
           f'<!-- The Employees category button; made by make_info_backdrops.py. -->\n{body}</svg>\n')
    # The word as outlines: texc then needs no fonts (rsvg-convert turns the text into paths).
    path = os.path.join(HERE, 'svg', 'tech_employees.svg')
    with open(path, 'w') as f:
        f.write(svg)
    outlined = subprocess.run(['rsvg-convert', '-f', 'svg', path], check=True, capture_output=True, text=True).stdout
    head, rest = outlined.split('\n', 2)[:2], outlined.split('\n', 2)[2]
    with open(path, 'w') as f:
        f.write('\n'.join(head) + '\n<!-- The Employees category button; made by make_info_backdrops.py. -->\n' + rest)
    return ('tex/info/tech/employees.tex', 'rgba', '128x128', 'svg/tech_employees.svg')


os.makedirs(os.path.join(HERE, 'svg'), exist_ok=True)
entries = []
entries += cut('empinfo', 'emp', hire_scene(), (256, 256, 144), (256, 114))
entries += cut('tech', 'tech', tech_scene(), (256, 211), (256, 171))
entries += cut('demoinfo', 'shopper', demo_scene(), (256, 144), (256, 244))
entries.append(figure('maint', TEAL, TEAL, cap=TEAL,
                      extra='<rect x="13" y="12" width="1.5" height="18" fill="#A89F91"/>'
                            '<rect x="11.5" y="29" width="4.5" height="2.5" fill="#F2EFE8"/>\n'))
entries.append(figure('security', SLATE, CHARCOAL, cap=CHARCOAL,
                      extra=f'<rect x="9" y="11.5" width="2.5" height="2.5" fill="{AMBER}"/>\n'))
entries.append(figure('greeter', GREEN, SLATE,
                      extra=f'<path d="M4 10 L12 20" stroke="{OFF_WHITE}" stroke-width="1.6"/>\n'))
entries.append(employees_button())
lines = ['# The staff, research and shopper dialogs\' backdrops, the hire figures and the Employees',
         '# button (written by make_info_backdrops.py).',
         '# output                          format  size     chain   source']
for out, fmt, size, src in entries:
    lines.append(out.ljust(34) + fmt.ljust(8) + size.ljust(9) + 'nomips  ' + src)
with open(os.path.join(HERE, 'info_backdrops.list'), 'w') as f:
    f.write('\n'.join(lines) + '\n')
