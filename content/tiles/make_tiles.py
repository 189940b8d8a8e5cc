#!/usr/bin/env python3
"""Writes the SVG sources of the world's floor, ground and wall looks beside this script.

Run `python3 content/tiles/make_tiles.py` after editing it and commit what it wrote. Every
picture tiles seamlessly: a shape that crosses an edge is drawn again on the other side. Floors
keep to the neutrals with one accent each and show a joint on their edges, so that a tile reads
as a tile from near; their patterns are small and of low contrast, so that from far they blend
to one calm colour. Walls are drawn with their top at the top of the picture: a cap, a face
lighter above than below (they are drawn unlit: the shade is baked in) and a skirting.
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# ART.md's palette.
OFF_WHITE = '#F2EFE8'
STONE = '#D9D3C7'
WARM_GREY = '#A89F91'
SLATE = '#3A3F47'
CHARCOAL = '#24272C'
MALL_GREEN = '#00CC66'
TEAL = '#1FA3A3'
CORAL = '#F26B5B'
AMBER = '#F5B841'
SKY = '#7EC8E3'
PLUM = '#7A4E8C'


def mix(a, b, t):
    """The colour t of the way from a to b."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return '#' + ''.join(f'{round(x + (y - x) * t):02X}' for x, y in zip(pa, pb))


class Picture:
    def __init__(self, size, comment):
        self.size = size
        self.parts = [f'  <!-- {comment} -->']

    def add(self, text):
        self.parts.append('  ' + text)

    def rect(self, x, y, w, h, fill, extra=''):
        self.add(f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{fill}"{extra}/>')

    def wrapped(self, make, x, y, reach):
        """make(x, y) once, and again shifted by the size where the shape of that reach
        crosses an edge."""
        s = self.size
        xs = [x] + ([x + s] if x - reach < 0 else []) + ([x - s] if x + reach > s else [])
        ys = [y] + ([y + s] if y - reach < 0 else []) + ([y - s] if y + reach > s else [])
        for px in xs:
            for py in ys:
                self.add(make(px, py))

    def polygon_chip(self, rng, x, y, r, fill):
        corners = rng.randint(4, 6)
        turn = rng.random() * math.tau
        pts = []
        for k in range(corners):
            a = turn + k * math.tau / corners + rng.uniform(-0.3, 0.3)
            rr = r * rng.uniform(0.6, 1.0)
            pts.append((math.cos(a) * rr, math.sin(a) * rr))

        def make(px, py):
            d = ' '.join(f'{px + dx:.2f},{py + dy:.2f}' for dx, dy in pts)
            return f'<polygon points="{d}" fill="{fill}"/>'

        self.wrapped(make, x, y, r)

    def ellipse(self, x, y, rx, ry, fill, opacity=1.0):
        op = f' fill-opacity="{opacity:g}"' if opacity < 1 else ''
        self.wrapped(lambda px, py: f'<ellipse cx="{px:.2f}" cy="{py:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" '
                     f'fill="{fill}"{op}/>', x, y, max(rx, ry))

    def joint(self, width, colour, every=None):
        """Lines on the picture's edges (half a width each side of the tile's border), and
        every `every` pixels inside."""
        s = self.size
        step = every or s
        half = width / 2
        for k in range(0, s, step):
            if k == 0:
                self.rect(0, 0, s, half, colour)
                self.rect(0, s - half, s, half, colour)
                self.rect(0, 0, half, s, colour)
                self.rect(s - half, 0, half, s, colour)
            else:
                self.rect(0, k - half, s, width, colour)
                self.rect(k - half, 0, width, s, colour)

    def write(self, name):
        s = self.size
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">\n'
                + '\n'.join(self.parts) + '\n</svg>\n')
        with open(os.path.join(HERE, name), 'w') as f:
            f.write(text)


