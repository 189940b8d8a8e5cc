#!/usr/bin/env python3
"""Writes the backdrops of the store information (also the special information's) and of the
store appearance, each one calm scene cut into tiles (each tile an SVG whose top left is the
tile's corner, numbered row by row), and the texture list that renders them. Run it after
editing it: python3 content/store_info/make_store_info_art.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tools'))
import tiles  # noqa: E402
TEAL, AMBER, STONE = '#1FA3A3', '#F5B841', '#A89F91'


def ground(w, h):
    """Slate, a little lighter at the top, with a light rim and a teal rule along the bottom."""
    return (f'<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#4B525C"/><stop offset="1" stop-color="#2C3036"/>'
            f'</linearGradient></defs>\n'
            f'<rect width="{w}" height="{h}" fill="url(#bg)"/>\n'
            f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="#CCCCCC"/>\n'
            f'<rect x="0" y="{h - 3}" width="{w}" height="3" fill="{TEAL}"/>\n')


def panel(x, y, w, h, accent=None):
    s = (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="#24272C" fill-opacity="0.55" '
         f'stroke="#5A5D61" stroke-width="1"/>\n')
    if accent:
        s += f'<rect x="{x}" y="{y + 6}" width="4" height="{h - 12}" fill="{accent}"/>\n'
    return s


def well(x, y, w, h):
    """A sunken box where a figure or a list stands."""
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" fill="#1E2126" '
            f'stroke="#6E737A" stroke-width="1"/>\n')


def store_info_scene():
    w, h = 800, 246
    s = ground(w, h)
    s += panel(6, 28, 424, 62, TEAL)      # opening, visits and sales
    s += panel(6, 98, 424, 58, AMBER)     # the rent
    s += panel(6, 158, 424, 56, AMBER)    # the share
    s += panel(434, 2, 360, 206, STONE)   # the goods
    for y in (30, 50, 70):
        s += well(210, y, 70, 19)
    for y in (30, 70):
        s += well(316, y, 56, 19)  # the visits end at x 370
    s += well(150, 105, 90, 19) + well(150, 165, 90, 19) + well(510, 189, 90, 19)
    # A small storefront drawn into the goods panel's corner.
    s += ('<g stroke="#A89F91" stroke-width="1.5" fill="none">'
          '<path d="M662 190 V130 H780 V190"/><path d="M656 130 L668 112 H774 L786 130"/>'
          '<rect x="676" y="146" width="30" height="44"/><rect x="716" y="146" width="52" height="30"/>'
          '</g>\n')
    return w, h, s


def store_display_scene():
    w, h = 800, 354
    s = ground(w, h)
    s += panel(6, 24, 140, 306, TEAL) + panel(146, 24, 138, 306, STONE) + panel(286, 24, 136, 306, AMBER)
    # The preview's frame around (428, 28) to (748, 304).
    s += ('<rect x="424" y="24" width="328" height="284" rx="4" fill="#1E2126" stroke="#CCCCCC" '
          'stroke-width="1.5"/>\n'
          '<rect x="428" y="28" width="320" height="276" fill="#3A4048"/>\n')
    return w, h, s


def cut(name, scene, cols, rows):
    w, h, body = scene
    return [(out, 'rgb', size, src) for out, size, src in
            tiles.cut(body, w, h, tiles.spans(cols), tiles.spans(rows),
                      lambda k, c, r: f'tex/info/store/{name}{k}.tex', lambda k, c, r: f'svg/{name}{k}.svg',
                      HERE, 'make_store_info_art.py')]


entries = cut('storeinfo', store_info_scene(), [256, 256, 256, 32], [246])
entries += cut('editstore', store_display_scene(), [256, 256, 256, 32], [256, 98])
lines = ['# The store information\'s and the store appearance\'s backdrops (written by',
         '# make_store_info_art.py).',
         '# output                          format  size     chain   source']
lines += [f'{o:<33} {fmt:<7} {size:<8} nomips  {src}' for o, fmt, size, src in entries]
with open(os.path.join(HERE, 'store_info.list'), 'w') as f:
    f.write('\n'.join(lines) + '\n')
