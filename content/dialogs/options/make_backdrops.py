#!/usr/bin/env python3
"""Writes the backdrops of the options screens, each one scene cut into tiles of at most 256x256
(each tile an SVG whose top left is the tile's corner, numbered row by row), and the texture list
that renders them. Run it after editing it: python3 content/dialogs/options/make_backdrops.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))
import tiles  # noqa: E402

CHARCOAL, TEAL, AMBER, STONE = '#24272C', '#1FA3A3', '#F5B841', '#A89F91'


def ground(w, h):
    """The calm slate ground of every dialog, a little lighter at the top, with a thin frame."""
    return (f'<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#4B525C"/><stop offset="1" stop-color="#2C3036"/>'
            f'</linearGradient></defs>\n'
            f'<rect width="{w}" height="{h}" fill="url(#bg)"/>\n'
            f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="#CCCCCC"/>\n')


def gear(cx, cy, r, colour, opacity):
    """A flat cog: the sign of settings, drawn faint behind the panels."""
    teeth = ''.join(f'<rect x="{cx - r * 0.16}" y="{cy - r * 1.22}" width="{r * 0.32}" height="{r * 0.4}" '
                    f'transform="rotate({a} {cx} {cy})"/>' for a in range(0, 360, 45))
    return (f'<g fill="{colour}" fill-opacity="{opacity}">{teeth}'
            f'<circle cx="{cx}" cy="{cy}" r="{r}"/></g>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.45}" fill="#2C3036" fill-opacity="{opacity}"/>\n')


def full_scene():
    w, h = 800, 600
    s = ground(w, h)
    s += gear(150, 470, 90, STONE, 0.18) + gear(660, 140, 60, STONE, 0.14)
    # The panel behind the title and the five buttons.
    s += f'<rect x="250" y="136" width="300" height="306" rx="10" fill="{CHARCOAL}" fill-opacity="0.85" stroke="#5A5D61"/>\n'
    s += f'<rect x="262" y="182" width="276" height="2" fill="{TEAL}"/>\n'
    s += f'<rect x="262" y="382" width="276" height="1" fill="#5A5D61"/>\n'
    return w, h, s


def disk_scene():
    w, h = 298, 299
    s = ground(w, h)
    s += f'<rect x="20" y="40" width="258" height="2" fill="{TEAL}"/>\n'
    s += f'<rect x="20" y="242" width="258" height="1" fill="#5A5D61"/>\n'
    return w, h, s


def sound_scene():
    w, h = 400, 300
    s = ground(w, h)
    s += f'<rect x="20" y="40" width="360" height="2" fill="{TEAL}"/>\n'
    # A band behind each slider row, a speaker at its left; the loud end is the left one.
    for y in (54, 108, 162):
        s += f'<rect x="16" y="{y}" width="368" height="40" rx="6" fill="{CHARCOAL}" fill-opacity="0.7"/>\n'
        s += (f'<path d="M121 {y + 14} h-5 l-6 -5 v22 l6 -5 h5 z" fill="{AMBER}"/>'
              f'<path d="M104 {y + 12} q-4 8 0 16" stroke="{AMBER}" fill="none" stroke-width="1.5"/>\n')
    s += f'<rect x="20" y="236" width="360" height="1" fill="#5A5D61"/>\n'
    return w, h, s


def video_scene():
    w, h = 400, 135
    s = ground(w, h)
    s += f'<rect x="8" y="8" width="384" height="76" rx="6" fill="{CHARCOAL}" fill-opacity="0.7"/>\n'
    s += f'<rect x="20" y="88" width="360" height="1" fill="#5A5D61"/>\n'
    return w, h, s


def cut(name, folder, scene, cols, rows):
    w, h, body = scene
    return tiles.cut(body, w, h, tiles.spans(cols), tiles.spans(rows),
                     lambda k, c, r: f'{folder}/{name}{k}.tex', lambda k, c, r: f'svg/{name}{k}.svg',
                     HERE, 'make_backdrops.py')


os.makedirs(os.path.join(HERE, 'svg'), exist_ok=True)
entries = []
entries += cut('fullopt', 'tex/options', full_scene(), (256, 256, 256, 32), (256, 256, 88))
entries += cut('options', 'tex/options', disk_scene(), (256, 42), (256, 43))
entries += cut('volctrl', 'tex/options', sound_scene(), (256, 144), (256, 44))
entries += cut('vidopt', 'tex/options/video', video_scene(), (256, 144), (135,))
lines = ['# The options screens\' backdrops (written by make_backdrops.py).',
         '# output                          format  size     chain   source']
for out, size, src in entries:
    lines.append(out.ljust(34) + 'rgb'.ljust(8) + size.ljust(9) + 'nomips  ' + src)
with open(os.path.join(HERE, 'backdrops.list'), 'w') as f:
    f.write('\n'.join(lines) + '\n')