def scatter(p, rng, count, colours, rmin, rmax):
    for _ in range(count):
        colour = rng.choices([c for c, _ in colours], weights=[w for _, w in colours])[0]
        p.polygon_chip(rng, rng.uniform(0, p.size), rng.uniform(0, p.size), rng.uniform(rmin, rmax), colour)


# ---- Floors ---------------------------------------------------------------------------------

def terrazzo():
    """The mall's own floor: off-white terrazzo, stone and warm grey chips, a few of slate and
    mall green, warm grey divider strips on the tile's border."""
    rng = random.Random(2)
    p = Picture(128, 'Terrazzo: off-white with stone, warm grey, slate and a few mall-green chips; divider strips on the border.')
    p.rect(0, 0, 128, 128, OFF_WHITE)
    for _ in range(10):  # soft clouds in the ground, barely there
        p.ellipse(rng.uniform(0, 128), rng.uniform(0, 128), rng.uniform(14, 26), rng.uniform(10, 20),
                  mix(OFF_WHITE, STONE, 0.5), 0.35)
    scatter(p, rng, 260, [(mix(STONE, OFF_WHITE, 0.2), 6), (STONE, 5), (mix(WARM_GREY, STONE, 0.4), 4),
                          (mix(SLATE, WARM_GREY, 0.5), 1), (mix(MALL_GREEN, STONE, 0.35), 1)], 0.9, 2.2)
    p.joint(2, mix(WARM_GREY, STONE, 0.3))
    p.write('floor_terrazzo.svg')


def concrete():
    """Placeholder floor: smooth warm concrete in two slabs a side, sawn joints."""
    rng = random.Random(1)
    p = Picture(128, 'Concrete: warm grey-stone slabs, two a side, fine aggregate, sawn joints.')
    base = mix(STONE, WARM_GREY, 0.45)
    p.rect(0, 0, 128, 128, base)
    for i, (x, y) in enumerate([(0, 0), (64, 0), (0, 64), (64, 64)]):
        p.rect(x, y, 64, 64, mix(base, OFF_WHITE if i % 3 == 0 else WARM_GREY, 0.08))
    scatter(p, rng, 160, [(mix(base, OFF_WHITE, 0.25), 3), (mix(base, WARM_GREY, 0.5), 2)], 0.5, 1.2)
    p.joint(2, mix(WARM_GREY, SLATE, 0.25), 64)
    p.write('floor_concrete.svg')


def pavement():
    """Outside the mall: stone paving flags, two a side, tones varying flag to flag."""
    rng = random.Random(5)
    p = Picture(128, 'Paving: stone flags, two a side, each a little lighter or darker, warm grey joints.')
    p.rect(0, 0, 128, 128, STONE)
    tones = [0.0, 0.12, 0.06, 0.16]
    for (x, y), t in zip([(0, 0), (64, 0), (0, 64), (64, 64)], tones):
        p.rect(x, y, 64, 64, mix(STONE, WARM_GREY, t))
    scatter(p, rng, 120, [(mix(STONE, OFF_WHITE, 0.35), 3), (mix(STONE, WARM_GREY, 0.45), 3)], 0.5, 1.3)
    p.joint(3, WARM_GREY, 64)
    p.write('pavement.svg')


def ceramic():
    """Ceramic tiles, four a side, off-white and stone, teal inserts where the joints cross."""
    p = Picture(128, 'Ceramic tiles: four a side in off-white and pale stone, stone grout, small teal inserts.')
    for i in range(4):
        for j in range(4):
            p.rect(i * 32, j * 32, 32, 32, OFF_WHITE if (i + j) % 2 == 0 else mix(OFF_WHITE, STONE, 0.55))
    p.joint(2, STONE, 32)
    for i in range(0, 128, 64):
        for j in range(0, 128, 64):
            p.wrapped(lambda x, y: f'<rect x="{x - 3:g}" y="{y - 3:g}" width="6" height="6" fill="{TEAL}" '
                      f'transform="rotate(45 {x:g} {y:g})"/>', i, j, 5)
    p.write('floor_ceramic.svg')


def slabs():
    """Large polished stone slabs with a teal inlay line round each tile."""
    p = Picture(128, 'Polished stone: one slab a tile, a teal inlay line inset from the border.')
    p.rect(0, 0, 128, 128, mix(OFF_WHITE, STONE, 0.5))
    p.add(f'<rect x="10" y="10" width="108" height="108" fill="none" stroke="{mix(TEAL, STONE, 0.2)}" stroke-width="2.5"/>')
    p.add(f'<path d="M 20 108 L 108 20" stroke="{OFF_WHITE}" stroke-opacity="0.5" stroke-width="10"/>')
    p.joint(2, WARM_GREY)
    p.write('floor_slabs.svg')


def wood():
    """Oak planks of varying tone with staggered joints and a little grain."""
    rng = random.Random(9)
    p = Picture(128, 'Oak planks: eight a tile, tones varying, staggered end joints, soft grain; one amber-stained board.')
    oak = '#C9A878'
    for k in range(8):
        y = k * 16
        tone = AMBER if k == 5 else oak
        t = rng.uniform(-0.12, 0.12)
        colour = mix(tone, '#8C6A45', t) if t > 0 else mix(tone, OFF_WHITE, -t)
        if k == 5:
            colour = mix(AMBER, oak, 0.55)
        p.rect(0, y, 128, 16, colour)
        for _ in range(3):
            gy = y + rng.uniform(3, 13)
            p.rect(0, gy, 128, 0.8, mix(colour, '#8C6A45', 0.3), ' fill-opacity="0.6"')
        cut = rng.choice([16, 40, 72, 96])
        p.rect(cut, y, 1.5, 16, '#9A7B50')
        p.rect((cut + 64) % 128, y, 1.5, 16, '#9A7B50')
        p.rect(0, y + 15, 128, 1.5, '#9A7B50')
    p.write('floor_wood.svg')


def carpet():
    """Warm grey carpet with a plum lattice."""
    rng = random.Random(6)
    p = Picture(128, 'Carpet: warm grey pile with a fine fleck and a plum diamond lattice.')
    base = mix(WARM_GREY, STONE, 0.3)
    p.rect(0, 0, 128, 128, base)
    scatter(p, rng, 500, [(mix(base, OFF_WHITE, 0.2), 1), (mix(base, SLATE, 0.15), 1)], 0.4, 0.8)
    colour = mix(PLUM, base, 0.25)
    for k in range(-1, 3):
        o = k * 64
        p.add(f'<path d="M {o} 0 L {o + 128} 128 M {o + 128} 0 L {o} 128" stroke="{colour}" stroke-width="3" fill="none"/>')
    for x, y in [(0, 0), (64, 64), (64, 0), (0, 64)]:
        p.wrapped(lambda cx, cy: f'<circle cx="{cx:g}" cy="{cy:g}" r="5" fill="{mix(PLUM, base, 0.1)}"/>', x, y, 5)
    p.write('floor_carpet.svg')


def mosaic():
    """Small stone mosaic with a coral cross in the middle of each tile."""
    rng = random.Random(4)
    p = Picture(128, 'Mosaic: small stone squares of varying tone, a coral cross in each tile.')
    p.rect(0, 0, 128, 128, WARM_GREY)
    for i in range(8):
        for j in range(8):
            t = rng.uniform(0.0, 0.35)
            colour = mix(OFF_WHITE, STONE, t)
            if (i in (3, 4) and 2 <= j <= 5) or (j in (3, 4) and 2 <= i <= 5):
                colour = mix(CORAL, OFF_WHITE, 0.2 + t * 0.3)
            p.rect(i * 16 + 0.75, j * 16 + 0.75, 14.5, 14.5, colour)
    p.joint(2, mix(WARM_GREY, SLATE, 0.2))
    p.write('floor_mosaic.svg')


def checker():
    """A large polished checker of warm grey and stone, with sky hairlines."""
    p = Picture(128, 'Checker: warm grey and stone squares, four a tile, sky hairlines between them.')
    for i in range(2):
        for j in range(2):
            p.rect(i * 64, j * 64, 64, 64, mix(WARM_GREY, STONE, 0.45) if (i + j) % 2 else mix(STONE, OFF_WHITE, 0.3))
    p.joint(1.5, mix(SKY, STONE, 0.3), 64)
    p.write('floor_checker.svg')


def atrium_floor():
    """The atriums' floor: off-white stone with a teal compass star."""
    p = Picture(128, 'Atrium floor: off-white stone, a teal four-point star and ring in each tile.')
    p.rect(0, 0, 128, 128, mix(OFF_WHITE, STONE, 0.25))
    p.add(f'<circle cx="64" cy="64" r="40" fill="none" stroke="{mix(TEAL, STONE, 0.35)}" stroke-width="3"/>')
    p.add(f'<path d="M 64 20 L 72 56 L 108 64 L 72 72 L 64 108 L 56 72 L 20 64 L 56 56 Z" fill="{mix(TEAL, OFF_WHITE, 0.2)}"/>')
    p.add(f'<path d="M 64 20 L 72 56 L 64 64 Z M 108 64 L 72 72 L 64 64 Z M 64 108 L 56 72 L 64 64 Z M 20 64 L 56 56 L 64 64 Z" '
          f'fill="{mix(TEAL, SLATE, 0.25)}"/>')
    p.joint(2, WARM_GREY)
    p.write('floor_atrium.svg')


def store_floor():
    """A store's floor until its look is chosen: pale stone tiles, two a side."""
    p = Picture(128, 'Store floor: pale stone tiles, two a side, warm grey grout.')
    p.rect(0, 0, 128, 128, mix(OFF_WHITE, STONE, 0.4))
    p.add(f'<path d="M 12 52 L 52 12" stroke="{OFF_WHITE}" stroke-opacity="0.6" stroke-width="6"/>')
    p.add(f'<path d="M 76 116 L 116 76" stroke="{OFF_WHITE}" stroke-opacity="0.6" stroke-width="6"/>')
    p.joint(2, WARM_GREY, 64)
    p.write('floor_store.svg')


def grass():
    """Lawn: soft blotches of three greens and fine blades."""
    rng = random.Random(3)
    p = Picture(64, 'Lawn: a mid green with soft lighter and darker blotches and fine blades.')
    base = '#6A9E50'
    p.rect(0, 0, 64, 64, base)
    for _ in range(26):
        colour = rng.choice(['#5E9146', '#76A95A', '#648F48'])
        p.ellipse(rng.uniform(0, 64), rng.uniform(0, 64), rng.uniform(4, 10), rng.uniform(3, 7), colour, 0.6)
    for _ in range(140):
        x, y = rng.uniform(0, 64), rng.uniform(0, 64)
        colour = rng.choice(['#86B868', '#55843F', '#7BAE5E'])
        dx, dy = rng.uniform(-0.8, 0.8), rng.uniform(1.2, 2.4)
        p.wrapped(lambda px, py: f'<path d="M {px:.2f} {py:.2f} l {dx:.2f} {-dy:.2f}" stroke="{colour}" stroke-width="0.9"/>',
                  x, y, 3)
    p.write('grass.svg')


# ---- Walls ----------------------------------------------------------------------------------

def wall_frame(p, face_top, face_bottom, skirting):
    """The wall's cap, its shaded face and its skirting; the face is drawn by the caller on top
    of the gradient between y 8 and 112."""
    p.add('<defs><linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">'
          f'<stop offset="0" stop-color="{face_top}"/><stop offset="1" stop-color="{face_bottom}"/>'
          '</linearGradient></defs>')
    p.rect(0, 0, 128, 128, 'url(#shade)')


def wall_cap_and_skirting(p, skirting):
    p.rect(0, 0, 128, 6, STONE)
    p.rect(0, 6, 128, 2, WARM_GREY)
    p.rect(0, 112, 128, 16, skirting)
    p.rect(0, 112, 128, 1.5, mix(skirting, OFF_WHITE, 0.35))


def plaster():
    rng = random.Random(17)
    p = Picture(128, 'Plaster: off-white, lighter at the top, a stone cap and a warm grey skirting.')
    wall_frame(p, mix(OFF_WHITE, '#FFFFFF', 0.3), mix(OFF_WHITE, STONE, 0.7), WARM_GREY)
    scatter(p, rng, 90, [(mix(OFF_WHITE, STONE, 0.4), 1)], 0.6, 1.4)
    wall_cap_and_skirting(p, WARM_GREY)
    p.write('wall_plaster.svg')


def glass():
    p = Picture(128, 'Shop glazing: sky-tinted panes in slate mullions, a soft highlight, a slate base rail.')
    wall_frame(p, mix(SKY, OFF_WHITE, 0.35), mix(SKY, SLATE, 0.25), SLATE)
    p.add(f'<path d="M 18 104 L 58 14 L 74 14 L 34 104 Z" fill="{OFF_WHITE}" fill-opacity="0.35"/>')
    p.add(f'<path d="M 82 104 L 112 38 L 118 38 L 88 104 Z" fill="{OFF_WHITE}" fill-opacity="0.25"/>')
    p.rect(0, 0, 128, 8, SLATE)
    p.rect(0, 0, 4, 128, SLATE)
    p.rect(124, 0, 4, 128, SLATE)
    p.rect(0, 56, 128, 4, SLATE)
    p.rect(0, 108, 128, 20, SLATE)
    p.rect(0, 108, 128, 1.5, mix(SLATE, OFF_WHITE, 0.3))
    p.write('wall_glass.svg')


def brick():
    p = Picture(128, 'Warm brick in running bond, a stone cap and a slate plinth.')
    wall_frame(p, STONE, mix(STONE, WARM_GREY, 0.5), SLATE)
    brick_top, brick_bottom = '#C27560', '#A85E4A'
    for row in range(13):
        y = 8 + row * 8
        t = row / 12
        colour = mix(brick_top, brick_bottom, t)
        shift = 0 if row % 2 == 0 else -16
        for k in range(5):
            x = shift + k * 32
            p.rect(x + 1, y + 1, 30, 6, colour)
            p.rect(x + 1, y + 1, 30, 1.5, mix(colour, OFF_WHITE, 0.15))
    wall_cap_and_skirting(p, mix(SLATE, WARM_GREY, 0.3))
    p.write('wall_brick.svg')


def panels(name, face, seam, comment, skirting=WARM_GREY):
    p = Picture(128, comment)
    wall_frame(p, mix(face, OFF_WHITE, 0.25), mix(face, WARM_GREY, 0.35), skirting)
    for x in (0, 64):
        p.rect(x + 3, 11, 58, 1.5, mix(face, '#FFFFFF', 0.4))
        p.rect(x + 3, 11, 1.5, 98, mix(face, '#FFFFFF', 0.3))
    # Upright seams only (half of the border's on each edge); the cap and skirting close the panels.
    p.rect(0, 0, 1.5, 128, seam)
    p.rect(62.5, 0, 3, 128, seam)
    p.rect(126.5, 0, 1.5, 128, seam)
    wall_cap_and_skirting(p, skirting)
    p.write(name)


def main():
    for make in (terrazzo, concrete, pavement, ceramic, slabs, wood, carpet, mosaic, checker, atrium_floor,
                 store_floor, grass, plaster, glass, brick):
        make()
    panels('wall_panels.svg', STONE, WARM_GREY, 'Stone panels, two a tile, warm grey seams, a stone cap and skirting.')
    panels('wall_outer.svg', mix(STONE, WARM_GREY, 0.35), SLATE,
           "The mall's outer wall: warm grey panels with slate seams and a slate plinth, so the mall's outline reads from far.",
           SLATE)


if __name__ == '__main__':
    main()
