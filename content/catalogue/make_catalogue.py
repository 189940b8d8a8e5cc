#!/usr/bin/env python3
# Writes the catalogue content from one description: the data tables (excel/*.csv), a model
# source for every entry (models/*.model, compiled by modelc), the commodity icons (icons/*.svg
# and icons.list, rendered by texc) and the store looks (looks.list).
# Run it after editing this file: python3 content/catalogue/make_catalogue.py
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PAL = {
    'offwhite': (0.95, 0.94, 0.91), 'stone': (0.85, 0.83, 0.78), 'warm': (0.66, 0.62, 0.57),
    'slate': (0.23, 0.25, 0.28), 'charcoal': (0.14, 0.15, 0.17), 'green': (0.0, 0.8, 0.4),
    'teal': (0.12, 0.64, 0.64), 'coral': (0.95, 0.42, 0.36), 'amber': (0.96, 0.72, 0.25),
    'sky': (0.49, 0.78, 0.89), 'plum': (0.48, 0.31, 0.55), 'wood': (0.62, 0.44, 0.27),
    'leaf': (0.30, 0.58, 0.30), 'darkleaf': (0.18, 0.42, 0.22), 'water': (0.45, 0.75, 0.92),
    'steel': (0.72, 0.74, 0.76), 'brown': (0.45, 0.30, 0.18), 'white': (1.0, 1.0, 1.0),
    'glass': (0.70, 0.86, 0.92), 'red': (0.85, 0.25, 0.22), 'snow': (0.97, 0.98, 1.0),
    'sand': (0.90, 0.80, 0.58), 'orange': (0.95, 0.55, 0.15), 'pink': (0.95, 0.70, 0.78),
    'black': (0.08, 0.08, 0.09), 'gold': (0.85, 0.68, 0.22), 'blue': (0.25, 0.45, 0.80),
}


class Model:
    """One model source: materials, nodes, shapes and keys in modelc's statements."""

    def __init__(self, name, comment):
        self.name = name
        self.comment = comment
        self.mats = {}
        self.nodes = [('root', 'node root  dummy')]
        self.shapes = []
        self.keys = []
        self.descriptors = []
        self.animated = False
        self.textures = []

    def m(self, colour, alpha=None):
        # Placeable models are drawn unlit: each material's colour and its shade (lighter in the
        # middle of a face, darker towards its edges) come from a small texture of its own.
        key = colour + ('' if alpha is None else '_a')
        if key not in self.mats:
            r, g, b = PAL[colour]
            line = f'material {key}  texture {key}.tex  colour {r:.2f} {g:.2f} {b:.2f}'
            if alpha is not None:
                line += f'  alpha {alpha}'
            self.mats[key] = line
            SWATCHES[key] = (colour, alpha)
            self.textures.append(key)
        return key

    def node(self, name, parent='root', at=(0, 0, 0), turn=None):
        s = f'node {name}  parent {parent}  at {fmt(at)}'
        if turn:
            s += f'  turn {fmt(turn)}'
        self.nodes.append((name, s))
        return name

    def has_node(self, name):
        return any(n == name for n, _ in self.nodes)

    def body(self):
        if not self.has_node('body'):
            self.node('body')
        return 'body'

    def box(self, colour, sx, sy, sz, at=(0, 0, 0), node=None, alpha=None):
        node = node or self.body()
        self.shapes.append(f'box {node} {self.m(colour, alpha)} {fmt((sx, sy, sz))}  at {fmt(at)}')

    def cyl(self, colour, r, h, at=(0, 0, 0), seg=12, node=None, alpha=None):
        node = node or self.body()
        self.shapes.append(f'cylinder {node} {self.m(colour, alpha)} {r:g} {h:g} {seg}  at {fmt(at)}')

    def extrude(self, colour, depth, pts, at=(0, 0, 0), node=None, alpha=None):
        node = node or self.body()
        flat = '  '.join(f'{x:g} {y:g}' for x, y in pts)
        self.shapes.append(f'extrude {node} {self.m(colour, alpha)} {depth:g}  {flat}  at {fmt(at)}')

    def key(self, node, seq, dur, at=None, turn=None):
        s = f'key {node} {seq} {dur:g}'
        if at is not None:
            s += f'  at {fmt(at)}'
        if turn is not None:
            s += f'  turn {fmt(turn)}'
        self.keys.append(s)
        self.animated = True

    def point(self, x, y, z, node=None):
        # A box of no size: it draws nothing but counts in the model's box.
        node = node or self.body()
        self.shapes.append(f'box {node} {self.m("stone")} 0 0 0  at {fmt((x, y, z))}')

    def plan_box(self):
        # The x and z extents of the boxes and cylinders of the body (shapes at the node's origin).
        lo, hi = [1e9, 1e9], [-1e9, -1e9]
        for shape in self.shapes:
            w = shape.split()
            at = [float(v) for v in w[w.index('at') + 1:w.index('at') + 4]]
            if w[0] == 'box':
                half = (float(w[3]) / 2, float(w[5]) / 2)
            elif w[0] == 'cylinder':
                half = (float(w[3]), float(w[3]))
            else:
                continue
            for i, c in enumerate((at[0], at[2])):
                lo[i], hi[i] = min(lo[i], c - half[i]), max(hi[i], c + half[i])
        return lo, hi

    def pins(self, width, depth=None):
        # Two flush specks mark the footprint's full width, so placement keeps the proportions.
        c = self.m('stone')
        n = self.body()
        self.shapes.append(f'box {n} {c} 0.02 0.01 0.02  at {width / 2 - 0.01:g} 0 0')
        self.shapes.append(f'box {n} {c} 0.02 0.01 0.02  at {-width / 2 + 0.01:g} 0 0')
        if depth:
            self.shapes.append(f'box {n} {c} 0.02 0.01 0.02  at 0 0 {depth / 2 - 0.01:g}')
            self.shapes.append(f'box {n} {c} 0.02 0.01 0.02  at 0 0 {-depth / 2 + 0.01:g}')

    def text(self):
        out = [f'# {self.comment} (written by make_catalogue.py)']
        out += list(self.mats.values())
        out.append('')
        out += [s for _, s in self.nodes]
        out.append('')
        out += self.shapes
        if self.keys:
            out.append('')
            out += self.keys
        out.append('')
        out += self.descriptors
        return '\n'.join(out) + '\n'


def fmt(v):
    return ' '.join(f'{x:g}' for x in v)


MODELS = []
SWATCHES = {}  # material key: (palette colour, alpha)


def model(prefix, stem, comment, folder):
    mdl = Model(f'{prefix}_{stem}', comment)
    mdl.descriptors.append(f'descriptor {folder}/{stem}.mod')
    MODELS.append(mdl)
    return mdl


# ----------------------------------------------------------------------------------------------
# Map objects. A one-tile object is modelled centred on a 4 x 4 tile.


def tree(m, x=0.0, z=0.0, s=1.0, kind='round', pot=True, leaf='leaf'):
    if pot:
        m.cyl('warm', 0.55 * s, 0.6 * s, (x, 0, z), 10)
    m.cyl('brown', 0.12 * s, 1.6 * s, (x, 0.5 * s, z), 6)
    if kind == 'round':
        m.cyl(leaf, 0.9 * s, 1.4 * s, (x, 1.7 * s, z), 10)
        m.cyl(leaf, 0.6 * s, 0.5 * s, (x, 3.1 * s, z), 10)
    elif kind == 'cone':
        for i, r in enumerate((1.0, 0.75, 0.5, 0.25)):
            m.cyl('darkleaf', r * s, 0.6 * s, (x, (1.5 + i * 0.55) * s, z), 8)
    elif kind == 'palm':
        m.cyl('brown', 0.14 * s, 1.6 * s, (x, 2.0 * s, z), 6)
        for a in range(0, 360, 60):
            dx, dz = math.cos(math.radians(a)), math.sin(math.radians(a))
            m.box(leaf, 0.5 * s, 0.08 * s, 0.5 * s, (x + dx * 0.6 * s, 3.5 * s, z + dz * 0.6 * s))
            m.box(leaf, 0.4 * s, 0.08 * s, 0.4 * s, (x + dx * 1.1 * s, 3.3 * s, z + dz * 1.1 * s))
    elif kind == 'birch':
        m.cyl('offwhite', 0.12 * s, 2.2 * s, (x, 0.5 * s, z), 6)
        m.cyl(leaf, 0.7 * s, 1.0 * s, (x, 2.0 * s, z), 10)
        m.cyl(leaf, 0.5 * s, 0.8 * s, (x, 2.9 * s, z), 10)


def bench(m, wood='wood', frame='charcoal', back=True, length=3.2):
    # Long benches run along z (their footprint is one tile by three).
    n = m.node('seat', turn=(0, 90, 0)) if length > 4 else None
    m.box(wood, length, 0.12, 0.9, (0, 0.8, 0), node=n)
    for x in (-length / 2 + 0.3, 0.0, length / 2 - 0.3) if length > 4 else (-length / 2 + 0.3, length / 2 - 0.3):
        m.box(frame, 0.12, 0.8, 0.8, (x, 0, 0), node=n)
    if back:
        m.box(wood, length, 0.6, 0.1, (0, 1.0, -0.45), node=n)
        for x in (-length / 2 + 0.3, length / 2 - 0.3):
            m.box(frame, 0.1, 0.9, 0.1, (x, 0.8, -0.45), node=n)


def fountain_water(m, r, h, y):
    m.node('water', at=(0, y, 0))
    m.cyl('water', r, h, (0, 0, 0), 12, node='water', alpha=0.8)
    m.key('water', 2, 0.8, at=(0, y, 0))
    m.key('water', 2, 0.8, at=(0, y + 0.35, 0))


def obj_banner(m, cloth, stripe):
    m.cyl('steel', 0.08, 3.6, (0, 0, 0), 8)
    m.cyl('steel', 0.4, 0.1, (0, 0, 0), 10)
    m.box('steel', 1.6, 0.08, 0.08, (0.8, 3.5, 0))
    m.box(cloth, 1.4, 1.6, 0.04, (0.8, 1.9, 0))
    m.box(stripe, 1.4, 0.3, 0.06, (0.8, 2.5, 0))


def obj_column(m, shape):
    if shape == 'round':
        m.cyl('stone', 0.7, 0.3, seg=16)
        m.cyl('offwhite', 0.55, 3.4, (0, 0.3, 0), 16)
        m.cyl('stone', 0.7, 0.3, (0, 3.7, 0), 16)
    elif shape == 'square':
        m.box('stone', 1.4, 0.3, 1.4)
        m.box('offwhite', 1.1, 3.4, 1.1, (0, 0.3, 0))
        m.box('stone', 1.4, 0.3, 1.4, (0, 3.7, 0))
    else:
        m.cyl('warm', 0.75, 0.4, seg=8)
        m.cyl('stone', 0.6, 3.2, (0, 0.4, 0), 8)
        for a in range(0, 360, 45):
            m.box('offwhite', 0.12, 3.2, 0.12, (0.6 * math.cos(math.radians(a)), 0.4, 0.6 * math.sin(math.radians(a))))
        m.cyl('warm', 0.75, 0.4, (0, 3.6, 0), 8)


def obj_pumpkins(m):
    m.box('wood', 2.0, 0.5, 1.4)
    for x, z, r in ((-0.5, 0, 0.5), (0.5, 0.1, 0.45), (0, 0, 0.35)):
        y = 0.5 if r != 0.35 else 1.2
        m.cyl('orange', r, r * 1.3, (x, y, z), 10)
        m.cyl('darkleaf', 0.06, 0.2, (x, y + r * 1.3, z), 5)


def obj_leaves(m):
    for i, (x, z) in enumerate(((-0.8, 0), (0.6, 0.4), (0.1, -0.6), (0.9, -0.5), (-0.4, 0.7))):
        m.cyl(('orange', 'red', 'amber', 'brown', 'orange')[i], 0.7, 0.3 + 0.1 * i, (x, 0, z), 8)
    m.box('wood', 0.08, 2.0, 0.08, (1.3, 0, 0.9))
    m.box('wood', 0.5, 0.08, 0.08, (1.2, 2.0, 0.9))


def obj_basket(m):
    m.cyl('wood', 1.0, 0.8, seg=12)
    m.cyl('brown', 1.05, 0.1, (0, 0.8, 0), 12)
    for x, z, c in ((-0.4, 0, 'red'), (0.4, 0.1, 'amber'), (0, -0.4, 'orange'), (0, 0.4, 'green')):
        m.cyl(c, 0.3, 0.4, (x, 0.8, z), 8)


def obj_flowerbed(m, petal):
    m.box('warm', 3.2, 0.5, 2.0)
    m.box('brown', 3.0, 0.1, 1.8, (0, 0.5, 0))
    for i in range(5):
        for j in range(3):
            x, z = -1.2 + i * 0.6, -0.6 + j * 0.6
            m.cyl('leaf', 0.05, 0.4, (x, 0.6, z), 4)
            m.cyl(petal if (i + j) % 2 == 0 else 'amber', 0.2, 0.15, (x, 1.0, z), 6)


def obj_pot(m, petal):
    m.cyl('coral', 0.6, 0.8, seg=12)
    m.cyl('brown', 0.55, 0.05, (0, 0.8, 0), 12)
    for a in range(0, 360, 72):
        x, z = 0.3 * math.cos(math.radians(a)), 0.3 * math.sin(math.radians(a))
        m.cyl('leaf', 0.04, 0.6, (x, 0.8, z), 4)
        m.cyl(petal, 0.18, 0.15, (x, 1.4, z), 6)


def obj_kiosk(m, accent, counter_goods):
    m.box('offwhite', 2.8, 1.2, 2.0)
    m.box(accent, 2.9, 0.15, 2.1, (0, 1.2, 0))
    for x in (-1.3, 1.3):
        for z in (-0.9, 0.9):
            m.box('steel', 0.1, 1.4, 0.1, (x, 1.35, z))
    m.box(accent, 3.2, 0.3, 2.4, (0, 2.75, 0))
    m.box('offwhite', 2.0, 0.4, 0.05, (0, 2.7, 1.21))
    for i in range(counter_goods):
        m.box(('amber', 'coral', 'teal', 'plum')[i % 4], 0.3, 0.3, 0.3, (-0.9 + i * 0.6, 1.35, 0.5))


def obj_rocking_horse(m):
    m.node('horse', at=(0, 0.3, 0))
    m.extrude('wood', 0.5, [(-1.2, 0), (0, -0.25), (1.2, 0), (1.2, 0.1), (-1.2, 0.1)], (0, -0.1, 0), node='horse')
    m.box('coral', 1.6, 0.6, 0.5, (0, 0.5, 0), node='horse')
    m.box('coral', 0.4, 0.9, 0.4, (0.7, 0.9, 0), node='horse')
    m.box('coral', 0.7, 0.35, 0.35, (1.0, 1.6, 0), node='horse')
    m.box('charcoal', 0.2, 0.6, 0.1, (0.55, 1.3, 0), node='horse')
    for x in (-0.6, 0.6):
        m.box('coral', 0.15, 0.4, 0.45, (x, 0.1, 0), node='horse')
    m.box('amber', 0.5, 0.12, 0.55, (-0.1, 1.1, 0), node='horse')
    m.box('sky', 3.0, 0.2, 1.6)
    m.key('horse', 2, 0.7, turn=(0, 0, 8))
    m.key('horse', 2, 0.7, turn=(0, 0, -8))


def obj_carousel(m):
    m.cyl('stone', 3.6, 0.3, seg=24)
    m.node('spin', at=(0, 0.3, 0))
    m.cyl('amber', 3.2, 0.15, seg=20, node='spin')
    m.cyl('steel', 0.2, 3.2, seg=8, node='spin')
    for a in range(0, 360, 60):
        x, z = 2.4 * math.cos(math.radians(a)), 2.4 * math.sin(math.radians(a))
        m.cyl('steel', 0.06, 2.8, (x, 0.1, z), 6, node='spin')
        m.box(('coral', 'sky', 'offwhite')[a // 60 % 3], 0.5, 0.5, 1.1, (x, 0.9, z), node='spin')
    m.cyl('coral', 3.5, 0.4, (0, 3.0, 0), 20, node='spin')
    m.cyl('offwhite', 2.0, 0.5, (0, 3.4, 0), 16, node='spin')
    m.cyl('coral', 0.6, 0.6, (0, 3.9, 0), 12, node='spin')
    m.key('spin', 2, 2.0, at=(0, 0.3, 0), turn=(0, 0, 0))
    m.key('spin', 2, 2.0, at=(0, 0.3, 0), turn=(0, 120, 0))
    m.key('spin', 2, 2.0, at=(0, 0.3, 0), turn=(0, 240, 0))


def obj_train_ride(m):
    # A 1 x 3 ride: a little engine and two cars on a track along z.
    m.box('slate', 3.0, 0.1, 11.6)
    for z in range(-5, 6):
        m.box('wood', 2.2, 0.12, 0.3, (0, 0.1, z))
    m.node('train', at=(0, 0.2, 0))
    m.box('coral', 1.6, 1.0, 2.4, (0, 0.3, 2.5), node='train')
    m.cyl('charcoal', 0.3, 0.9, (0, 1.3, 3.3), 8, node='train')
    m.box('sky', 1.6, 0.9, 1.0, (0, 1.3, 1.7), node='train')
    for z in (-0.2, -2.8):
        m.box(('amber', 'teal')[int(z < -1)], 1.6, 0.7, 2.0, (0, 0.3, z), node='train')
    for z in (3.3, 1.7, 0.4, -0.8, -2.0, -3.6):
        for x in (-0.85, 0.85):
            m.cyl('charcoal', 0.3, 0.1, (x, 0.0, z), 8, node='train')
    m.key('train', 2, 1.5, at=(0, 0.2, -0.8))
    m.key('train', 2, 1.5, at=(0, 0.2, 0.8))


def obj_lamp(m, style):
    if style == 'globe':
        m.cyl('charcoal', 0.4, 0.2, seg=10)
        m.cyl('charcoal', 0.08, 3.0, (0, 0.2, 0), 6)
        m.cyl('offwhite', 0.35, 0.6, (0, 3.2, 0), 12)
        m.cyl('amber', 0.2, 0.1, (0, 3.8, 0), 8)
    elif style == 'twin':
        m.cyl('slate', 0.4, 0.2, seg=10)
        m.cyl('slate', 0.08, 3.2, (0, 0.2, 0), 6)
        m.box('slate', 1.6, 0.1, 0.1, (0, 3.3, 0))
        for x in (-0.8, 0.8):
            m.cyl('amber', 0.25, 0.4, (x, 2.9, 0), 10)
    else:
        m.box('charcoal', 0.6, 0.3, 0.6)
        m.box('charcoal', 0.14, 2.4, 0.14, (0, 0.3, 0))
        m.box('glass', 0.6, 0.8, 0.6, (0, 2.7, 0))
        m.box('charcoal', 0.8, 0.15, 0.8, (0, 3.5, 0))
        m.box('amber', 0.25, 0.4, 0.25, (0, 2.9, 0))


def obj_map(m, style):
    if style == 'board':
        for x in (-1.0, 1.0):
            m.box('slate', 0.15, 2.6, 0.15, (x, 0, 0))
        m.box('slate', 2.4, 1.6, 0.2, (0, 1.0, 0))
        m.box('offwhite', 2.1, 1.3, 0.05, (0, 1.15, 0.11))
        for i, c in enumerate(('coral', 'teal', 'amber', 'green')):
            m.box(c, 0.4, 0.3, 0.06, (-0.7 + i * 0.47, 1.5, 0.12))
    elif style == 'plan':
        m.cyl('slate', 0.3, 1.0, seg=8)
        m.node('top', at=(0, 1.0, 0), turn=(-30, 0, 0))
        m.box('slate', 1.4, 0.1, 1.0, node='top')
        m.box('sky', 1.2, 0.04, 0.8, (0, 0.1, 0), node='top')
        m.box('green', 0.3, 0.05, 0.2, (0.2, 0.12, 0.1), node='top')
    else:
        m.box('charcoal', 0.9, 2.4, 0.5)
        m.box('sky', 0.7, 1.1, 0.04, (0, 1.1, 0.26))
        m.box('green', 0.9, 0.2, 0.52, (0, 2.4, 0))


def obj_camera(m, style):
    if style == 'dome':
        m.cyl('steel', 0.1, 3.4, seg=6)
        m.box('steel', 0.8, 0.1, 0.8, (0, 3.4, 0))
        m.cyl('charcoal', 0.35, 0.35, (0, 3.05, 0), 12)
    elif style == 'wall':
        m.box('warm', 0.5, 3.6, 0.5)
        m.node('cam', at=(0, 3.2, 0.3), turn=(15, 0, 0))
        m.box('offwhite', 0.35, 0.35, 0.8, (0, 0, 0.3), node='cam')
        m.box('charcoal', 0.25, 0.25, 0.1, (0, 0.05, 0.75), node='cam')
        m.key('cam', 2, 2.0, at=(0, 3.2, 0.3), turn=(15, -30, 0))
        m.key('cam', 2, 2.0, at=(0, 3.2, 0.3), turn=(15, 30, 0))
    else:
        m.cyl('slate', 0.3, 0.2, seg=8)
        m.cyl('slate', 0.08, 2.8, (0, 0.2, 0), 6)
        for x in (-0.35, 0.35):
            m.box('offwhite', 0.3, 0.3, 0.7, (x, 2.9, 0.2))
            m.box('charcoal', 0.2, 0.2, 0.1, (x, 2.95, 0.55))


def obj_sculpture(m, style):
    if style == 'ring':
        m.box('slate', 1.6, 0.5, 1.6)
        m.node('ring', at=(0, 2.2, 0))
        for a in range(0, 360, 30):
            x, y = 1.2 * math.cos(math.radians(a)), 1.2 * math.sin(math.radians(a))
            m.box('teal', 0.35, 0.35, 0.3, (x, y, 0), node='ring')
        m.key('ring', 2, 3.0, at=(0, 2.2, 0), turn=(0, 0, 0))
        m.key('ring', 2, 3.0, at=(0, 2.2, 0), turn=(0, 120, 0))
        m.key('ring', 2, 3.0, at=(0, 2.2, 0), turn=(0, 240, 0))
    elif style == 'figure':
        m.box('warm', 1.4, 0.8, 1.4)
        m.cyl('stone', 0.35, 1.4, (0, 0.8, 0), 10)
        m.cyl('stone', 0.28, 0.5, (0, 2.3, 0), 10)
        m.box('stone', 1.2, 0.25, 0.25, (0, 1.8, 0))
    else:
        m.box('slate', 1.8, 0.3, 1.8)
        for i, c in enumerate(('coral', 'amber', 'teal', 'plum')):
            s = 1.2 - i * 0.22
            m.box(c, s, s, s, (0.1 * (i % 2), 0.3 + sum(1.2 - k * 0.22 for k in range(i)), 0))


def obj_shrub(m, style):
    if style == 'round':
        m.cyl('warm', 0.8, 0.6, seg=12)
        m.cyl('leaf', 0.9, 0.9, (0, 0.6, 0), 12)
        m.cyl('leaf', 0.6, 0.4, (0, 1.5, 0), 12)
    elif style == 'hedge':
        m.box('warm', 3.4, 0.5, 1.2)
        m.box('darkleaf', 3.2, 1.0, 1.0, (0, 0.5, 0))
    else:
        m.box('warm', 1.0, 0.7, 1.0)
        for i, r in enumerate((0.6, 0.45, 0.3)):
            m.cyl('darkleaf', r, 0.55, (0, 0.7 + i * 0.55, 0), 8)


def obj_sign(m, style):
    if style == 'exit':
        m.box('charcoal', 0.1, 3.0, 0.1, (0, 0, 0))
        m.box('green', 1.6, 0.6, 0.2, (0, 3.0, 0))
        m.extrude('offwhite', 0.24, [(-0.5, -0.15), (0.2, -0.15), (0.2, -0.25), (0.55, 0), (0.2, 0.25), (0.2, 0.15), (-0.5, 0.15)][:5] and [(-0.5, -0.12), (0.25, -0.12), (0.25, 0.12), (-0.5, 0.12)], (0, 3.3, 0))
        m.extrude('offwhite', 0.24, [(0.25, -0.25), (0.6, 0), (0.25, 0.25)], (0, 3.3, 0))
    elif style == 'direction':
        m.cyl('slate', 0.08, 3.0, seg=6)
        for i, (c, d) in enumerate((('coral', 1), ('teal', -1), ('amber', 1))):
            m.extrude(c, 0.12, [(0, -0.2), (1.2, -0.2), (1.5, 0), (1.2, 0.2), (0, 0.2)][:] if d > 0 else [(-1.2, -0.2), (0, -0.2), (0, 0.2), (-1.2, 0.2), (-1.5, 0)], (0, 1.8 + i * 0.5, 0))
    else:
        for x in (-1.3, 1.3):
            m.box('warm', 0.2, 1.8, 0.2, (x, 0, 0))
        m.box('green', 3.0, 1.0, 0.15, (0, 1.4, 0))
        m.box('offwhite', 2.6, 0.15, 0.17, (0, 1.8, 0))
        m.box('offwhite', 1.8, 0.15, 0.17, (0, 1.5, 0))


def obj_egg_basket(m):
    m.cyl('wood', 1.1, 0.6, seg=12)
    for x, z, c in ((-0.4, 0, 'pink'), (0.4, 0, 'sky'), (0, 0.4, 'amber'), (0, -0.4, 'green'), (0, 0, 'plum')):
        m.cyl(c, 0.28, 0.55, (x, 0.6, z), 10)
    m.box('brown', 0.1, 1.2, 0.1, (-1.0, 0.5, 0))
    m.box('brown', 0.1, 1.2, 0.1, (1.0, 0.5, 0))
    m.box('brown', 2.1, 0.1, 0.1, (0, 1.7, 0))


def obj_blossom(m):
    tree(m, s=1.0, leaf='pink')


def obj_bunny(m):
    m.box('leaf', 2.4, 0.2, 2.0)
    m.cyl('offwhite', 0.7, 1.0, (0, 0.2, 0), 12)
    m.cyl('offwhite', 0.45, 0.7, (0, 1.2, 0.1), 10)
    for x in (-0.2, 0.2):
        m.box('offwhite', 0.15, 0.8, 0.12, (x, 1.9, 0.1))
        m.box('pink', 0.07, 0.6, 0.13, (x, 2.0, 0.11))
    m.cyl('pink', 0.08, 0.08, (0, 1.55, 0.55), 6)


def obj_umbrella(m):
    m.box('sand', 3.0, 0.1, 3.0)
    m.cyl('offwhite', 0.06, 2.8, (0, 0.1, 0), 6)
    m.cyl('coral', 1.6, 0.25, (0, 2.7, 0), 12)
    m.cyl('offwhite', 1.0, 0.3, (0, 2.8, 0), 12)
    m.box('sky', 1.4, 0.15, 0.6, (0.6, 0.1, 0.8))


def obj_sandcastle(m):
    m.box('sand', 3.0, 0.15, 3.0)
    m.box('sand', 1.8, 0.8, 1.8, (0, 0.15, 0))
    for x in (-0.9, 0.9):
        for z in (-0.9, 0.9):
            m.cyl('sand', 0.35, 1.4, (x, 0.15, z), 8)
            m.cyl('amber', 0.4, 0.1, (x, 1.55, z), 8)
    m.box('coral', 0.5, 0.3, 0.03, (0.25, 2.1, 0))
    m.box('charcoal', 0.04, 1.1, 0.04, (0, 1.0, 0))


def obj_surfboards(m):
    m.box('wood', 3.0, 0.3, 0.8)
    for i, c in enumerate(('teal', 'coral', 'amber')):
        m.node(f'b{i}', at=(-1.0 + i, 0.3, 0), turn=(-10, 0, 0))
        m.extrude(c, 0.1, [(-0.25, 0), (0.25, 0), (0.3, 1.4), (0.15, 2.6), (0, 2.8), (-0.15, 2.6), (-0.3, 1.4)], node=f'b{i}')


def obj_table(m, style):
    if style == 'cafe':
        m.cyl('charcoal', 0.4, 0.05, seg=10)
        m.cyl('charcoal', 0.06, 1.0, (0, 0.05, 0), 6)
        m.cyl('offwhite', 0.7, 0.06, (0, 1.05, 0), 14)
        for x in (-1.3, 1.3):
            m.box('teal', 0.6, 0.08, 0.6, (x, 0.65, 0))
            m.box('charcoal', 0.06, 0.65, 0.06, (x, 0, 0))
            m.box('teal', 0.08, 0.6, 0.6, (x + (0.3 if x > 0 else -0.3), 0.7, 0))
    elif style == 'picnic':
        m.box('wood', 2.6, 0.1, 1.2, (0, 1.0, 0))
        for z in (-1.0, 1.0):
            m.box('wood', 2.6, 0.08, 0.4, (0, 0.6, z))
        for x in (-1.0, 1.0):
            m.box('brown', 0.1, 1.0, 2.4, (x, 0, 0))
    else:
        m.cyl('slate', 0.5, 0.05, seg=10)
        m.cyl('offwhite', 0.06, 2.8, (0, 0.05, 0), 6)
        m.cyl('stone', 0.9, 0.06, (0, 1.05, 0), 14)
        m.cyl('amber', 1.7, 0.25, (0, 2.6, 0), 12)
        m.cyl('offwhite', 1.0, 0.25, (0, 2.7, 0), 12)


def obj_phone(m, style):
    if style == 'booth':
        m.box('coral', 1.6, 3.2, 1.6)
        m.box('glass', 1.3, 2.2, 0.05, (0, 0.6, 0.81), alpha=0.6)
        m.box('offwhite', 1.2, 0.3, 0.05, (0, 2.8, 0.82))
        m.box('coral', 1.7, 0.2, 1.7, (0, 3.2, 0))
    elif style == 'wall':
        m.box('slate', 1.0, 3.0, 0.3, (0, 0, -0.2))
        m.box('steel', 0.6, 0.8, 0.25, (0, 1.4, 0.05))
        m.box('charcoal', 0.15, 0.5, 0.12, (-0.2, 1.5, 0.2))
        m.box('sky', 0.8, 0.4, 0.5, (0, 2.3, 0.1))
    else:
        m.box('slate', 2.2, 0.1, 0.8)
        for x in (-0.6, 0.6):
            m.box('teal', 0.9, 2.2, 0.6, (x, 0.1, 0))
            m.box('charcoal', 0.5, 0.5, 0.05, (x, 1.3, 0.31))
            m.box('glass', 1.0, 0.3, 0.7, (x, 2.3, 0))


def obj_bin(m, style):
    if style == 'bin':
        m.cyl('green', 0.5, 1.2, seg=12)
        m.cyl('slate', 0.55, 0.15, (0, 1.2, 0), 12)
    elif style == 'recycle':
        m.box('slate', 2.4, 0.1, 0.9)
        for i, c in enumerate(('sky', 'amber', 'green')):
            m.box(c, 0.7, 1.2, 0.8, (-0.8 + i * 0.8, 0.1, 0))
            m.box('charcoal', 0.4, 0.05, 0.2, (-0.8 + i * 0.8, 1.3, 0.2))
    else:
        m.cyl('steel', 0.45, 1.1, seg=12)
        m.cyl('charcoal', 0.5, 0.1, (0, 1.1, 0), 12)
        m.cyl('steel', 0.3, 0.15, (0, 1.2, 0), 12)


def obj_snowman(m):
    m.box('snow', 2.6, 0.15, 2.6)
    m.cyl('snow', 0.9, 1.0, (0, 0.15, 0), 12)
    m.cyl('snow', 0.65, 0.8, (0, 1.15, 0), 12)
    m.cyl('snow', 0.45, 0.6, (0, 1.95, 0), 12)
    m.cyl('charcoal', 0.4, 0.08, (0, 2.55, 0), 10)
    m.cyl('charcoal', 0.28, 0.5, (0, 2.63, 0), 10)
    m.box('orange', 0.1, 0.1, 0.4, (0, 2.2, 0.55))
    m.box('coral', 1.4, 0.2, 0.2, (0, 1.85, 0.45))


def obj_holiday_tree(m):
    m.box('coral', 1.2, 0.5, 1.2)
    m.cyl('brown', 0.15, 0.6, (0, 0.5, 0), 6)
    for i, r in enumerate((1.3, 1.0, 0.7, 0.4)):
        m.cyl('darkleaf', r, 0.7, (0, 0.9 + i * 0.65, 0), 10)
        m.cyl(('amber', 'coral', 'sky', 'amber')[i], 0.1, 0.1, (r * 0.8, 1.1 + i * 0.65, 0), 6)
    m.cyl('amber', 0.18, 0.3, (0, 3.5, 0), 6)


def obj_gifts(m):
    for x, z, s, c, rb in ((-0.6, 0, 1.0, 'coral', 'amber'), (0.6, 0.2, 0.8, 'teal', 'offwhite'), (0, -0.3, 0.6, 'plum', 'amber'), (0.1, 0.1, 0.5, 'amber', 'coral')):
        y = 0 if s > 0.55 else 1.0
        m.box(c, s, s, s, (x, y, z))
        m.box(rb, s + 0.02, s + 0.02, 0.1, (x, y - 0.01, z))
        m.box(rb, 0.1, s + 0.02, s + 0.02, (x, y - 0.01, z))


def obj_litter(m):
    m.box('offwhite', 0.5, 0.04, 0.4, (-0.4, 0, 0.2))
    m.box('coral', 0.3, 0.05, 0.5, (0.5, 0, -0.3))
    m.cyl('amber', 0.12, 0.35, (0.1, 0, 0.5), 8)
    m.box('sky', 0.4, 0.03, 0.3, (-0.2, 0, -0.6))


def obj_spill(m):
    m.cyl('brown', 0.8, 0.02, seg=14, alpha=0.8)
    m.cyl('brown', 0.4, 0.02, (0.8, 0, 0.4), 10, alpha=0.8)
    m.cyl('offwhite', 0.15, 0.5, (0.9, 0, -0.6), 8)


def obj_prints(m):
    for i in range(5):
        m.box('brown', 0.25, 0.02, 0.45, (-0.3 + 0.6 * (i % 2), 0, -1.6 + i * 0.7), alpha=0.8)


def obj_rail(m):
    # A railing along the tile's -z edge, for open floor edges.
    for x in (-1.9, 0, 1.9):
        m.box('steel', 0.12, 1.1, 0.12, (x, 0, -1.9))
    m.box('glass', 3.9, 0.9, 0.05, (0, 0.1, -1.9), alpha=0.5)
    m.box('steel', 4.0, 0.1, 0.15, (0, 1.1, -1.9))
    m.box('stone', 4.0, 0.02, 4.0)


def obj_marker(m):
    m.node('arrow', at=(0, 1.2, 0))
    m.extrude('green', 0.3, [(-0.3, 0.9), (-0.3, 0.4), (-0.7, 0.4), (0, -0.4), (0.7, 0.4), (0.3, 0.4), (0.3, 0.9)][2:5] + [], node='arrow')
    m.box('green', 0.5, 0.9, 0.3, (0, 0.4, 0), node='arrow')
    m.cyl('green', 0.9, 0.02, seg=16, alpha=0.6)
    m.key('arrow', 2, 0.6, at=(0, 1.2, 0), turn=(0, 0, 0))
    m.key('arrow', 2, 0.6, at=(0, 1.6, 0), turn=(0, 90, 0))
    m.key('arrow', 2, 0.6, at=(0, 1.2, 0), turn=(0, 180, 0))
    m.key('arrow', 2, 0.6, at=(0, 1.6, 0), turn=(0, 270, 0))


def obj_fountain(m, size):
    if size == 1:
        m.cyl('stone', 1.6, 0.6, seg=16)
        m.cyl('water', 1.4, 0.05, (0, 0.55, 0), 16, alpha=0.8)
        m.cyl('offwhite', 0.25, 1.2, (0, 0.6, 0), 8)
        fountain_water(m, 0.18, 0.6, 1.6)
    elif size == 2:
        m.cyl('stone', 3.6, 0.7, seg=20)
        m.cyl('water', 3.3, 0.05, (0, 0.65, 0), 20, alpha=0.8)
        m.cyl('offwhite', 0.5, 1.6, (0, 0.7, 0), 10)
        m.cyl('stone', 1.6, 0.3, (0, 2.3, 0), 14)
        m.cyl('offwhite', 0.2, 0.8, (0, 2.6, 0), 8)
        fountain_water(m, 0.25, 0.7, 3.2)
    else:
        m.cyl('stone', 5.6, 0.8, seg=24)
        m.cyl('water', 5.2, 0.05, (0, 0.75, 0), 24, alpha=0.8)
        m.cyl('offwhite', 0.8, 2.0, (0, 0.8, 0), 12)
        m.cyl('stone', 2.6, 0.4, (0, 2.8, 0), 16)
        m.cyl('offwhite', 0.4, 1.0, (0, 3.2, 0), 10)
        m.cyl('stone', 1.2, 0.3, (0, 4.2, 0), 12)
        for a in range(0, 360, 45):
            m.cyl('teal', 0.3, 0.9, (4.3 * math.cos(math.radians(a)), 0.8, 4.3 * math.sin(math.radians(a))), 8)
        fountain_water(m, 0.3, 0.8, 4.5)


MAPOBJ_CATS = [
    ('BANNER', 1, [('Green Banner', lambda m: obj_banner(m, 'green', 'offwhite'), 3, 150, [5]),
                   ('Coral Banner', lambda m: obj_banner(m, 'coral', 'amber'), 3, 150, [5]),
                   ('Sale Banner', lambda m: obj_banner(m, 'amber', 'coral'), 4, 200, [5])]),
    ('BENCH', 4, [('Park Bench', lambda m: bench(m), 2, 120, [16]),
                  ('Steel Bench', lambda m: bench(m, 'steel', 'slate'), 2, 140, [16]),
                  ('Backless Bench', lambda m: bench(m, 'wood', 'slate', back=False), 1, 90, [16]),
                  ('Long Bench', lambda m: bench(m, 'wood', 'charcoal', length=11.0), 4, 300, [32])]),
    ('COLUMN', 2, [('Round Column', lambda m: obj_column(m, 'round'), 2, 400, [16]),
                   ('Square Column', lambda m: obj_column(m, 'square'), 2, 350, [16]),
                   ('Fluted Column', lambda m: obj_column(m, 'fluted'), 3, 600, [16])]),
    ('FALL_DECO', 6, [('Pumpkin Stack', obj_pumpkins, 5, 250, [16]),
                      ('Leaf Pile', obj_leaves, 3, 150, [16]),
                      ('Harvest Basket', obj_basket, 4, 200, [16])]),
    ('FLOWER', 3, [('Flower Bed', lambda m: obj_flowerbed(m, 'coral'), 4, 300, [16]),
                   ('Flower Pot', lambda m: obj_pot(m, 'plum'), 2, 80, [5, 6, 9, 10]),
                   ('Tulip Planter', lambda m: obj_flowerbed(m, 'pink'), 5, 350, [16])]),
    ('FOUNTAIN', 1, [('Wishing Fountain', lambda m: obj_fountain(m, 1), 8, 1500, [16]),
                     ('Tiered Fountain', lambda m: obj_fountain(m, 2), 15, 4000, [128]),
                     ('Grand Fountain', lambda m: obj_fountain(m, 3), 25, 9000, [64])]),
    ('KIOSK', 4, [('Information Kiosk', lambda m: obj_kiosk(m, 'teal', 0), 6, 1200, [16]),
                  ('Snack Kiosk', lambda m: obj_kiosk(m, 'coral', 4), 5, 1500, [16]),
                  ('Key Kiosk', lambda m: obj_kiosk(m, 'amber', 2), 3, 900, [16])]),
    ('KID_RIDE', 7, [('Rocking Horse', obj_rocking_horse, 4, 800, [16]),
                     ('Carousel', obj_carousel, 12, 5000, [128]),
                     ('Mini Train', obj_train_ride, 9, 3500, [32])]),
    ('LAMP', 4, [('Globe Lamp', lambda m: obj_lamp(m, 'globe'), 2, 200, [5, 6, 9, 10]),
                 ('Twin Lamp', lambda m: obj_lamp(m, 'twin'), 3, 300, [5, 6, 9, 10]),
                 ('Lantern Post', lambda m: obj_lamp(m, 'lantern'), 2, 250, [5, 6, 9, 10])]),
    ('MAP', 4, [('Mall Directory', lambda m: obj_map(m, 'board'), 4, 500, [16]),
                ('Floor Plan Stand', lambda m: obj_map(m, 'plan'), 3, 350, [5, 6, 9, 10]),
                ('Touch Map', lambda m: obj_map(m, 'touch'), 5, 900, [5, 6, 9, 10])]),
    ('CAMERA', 5, [('Dome Camera', lambda m: obj_camera(m, 'dome'), 0, 600, [5]),
                   ('Pan Camera', lambda m: obj_camera(m, 'wall'), 0, 800, [5]),
                   ('Twin Camera', lambda m: obj_camera(m, 'pole'), 0, 1100, [5])]),
    ('SCULPTURE', 1, [('Ring Sculpture', lambda m: obj_sculpture(m, 'ring'), 10, 3000, [16]),
                      ('Stone Figure', lambda m: obj_sculpture(m, 'figure'), 8, 2500, [16]),
                      ('Cube Stack', lambda m: obj_sculpture(m, 'cubes'), 7, 2000, [16])]),
    ('SHRUB', 3, [('Round Shrub', lambda m: obj_shrub(m, 'round'), 2, 100, [5, 6, 9, 10]),
                  ('Box Hedge', lambda m: obj_shrub(m, 'hedge'), 3, 180, [16]),
                  ('Topiary Cone', lambda m: obj_shrub(m, 'cone'), 4, 250, [5, 6, 9, 10])]),
    ('SIGN', 1, [('Exit Sign', lambda m: obj_sign(m, 'exit'), 1, 100, [5]),
                 ('Direction Sign', lambda m: obj_sign(m, 'direction'), 2, 150, [5]),
                 ('Welcome Sign', lambda m: obj_sign(m, 'welcome'), 4, 400, [16])]),
    ('SPRING_DECO', 6, [('Egg Basket', obj_egg_basket, 4, 200, [16]),
                        ('Blossom Tree', obj_blossom, 6, 450, [16]),
                        ('Spring Bunny', obj_bunny, 5, 300, [16])]),
    ('SUMMER_DECO', 6, [('Beach Umbrella', obj_umbrella, 4, 250, [16]),
                        ('Sandcastle', obj_sandcastle, 5, 300, [16]),
                        ('Surfboard Rack', obj_surfboards, 4, 280, [16])]),
    ('TABLE', 4, [('Cafe Table', lambda m: obj_table(m, 'cafe'), 3, 220, [16]),
                  ('Picnic Table', lambda m: obj_table(m, 'picnic'), 3, 260, [16]),
                  ('Parasol Table', lambda m: obj_table(m, 'parasol'), 4, 320, [16])]),
    ('TELEPHONE', 4, [('Phone Booth', lambda m: obj_phone(m, 'booth'), 2, 400, [16]),
                      ('Wall Phone', lambda m: obj_phone(m, 'wall'), 1, 200, [5, 6]),
                      ('Twin Phones', lambda m: obj_phone(m, 'pair'), 2, 450, [16])]),
    ('TRASH_CAN', 4, [('Litter Bin', lambda m: obj_bin(m, 'bin'), 1, 60, [5]),
                      ('Recycling Bins', lambda m: obj_bin(m, 'recycle'), 2, 180, [5, 6, 9]),
                      ('Steel Bin', lambda m: obj_bin(m, 'steel'), 1, 90, [5])]),
    ('TREE', 3, [('Ficus', lambda m: tree(m, kind='round'), 5, 400, [16]),
                 ('Potted Palm', lambda m: tree(m, kind='palm'), 6, 500, [16]),
                 ('Birch', lambda m: tree(m, kind='birch'), 5, 450, [16])]),
    ('WINTER_DECO', 6, [('Snowman', obj_snowman, 5, 250, [16]),
                        ('Holiday Tree', obj_holiday_tree, 8, 600, [16]),
                        ('Gift Pile', obj_gifts, 4, 220, [16])]),
]

DIRT = [('Litter', obj_litter, 'DIRT', -2, 0, [16]), ('Spilled Drink', obj_spill, 'DIRT', -3, 0, [16]),
        ('Muddy Prints', obj_prints, 'DIRT', -1, 0, [16])]
SCENERY = [('Oak Tree', lambda m: tree(m, s=1.3, kind='round', pot=False), 'TREE'),
           ('Pine Tree', lambda m: tree(m, s=1.4, kind='cone', pot=False), 'TREE'),
           ('Street Lamp', lambda m: obj_lamp(m, 'twin'), 'LAMP')]


def footprint_size(codes):
    if 64 in codes:
        return 3, 3
    if 128 in codes:
        return 2, 2
    if 32 in codes:
        return 1, 3
    return 1, 1


def slug(name):
    return ''.join(c for c in name.lower() if c.isalnum())


def build_mapobjects():
    rows = []

    def add(oid, name, typ, cat, appeal, cost, codes, fn):
        stem = slug(name)
        m = model('mo', stem, f'Map object "{name}"', 'mapobjects')
        sx, sy = footprint_size(codes)
        fn(m)
        m.pins(sx * 4.0)
        anim = f'\\models\\mo_{stem}\\mo_{stem}.anm' if m.animated else '-'
        cols = [str(oid), name, str(typ), f'{stem}.mod', anim, str(appeal), str(cost), cat]
        cols += [str(c) for c in (codes + [-1] * 6)[:6]]
        rows.append(','.join(cols))

    for c, (kw, typ, entries) in enumerate(MAPOBJ_CATS):
        for k, (name, fn, appeal, cost, codes) in enumerate(entries):
            add(10 * c + k + 1, name, typ, kw, appeal, cost, codes, fn)
    add(250, 'Marker', 0, 'SIGN', 0, 0, [16], obj_marker)
    for k, (name, fn, kw, appeal, cost, codes) in enumerate(DIRT):
        add(300 + k, name, 8, kw, appeal, cost, codes, fn)
    for k, (name, fn, kw) in enumerate(SCENERY):
        add(310 + k, name, 9, kw, 0, 0, [16], fn)
    add(320, 'Glass Railing', 10, 'NONE', 0, 0, [16], obj_rail)
    head = ['// Map objects: id, name, type, model, animation, appeal, cost, category, footprint codes x 6',
            '// types: 0 marker, 1 decoration, 2 structure, 3 plants, 4 amenities, 5 security, 6 seasonal,',
            '// 7 kid rides, 8 dirt, 9 outdoor scenery, 10 open floor edge; footprint codes: -1 none,',
            '// 0-15 one sub-cell, 16 one tile, 32 one by three, 64 three by three, 128 two by two']
    return head + rows


# ----------------------------------------------------------------------------------------------
# Commodities: a display 12 units wide (x) and 4 deep (z), its front towards +z.


def display_base(m, colour):
    # Points at the corners give the display its full box, which the game fits to the slot; the
    # base stands a little inside it, clear of the store's walls where a slot meets the edge.
    m.point(-6.0, 0, -2.0)
    m.point(6.0, 0, 2.0)
    m.box('stone', 11.3, 0.1, 3.9)
    m.box(colour, 11.3, 0.12, 0.2, (0, 0, 1.85))


def goods_rail(m, cols):
    display_base(m, cols[0])
    for x in (-5.5, 0, 5.5):
        m.box('steel', 0.1, 2.6, 0.1, (x, 0.1, 0))
    m.box('steel', 11.2, 0.08, 0.08, (0, 2.6, 0))
    for i in range(9):
        c = cols[i % len(cols)]
        m.box(c, 0.9, 1.5, 0.15, (-4.8 + i * 1.2, 1.0, 0))
        m.box('charcoal', 0.05, 0.2, 0.05, (-4.8 + i * 1.2, 2.5, 0))


def goods_shoes(m, cols):
    display_base(m, cols[0])
    for lvl in range(3):
        m.box('offwhite', 11.0, 0.1, 1.4, (0, 0.6 + lvl * 0.8, -1.0))
        for i in range(8):
            m.box(cols[(i + lvl) % len(cols)], 0.8, 0.35, 0.45, (-4.6 + i * 1.3, 0.7 + lvl * 0.8, -1.0))
    m.box('warm', 11.2, 2.8, 0.2, (0, 0.1, -1.8))


def goods_screens(m, cols, size):
    display_base(m, cols[0])
    m.box('slate', 11.0, 1.0, 1.6, (0, 0.1, -0.5))
    n = max(2, int(10 // (size + 0.6)))
    for i in range(n):
        x = -5.0 + (i + 0.5) * 10.0 / n
        m.box('charcoal', size, size * 0.62, 0.15, (x, 1.3, -0.5))
        m.box(cols[(i % (len(cols) - 1)) + 1], size * 0.9, size * 0.5, 0.05, (x, 1.36, -0.4))
        m.box('charcoal', 0.2, 0.2, 0.3, (x, 1.1, -0.5))


def goods_shelves(m, cols, item='box'):
    display_base(m, cols[0])
    m.box('warm', 11.4, 3.0, 0.2, (0, 0.1, -1.7))
    for lvl in range(4):
        m.box('offwhite', 11.0, 0.08, 1.0, (0, 0.3 + lvl * 0.7, -1.2))
        for i in range(12):
            c = cols[(i * 3 + lvl) % len(cols)]
            x = -5.0 + i * 0.9
            if item == 'box':
                m.box(c, 0.35, 0.5, 0.7, (x, 0.38 + lvl * 0.7, -1.2))
            elif item == 'bottle':
                m.cyl(c, 0.15, 0.5, (x, 0.38 + lvl * 0.7, -1.2), 6)
            elif item == 'disc':
                m.box(c, 0.6, 0.6, 0.08, (x, 0.38 + lvl * 0.7, -1.0))


def goods_home(m, cols, item):
    display_base(m, cols[0])
    m.box('warm', 11.0, 0.3, 3.4, (0, 0.1, 0))
    if item == 'sofa':
        m.box(cols[1], 4.0, 0.8, 1.6, (-2.5, 0.4, 0))
        m.box(cols[1], 4.0, 1.0, 0.4, (-2.5, 1.2, -0.7))
        m.box('wood', 2.4, 0.8, 1.4, (2.5, 0.4, 0))
    elif item == 'kitchen':
        m.box('offwhite', 10.0, 1.2, 1.4, (0, 0.4, -0.8))
        for i in range(6):
            m.cyl(cols[i % len(cols)], 0.35, 0.5, (-4 + i * 1.6, 1.6, -0.8), 10)
    elif item == 'lamps':
        for i in range(5):
            x = -4.4 + i * 2.2
            m.cyl('slate', 0.3, 0.1, (x, 0.4, 0), 8)
            m.cyl('slate', 0.05, 1.6, (x, 0.5, 0), 5)
            m.cyl(cols[i % len(cols)], 0.5, 0.6, (x, 2.0, 0), 10)
    elif item == 'bed':
        m.box('wood', 5.0, 0.6, 3.0, (-2.5, 0.4, 0))
        m.box(cols[1], 4.8, 0.3, 2.4, (-2.5, 1.0, 0.2))
        m.box('offwhite', 1.5, 0.3, 0.6, (-2.5, 1.2, -1.0))
        for i in range(3):
            m.box(cols[i % len(cols)], 1.6, 0.4, 1.2, (2.5, 0.4 + i * 0.4, 0))
    else:
        for i in range(6):
            x = -4.5 + i * 1.8
            m.cyl('coral', 0.45, 0.6, (x, 0.4, 0.3), 10)
            m.cyl('leaf', 0.55, 0.9, (x, 1.0, 0.3), 10)


def goods_food(m, cols, item):
    display_base(m, cols[0])
    m.box('offwhite', 11.0, 1.3, 1.4, (0, 0.1, 0.6))
    m.box(cols[0], 11.2, 0.1, 1.6, (0, 1.4, 0.6))
    m.box('steel', 11.0, 1.0, 0.8, (0, 1.8, -1.4))
    m.box(cols[0], 11.4, 0.7, 0.2, (0, 3.2, -1.7))
    for i in range(6):
        x = -4.6 + i * 1.8
        c = cols[(i % (len(cols) - 1)) + 1]
        if item == 'burger':
            m.cyl('amber', 0.4, 0.15, (x, 1.5, 0.6), 10)
            m.cyl('brown', 0.42, 0.12, (x, 1.65, 0.6), 10)
            m.cyl('amber', 0.4, 0.2, (x, 1.77, 0.6), 10)
        elif item == 'pizza':
            m.cyl('amber', 0.6, 0.06, (x, 1.5, 0.6), 12)
            m.cyl('red', 0.5, 0.07, (x, 1.5, 0.6), 12)
        elif item == 'coffee':
            m.cyl('offwhite', 0.22, 0.45, (x, 1.5, 0.6), 10)
            m.cyl('brown', 0.23, 0.1, (x, 1.75, 0.6), 10)
        elif item == 'icecream':
            m.cyl('amber', 0.12, 0.5, (x, 1.5, 0.6), 6)
            m.cyl(c, 0.25, 0.3, (x, 2.0, 0.6), 10)
        elif item == 'bread':
            m.cyl('amber', 0.3, 0.9, (x - 0.3, 1.5, 0.6), 8)
            m.cyl('brown', 0.35, 0.3, (x + 0.4, 1.5, 0.6), 10)
        else:
            m.cyl(c, 0.4, 0.35, (x, 1.5, 0.6), 10)
            m.box('wood', 0.05, 0.5, 0.05, (x + 0.1, 1.8, 0.6))


def goods_service(m, cols, item):
    display_base(m, cols[0])
    m.box(cols[0], 11.4, 2.8, 0.2, (0, 0.1, -1.8))
    for i in range(3):
        x = -3.6 + i * 3.6
        if item == 'salon':
            m.box('charcoal', 1.0, 0.6, 1.0, (x, 0.1, 0))
            m.box(cols[1], 1.0, 1.0, 0.2, (x, 0.7, -0.45))
            m.box('glass', 1.4, 1.4, 0.05, (x, 1.2, -1.65))
        elif item == 'desk':
            m.box('wood', 2.4, 1.1, 1.0, (x, 0.1, 0))
            m.box('charcoal', 0.6, 0.4, 0.05, (x, 1.2, 0.1))
            m.box(cols[1], 0.6, 1.0, 0.6, (x, 0.1, -1.0))
        elif item == 'travel':
            m.box('offwhite', 2.4, 1.1, 1.0, (x, 0.1, 0))
            m.cyl('sky', 0.5, 1.0, (x, 1.3, -1.2), 12)
        elif item == 'cleaning':
            m.box('steel', 3.0, 0.08, 0.08, (x, 2.5, -0.8))
            for j in range(4):
                m.box(cols[(j % (len(cols) - 1)) + 1], 0.6, 1.6, 0.1, (x - 1.0 + j * 0.65, 0.9, -0.8))
        else:
            m.box('charcoal', 0.1, 1.5, 0.1, (x, 0.1, 0))
            m.box('charcoal', 0.5, 0.4, 0.6, (x, 1.6, 0))
            m.box('offwhite', 1.6, 2.2, 0.05, (x, 0.4, -1.6))


def goods_case(m, cols, item):
    display_base(m, cols[0])
    for i in range(3):
        x = -3.8 + i * 3.8
        m.box('wood', 3.0, 1.0, 1.6, (x, 0.1, 0))
        m.box('glass', 3.0, 0.8, 1.6, (x, 1.1, 0), alpha=0.5)
        for j in range(3):
            c = cols[(i + j) % (len(cols) - 1) + 1]
            px = x - 0.9 + j * 0.9
            if item == 'jewel':
                m.cyl(c, 0.2, 0.1, (px, 1.15, 0), 8)
            elif item == 'pets':
                m.box('sky', 0.7, 0.5, 0.7, (px, 1.15, 0), alpha=0.7)
                m.box(c, 0.25, 0.15, 0.15, (px, 1.2, 0))
            elif item == 'flowers':
                m.cyl('leaf', 0.05, 0.6, (px, 1.15, 0), 4)
                m.cyl(c, 0.22, 0.2, (px, 1.7, 0), 8)
            elif item == 'art':
                m.box(c, 0.6, 0.5, 0.05, (px, 1.15, 0))
            else:
                m.box(c, 0.4, 0.4, 0.4, (px, 1.15, 0))
    if item == 'art':
        for i in range(4):
            m.box('offwhite', 1.8, 1.4, 0.1, (-4.5 + i * 3.0, 1.4, -1.8))
            m.box(cols[i % (len(cols) - 1) + 1], 1.5, 1.1, 0.12, (-4.5 + i * 3.0, 1.55, -1.78))


CATEGORIES = [
    (1, 'Apparel', 'coral', [
        ('Men\'s Apparel', lambda m, c: goods_rail(m, c), ['coral', 'slate', 'sky', 'warm'], 60, 500),
        ('Women\'s Apparel', lambda m, c: goods_rail(m, c), ['plum', 'pink', 'teal', 'offwhite'], 70, 550),
        ('Children\'s Wear', lambda m, c: goods_rail(m, c), ['amber', 'sky', 'green', 'coral'], 40, 400),
        ('Shoes', lambda m, c: goods_shoes(m, c), ['brown', 'charcoal', 'coral', 'offwhite'], 90, 600),
        ('Sportswear', lambda m, c: goods_rail(m, c), ['green', 'charcoal', 'amber', 'sky'], 55, 450)]),
    (2, 'Electronics', 'sky', [
        ('Televisions', lambda m, c: goods_screens(m, c, 2.6), ['sky', 'blue', 'teal'], 240, 1150),
        ('Computers', lambda m, c: goods_screens(m, c, 1.6), ['sky', 'green', 'blue'], 250, 1250),
        ('Mobile Phones', lambda m, c: goods_screens(m, c, 0.5), ['sky', 'teal', 'plum'], 180, 1000),
        ('Cameras', lambda m, c: goods_shelves(m, c, 'box'), ['sky', 'charcoal', 'slate'], 200, 950),
        ('Hi-Fi Audio', lambda m, c: goods_shelves(m, c, 'box'), ['sky', 'charcoal', 'steel'], 220, 1050)]),
    (3, 'Entertainment', 'plum', [
        ('Books', lambda m, c: goods_shelves(m, c, 'box'), ['plum', 'coral', 'teal', 'amber', 'brown'], 25, 350),
        ('Music', lambda m, c: goods_shelves(m, c, 'disc'), ['plum', 'sky', 'coral', 'amber'], 20, 350),
        ('Films', lambda m, c: goods_shelves(m, c, 'disc'), ['plum', 'charcoal', 'red', 'amber'], 28, 350),
        ('Toys', lambda m, c: goods_shelves(m, c, 'box'), ['plum', 'amber', 'green', 'coral'], 30, 450),
        ('Video Games', lambda m, c: goods_screens(m, c, 1.2), ['plum', 'green', 'coral'], 75, 750)]),
    (4, 'Home', 'amber', [
        ('Furniture', lambda m, c: goods_home(m, c, 'sofa'), ['amber', 'teal'], 240, 1000),
        ('Kitchenware', lambda m, c: goods_home(m, c, 'kitchen'), ['amber', 'coral', 'steel', 'teal'], 60, 550),
        ('Lighting', lambda m, c: goods_home(m, c, 'lamps'), ['amber', 'offwhite', 'coral'], 90, 550),
        ('Bedding', lambda m, c: goods_home(m, c, 'bed'), ['amber', 'sky', 'pink'], 120, 650),
        ('Garden Centre', lambda m, c: goods_home(m, c, 'garden'), ['amber', 'leaf'], 45, 500)]),
    (5, 'Health', 'teal', [
        ('Pharmacy', lambda m, c: goods_shelves(m, c, 'bottle'), ['teal', 'offwhite', 'green', 'sky'], 30, 550),
        ('Cosmetics', lambda m, c: goods_shelves(m, c, 'bottle'), ['teal', 'pink', 'plum', 'coral'], 45, 600),
        ('Vitamins', lambda m, c: goods_shelves(m, c, 'bottle'), ['teal', 'amber', 'orange', 'green'], 25, 400),
        ('Opticians', lambda m, c: goods_case(m, c, 'jewel'), ['teal', 'charcoal', 'sky'], 180, 850),
        ('Fitness', lambda m, c: goods_shelves(m, c, 'box'), ['teal', 'charcoal', 'coral'], 70, 550)]),
    (6, 'Food', 'green', [
        ('Burgers', lambda m, c: goods_food(m, c, 'burger'), ['green', 'amber', 'red'], 12, 450),
        ('Pizza', lambda m, c: goods_food(m, c, 'pizza'), ['green', 'red', 'amber'], 14, 450),
        ('Coffee Bar', lambda m, c: goods_food(m, c, 'coffee'), ['green', 'brown', 'offwhite'], 8, 350),
        ('Ice Cream', lambda m, c: goods_food(m, c, 'icecream'), ['green', 'pink', 'sky', 'amber', 'offwhite'], 6, 350),
        ('Bakery', lambda m, c: goods_food(m, c, 'bread'), ['green', 'amber', 'brown'], 9, 400),
        ('Noodle Bar', lambda m, c: goods_food(m, c, 'bowl'), ['green', 'coral', 'offwhite', 'amber'], 15, 500)]),
    (7, 'Services', 'slate', [
        ('Hair Salon', lambda m, c: goods_service(m, c, 'salon'), ['slate', 'coral'], 45, 650),
        ('Bank', lambda m, c: goods_service(m, c, 'desk'), ['slate', 'green'], 30, 1000),
        ('Travel Agent', lambda m, c: goods_service(m, c, 'travel'), ['slate', 'sky'], 170, 750),
        ('Dry Cleaning', lambda m, c: goods_service(m, c, 'cleaning'), ['slate', 'offwhite', 'sky', 'coral'], 25, 450),
        ('Photo Studio', lambda m, c: goods_service(m, c, 'photo'), ['slate', 'amber'], 60, 600)]),
    (8, 'Specials', 'gold', [
        ('Jewellery', lambda m, c: goods_case(m, c, 'jewel'), ['gold', 'sky', 'coral', 'offwhite'], 240, 1350),
        ('Pet Shop', lambda m, c: goods_case(m, c, 'pets'), ['gold', 'amber', 'brown', 'offwhite'], 90, 850),
        ('Florist', lambda m, c: goods_case(m, c, 'flowers'), ['gold', 'coral', 'pink', 'plum'], 40, 500),
        ('Art Gallery', lambda m, c: goods_case(m, c, 'art'), ['gold', 'teal', 'coral', 'amber'], 250, 1500),
        ('Gift Shop', lambda m, c: goods_case(m, c, 'gifts'), ['gold', 'coral', 'teal', 'plum'], 45, 550)]),
]

# Appeal to (male young, adult, senior, female young, adult, senior): 3 is neutral.
APPEAL = {
    'Men\'s Apparel': (5, 6, 4, 3, 3, 2), 'Women\'s Apparel': (3, 3, 2, 6, 6, 4),
    'Children\'s Wear': (3, 4, 3, 3, 6, 4), 'Shoes': (4, 4, 3, 6, 6, 4), 'Sportswear': (6, 5, 2, 5, 4, 2),
    'Televisions': (5, 6, 5, 3, 4, 4), 'Computers': (6, 5, 3, 5, 4, 2), 'Mobile Phones': (7, 5, 3, 7, 5, 3),
    'Cameras': (4, 5, 4, 4, 4, 3), 'Hi-Fi Audio': (6, 5, 3, 4, 3, 2), 'Books': (3, 5, 6, 4, 6, 6),
    'Music': (7, 4, 3, 7, 4, 3), 'Films': (5, 5, 4, 5, 5, 4), 'Toys': (3, 5, 4, 3, 6, 5),
    'Video Games': (7, 4, 2, 5, 3, 2), 'Furniture': (2, 5, 5, 2, 6, 5), 'Kitchenware': (2, 4, 4, 3, 6, 6),
    'Lighting': (2, 4, 4, 3, 5, 4), 'Bedding': (2, 4, 4, 3, 6, 5), 'Garden Centre': (2, 4, 6, 2, 5, 7),
    'Pharmacy': (3, 4, 7, 3, 5, 7), 'Cosmetics': (2, 2, 2, 7, 6, 5), 'Vitamins': (3, 4, 6, 4, 5, 6),
    'Opticians': (2, 4, 6, 2, 4, 6), 'Fitness': (6, 5, 3, 6, 5, 3), 'Burgers': (7, 5, 3, 6, 4, 3),
    'Pizza': (7, 5, 3, 6, 5, 3), 'Coffee Bar': (4, 6, 5, 5, 6, 5), 'Ice Cream': (6, 4, 4, 7, 4, 4),
    'Bakery': (3, 5, 6, 4, 6, 6), 'Noodle Bar': (6, 5, 3, 6, 5, 3), 'Hair Salon': (3, 4, 4, 5, 6, 6),
    'Bank': (2, 6, 6, 2, 6, 6), 'Travel Agent': (4, 5, 6, 4, 5, 6), 'Dry Cleaning': (2, 5, 4, 2, 5, 4),
    'Photo Studio': (3, 4, 4, 4, 5, 4), 'Jewellery': (2, 5, 4, 5, 7, 5), 'Pet Shop': (5, 4, 4, 6, 5, 4),
    'Florist': (2, 4, 4, 4, 6, 7), 'Art Gallery': (2, 4, 6, 3, 5, 6), 'Gift Shop': (4, 4, 4, 5, 5, 5),
}

# Store fixtures: id, name, size class, builder; modelled at the size a store shows them.


def fx_rack(m):
    for x in (-1.2, 1.2):
        m.box('steel', 0.08, 2.2, 0.08, (x, 0, 0))
        m.box('steel', 0.8, 0.06, 0.06, (x, 0, 0))
    m.box('steel', 2.5, 0.06, 0.06, (0, 2.2, 0))
    for i in range(5):
        m.box(('coral', 'sky', 'plum', 'amber', 'teal')[i], 0.35, 1.1, 0.5, (-0.9 + i * 0.45, 1.0, 0))


def fx_shelf(m):
    m.box('warm', 2.6, 2.4, 0.15, (0, 0, -0.4))
    for lvl in range(4):
        m.box('offwhite', 2.6, 0.06, 0.8, (0, 0.2 + lvl * 0.6, 0))
        for i in range(5):
            m.box(('teal', 'amber', 'coral', 'sky', 'plum')[(i + lvl) % 5], 0.3, 0.35, 0.5, (-1.0 + i * 0.5, 0.26 + lvl * 0.6, 0))


def fx_counter(m):
    m.box('wood', 3.0, 1.1, 1.0)
    m.box('stone', 3.1, 0.08, 1.1, (0, 1.1, 0))
    m.box('charcoal', 0.5, 0.35, 0.4, (0.8, 1.18, 0))


def fx_table(m):
    m.box('wood', 2.4, 0.1, 1.4, (0, 0.9, 0))
    for x in (-1.1, 1.1):
        for z in (-0.6, 0.6):
            m.box('charcoal', 0.08, 0.9, 0.08, (x, 0, z))
    for i in range(4):
        m.box(('coral', 'teal', 'amber', 'sky')[i], 0.4, 0.2, 0.5, (-0.8 + i * 0.55, 1.0, 0))


def fx_fridge(m):
    m.box('steel', 2.4, 2.6, 1.1)
    m.box('glass', 2.1, 2.1, 0.05, (0, 0.3, 0.56), alpha=0.6)
    for lvl in range(3):
        for i in range(5):
            m.cyl(('coral', 'green', 'amber', 'sky', 'offwhite')[i], 0.13, 0.4, (-0.8 + i * 0.4, 0.4 + lvl * 0.7, 0.2), 6)


def fx_case(m):
    m.box('offwhite', 2.4, 1.0, 1.0)
    m.box('glass', 2.4, 0.7, 1.0, (0, 1.0, 0), alpha=0.5)
    for i in range(4):
        m.cyl(('gold', 'sky', 'coral', 'gold')[i], 0.12, 0.08, (-0.8 + i * 0.55, 1.05, 0), 8)


def fx_checkout(m):
    m.box('slate', 3.0, 1.0, 0.9)
    m.box('charcoal', 1.6, 0.05, 0.8, (-0.6, 1.0, 0))
    m.box('charcoal', 0.5, 0.5, 0.4, (1.0, 1.0, 0))
    m.box('green', 0.1, 1.0, 0.1, (1.4, 1.0, 0))
    m.box('green', 0.4, 0.3, 0.1, (1.4, 2.0, 0))


def fx_tall_shelves(m):
    for k in (-1.6, 1.6):
        m.box('warm', 2.8, 3.0, 0.15, (k, 0, -0.6))
        for lvl in range(5):
            m.box('offwhite', 2.8, 0.06, 1.0, (k, 0.2 + lvl * 0.6, -0.1))
            for i in range(5):
                m.box(('amber', 'teal', 'coral', 'sky', 'plum')[(i + lvl + int(k > 0)) % 5], 0.3, 0.35, 0.6, (k - 1.0 + i * 0.5, 0.26 + lvl * 0.6, -0.1))


CLEAR = 0.3  # world units between a fixture against the store's edge and the edge
FIXTURES = [(1, 'Clothes Rack', 1, fx_rack), (2, 'Shelf Unit', 1, fx_shelf), (3, 'Sales Counter', 1, fx_counter),
            (4, 'Display Table', 1, fx_table), (5, 'Chiller', 1, fx_fridge), (6, 'Glass Case', 1, fx_case),
            (7, 'Checkout', 1, fx_checkout), (8, 'Tall Shelving', 2, fx_tall_shelves)]
CATEGORY_FIXTURES = {1: (1, 3, 7), 2: (6, 2, 7), 3: (2, 8, 7), 4: (4, 8, 3), 5: (2, 6, 7), 6: (5, 3, -1),
                     7: (3, -1, -1), 8: (6, 4, 3)}

LOOK_COLOURS = {1: ('#E9D9CF', '#F26B5B'), 2: ('#D7E6EC', '#7EC8E3'), 3: ('#E2D8E6', '#7A4E8C'),
                4: ('#EFE3C8', '#F5B841'), 5: ('#D5EAE6', '#1FA3A3'), 6: ('#DDEFD9', '#00CC66'),
                7: ('#D9D3C7', '#3A3F47'), 8: ('#EFE6CC', '#D9AD38')}


def build_commods():
    rows = ['// Goods: id, name, group, model, animation, price, appeal x 6 (male young, adult, senior,',
            '// female young, adult, senior; 3 is neutral), cost, tech x 3, floor x 4, shell x 4,',
            '// storefront x 4, fixtures x 3, icon, extra']
    for cat, cname, accent, entries in CATEGORIES:
        lc = cname.lower()
        for k, (name, fn, cols, price, cost) in enumerate(entries):
            cid = cat * 100 + k + 1
            stem = slug(name)
            m = model('cm', stem, f'Goods display "{name}"', 'commods')
            fn(m, cols)
            icon_svg(stem, cat, cols)
            floors = [f'sf_{lc}{i}.tex' for i in range(1, 5)]
            shells = [f'sw_{lc}{i}.tex' for i in range(1, 5)]
            fx = CATEGORY_FIXTURES[cat]
            cells = [str(cid), name, str(cat), f'{stem}.mod', '-', str(price)]
            cells += [str(a) for a in APPEAL[name]]
            cells += [str(cost), '-1', '-1', '-1'] + floors + shells + ['0', '1', '2', '3']
            cells += [str(f) for f in fx] + [f'{stem}.tex', '0']
            rows.append(','.join(cells))
    return rows


def build_fixtures():
    rows = ['// Store fixtures: id, model, animation, size class (2 large, 1 normal)']
    for fid, name, size, fn in FIXTURES:
        stem = slug(name)
        m = model('sf', stem, f'Store fixture "{name}"', 'scenery')
        fn(m)
        # The game fits a fixture's box to its cells (1.5 or 2 tiles) up to the store's edge,
        # where the walls stand: points a margin beyond its parts keep them CLEAR units inside.
        lo, hi = m.plan_box()
        cells = 4.0 * (2.0 if size == 2 else 1.5)
        margin = [CLEAR * (hi[i] - lo[i]) / (cells - 2 * CLEAR) for i in range(2)]
        m.point(lo[0] - margin[0], 0, lo[1] - margin[1])
        m.point(hi[0] + margin[0], 0, hi[1] + margin[1])
        rows.append(f'{fid},{stem}.mod,-,{size}')
    return rows


# ----------------------------------------------------------------------------------------------
# Commodity icons: a roundel in the category's accent with the goods' glyph.

ICONS = []
GLYPHS = {
    1: '<path d="M22 16 L28 12 L36 12 L42 16 L48 24 L42 28 L40 24 L40 50 L24 50 L24 24 L22 28 L16 24 Z"/>',
    2: '<rect x="14" y="18" width="36" height="24" rx="2"/><rect x="28" y="42" width="8" height="4"/><rect x="22" y="46" width="20" height="3"/>',
    3: '<path d="M26 14 L46 10 L46 40 A6 6 0 1 1 42 35 L42 18 L30 20 L30 44 A6 6 0 1 1 26 39 Z"/>',
    4: '<path d="M32 12 L52 30 L46 30 L46 50 L36 50 L36 38 L28 38 L28 50 L18 50 L18 30 L12 30 Z"/>',
    5: '<path d="M26 14 L38 14 L38 26 L50 26 L50 38 L38 38 L38 50 L26 50 L26 38 L14 38 L14 26 L26 26 Z"/>',
    6: '<path d="M20 12 L22 12 L22 24 L24 24 L24 12 L26 12 L26 24 L28 24 L28 12 L30 12 L30 28 Q30 32 26 33 L26 52 L22 52 L22 33 Q18 32 18 28 L18 12 Z"/><path d="M40 12 Q48 16 46 32 L44 32 L44 52 L40 52 Z"/>',
    7: '<circle cx="22" cy="44" r="6" fill="none" stroke-width="4"/><circle cx="42" cy="44" r="6" fill="none" stroke-width="4"/><path d="M24 40 L44 12 L47 14 L28 42 Z"/><path d="M40 40 L20 12 L17 14 L36 42 Z"/>',
    8: '<path d="M32 10 L38 25 L54 25 L41 35 L46 51 L32 41 L18 51 L23 35 L10 25 L26 25 Z"/>',
}
HEX = {'coral': '#F26B5B', 'sky': '#7EC8E3', 'plum': '#7A4E8C', 'amber': '#F5B841', 'teal': '#1FA3A3',
       'green': '#00CC66', 'slate': '#3A3F47', 'gold': '#D9AD38', 'pink': '#F2B3C6', 'charcoal': '#24272C',
       'offwhite': '#F2EFE8', 'warm': '#A89F91', 'brown': '#73502E', 'blue': '#4073CC', 'red': '#D9403A',
       'steel': '#B8BCC2', 'leaf': '#4D944D', 'orange': '#F28C26', 'stone': '#D9D3C7'}


def icon_svg(stem, cat, cols):
    face = HEX[cols[0]]
    ring = HEX[cols[1]] if len(cols) > 1 else '#F2EFE8'
    glyph_fill = '#F2EFE8' if cat != 8 else '#24272C'
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
           f'<circle cx="32" cy="32" r="30" fill="#24272C"/><circle cx="32" cy="32" r="28" fill="{ring}"/>'
           f'<circle cx="32" cy="32" r="23" fill="{face}"/>'
           f'<g fill="{glyph_fill}" stroke="#24272C" stroke-width="1.5" stroke-linejoin="round">{GLYPHS[cat]}</g>'
           f'<circle cx="22" cy="20" r="3" fill="#FFFFFF" opacity="0.6"/></svg>\n')
    ICONS.append((stem, svg))


# ----------------------------------------------------------------------------------------------
# Lifts.


def lift_stairs(m):
    # Two flights on a 2 x 3 tile footprint: up along +z on the +x tile row to a landing, then
    # back along -z on the -x row to the upper floor.
    m.box('stone', 8.0, 0.05, 12.0)
    for i in range(8):
        m.box('offwhite', 3.6, 0.25 * (i + 1), 0.5, (2.0, 0, -3.75 + i * 0.5))
    m.box('stone', 8.0, 2.0, 4.0, (0, 0, 2.0))
    for i in range(8):
        m.box('offwhite', 3.6, 2.0 + 0.25 * (i + 1), 0.5, (-2.0, 0, -0.25 - i * 0.5))
    m.box('stone', 4.0, 4.0, 2.0, (-2.0, 0, -5.0))
    m.extrude('slate', 0.2, [(-4, 0), (0, 0), (4, 2), (4, 3.2), (0, 1.2), (-4, 1.2)][:3] + [(4, 3.2), (-4, 1.2)], (0, 0, 0), node=m.node('rail_r', at=(3.9, 0, -2), turn=(0, -90, 0)))
    m.box('slate', 8.0, 3.2, 0.2, (0, 0, 5.9))
    m.box('teal', 0.3, 4.0, 0.3, (0, 0, -2.0))
    m.box('steel', 0.1, 0.1, 4.2, (0, 3.0, -2.0))


def lift_escalator(m):
    # Two side trusses with glass balustrades and black handrails; steps rise from the lower
    # landing (-z) to the upper one (+z) and move up. The incline is built of short segments.
    n = 16
    z0, z1 = -2.0, 2.0
    for sx in (-1.75, 1.75):
        m.box('warm', 0.35, 1.0, 2.0, (sx, 0, -3.0))
        m.box('warm', 0.35, 1.0, 2.0, (sx, 4.0, 3.0))
        m.box('charcoal', 0.2, 0.1, 2.0, (sx, 2.0, -3.0))
        m.box('charcoal', 0.2, 0.1, 2.0, (sx, 6.0, 3.0))
        m.box('glass', 0.08, 1.0, 2.0, (sx, 1.0, -3.0), alpha=0.5)
        m.box('glass', 0.08, 1.0, 2.0, (sx, 5.0, 3.0), alpha=0.5)
        for i in range(n):
            t = (i + 0.5) / n
            z = z0 + (z1 - z0) * t
            y = 4.0 * t
            dz = (z1 - z0) / n + 0.02
            m.box('warm', 0.35, 1.0, dz, (sx, y - 0.5 if y > 0.5 else 0, z))
            m.box('glass', 0.08, 1.0, dz, (sx, y + 0.5, z), alpha=0.5)
            m.box('charcoal', 0.2, 0.1, dz, (sx, y + 1.5, z))
    m.box('steel', 3.2, 0.1, 2.0, (0, 0, -3.0))
    m.box('steel', 3.2, 0.1, 2.0, (0, 4.0, 3.0))
    m.box('amber', 3.2, 0.02, 0.1, (0, 0.1, -2.1))
    m.box('amber', 3.2, 0.02, 0.1, (0, 4.1, 2.1))
    m.node('steps', at=(0, 0, 0))
    for i in range(10):
        m.box('steel', 3.1, 0.4, 0.4, (0, i * 0.4, -1.8 + i * 0.4), node='steps')
        m.box('slate', 3.1, 0.02, 0.05, (0, 0.4 + i * 0.4, -1.63 + i * 0.4), node='steps')
    m.key('steps', 2, 0.5, at=(0, 0, 0))
    m.key('steps', 2, 0.01, at=(0, 0.4, 0.4))


def lift_elevator(m):
    # A glass shaft with a car that rises, sinks and opens its doors. Sequences: 2 doors open,
    # 3 car leaves upwards, 4 empty shaft, 5 car arrives from below, 6 doors close (from below),
    # 7 car leaves downwards, 8 car arrives from above, 9 doors open (from below), 10 and 11
    # doors opening, 12 doors close (from above).
    for x in (-1.8, 1.8):
        for z in (-1.8, 1.8):
            m.box('steel', 0.3, 4.0, 0.3, (x, 0, z))
    m.box('stone', 4.0, 0.1, 4.0)
    m.box('steel', 4.0, 0.2, 4.0, (0, 3.8, 0))
    m.box('glass', 3.4, 3.6, 0.05, (0, 0.1, -1.8), alpha=0.4)
    m.box('glass', 0.05, 3.6, 3.4, (-1.8, 0.1, 0), alpha=0.4)
    m.box('glass', 0.05, 3.6, 3.4, (1.8, 0.1, 0), alpha=0.4)
    m.node('car', at=(0, 0, 0))
    m.box('offwhite', 3.0, 0.15, 3.0, (0, 0.1, 0), node='car')
    m.box('offwhite', 3.0, 0.15, 3.0, (0, 3.3, 0), node='car')
    m.box('teal', 0.1, 3.2, 3.0, (-1.45, 0.1, 0), node='car')
    m.box('teal', 0.1, 3.2, 3.0, (1.45, 0.1, 0), node='car')
    m.box('teal', 3.0, 3.2, 0.1, (0, 0.1, -1.45), node='car')
    m.node('door_l', parent='car', at=(-0.7, 0.2, 1.45))
    m.node('door_r', parent='car', at=(0.7, 0.2, 1.45))
    m.box('steel', 1.3, 3.1, 0.08, node='door_l')
    m.box('steel', 1.3, 3.1, 0.08, node='door_r')
    here, up, down = (0, 0, 0), (0, 4, 0), (0, -4, 0)
    closed_l, closed_r = (-0.7, 0.2, 1.45), (0.7, 0.2, 1.45)
    open_l, open_r = (-1.3, 0.2, 1.45), (1.3, 0.2, 1.45)

    def car(seq, a, b, t):
        m.key('car', seq, t, at=a)
        m.key('car', seq, 0.01, at=b)
        # The hierarchy root carries every sequence: its channel's ends drive the car.
        m.key('root', seq, t, at=(0, 0, 0))
        m.key('root', seq, 0.01, at=(0, 0, 0))

    def doors(seq, a_l, a_r, b_l, b_r, t):
        m.key('door_l', seq, t, at=a_l)
        m.key('door_l', seq, 0.01, at=b_l)
        m.key('door_r', seq, t, at=a_r)
        m.key('door_r', seq, 0.01, at=b_r)

    car(2, here, here, 1.5)
    doors(2, open_l, open_r, open_l, open_r, 1.5)
    car(3, here, up, 2.0)
    doors(3, closed_l, closed_r, closed_l, closed_r, 2.0)
    car(4, down, down, 1.0)
    car(5, down, here, 2.0)
    doors(5, closed_l, closed_r, closed_l, closed_r, 2.0)
    doors(6, open_l, open_r, closed_l, closed_r, 0.8)
    car(6, here, here, 0.8)
    car(7, here, down, 2.0)
    doors(7, closed_l, closed_r, closed_l, closed_r, 2.0)
    car(8, up, here, 2.0)
    doors(8, closed_l, closed_r, closed_l, closed_r, 2.0)
    car(9, here, here, 1.5)
    doors(9, open_l, open_r, open_l, open_r, 1.5)
    for seq in (10, 11):
        car(seq, here, here, 0.8)
        doors(seq, closed_l, closed_r, open_l, open_r, 0.8)
    car(12, here, here, 0.8)
    doors(12, open_l, open_r, closed_l, closed_r, 0.8)


LIFTS = [(1, 'Stairs', 'TYPE_STAIRS', lift_stairs, 2, 3, 2500),
         (2, 'Escalator', 'TYPE_ESCALATOR', lift_escalator, 1, 2, 8000),
         (3, 'Elevator', 'TYPE_ELEVATOR', lift_elevator, 1, 1, 12000)]


def build_lifts():
    rows = ['// Lifts: id, name, kind, model, animation, size x, size y, cost']
    for lid, name, kw, fn, sx, sy, cost in LIFTS:
        stem = slug(name)
        m = model('lf', stem, f'Lift "{name}"', 'lifts')
        fn(m)
        m.pins(sx * 4.0)
        anim = f'\\models\\lf_{stem}\\lf_{stem}.anm' if m.animated else '-'
        rows.append(f'{lid},{name},{kw},{stem}.mod,{anim},{sx},{sy},{cost}')
    return rows


# ----------------------------------------------------------------------------------------------
# Atriums (10 x 10 tiles, origin at the centre), centrepieces (4 x 4) and event decorations (8 x 8).


def atrium(m, floor, planter, leaf):
    m.box(floor, 39.6, 0.03, 39.6)
    m.box('offwhite', 24.0, 0.04, 24.0)
    m.box(floor, 22.0, 0.05, 22.0)
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * 16.0, sz * 16.0
            m.box(planter, 7.6, 0.8, 7.6, (x, 0, z))
            m.box('brown', 7.0, 0.1, 7.0, (x, 0.8, z))
            tree(m, x, z, 2.0, 'round', pot=False, leaf=leaf)
            m.cyl('amber', 0.3, 3.0, (x - sx * 3.2, 0.8, z - sz * 3.2), 8)


def centre_fountain(m):
    m.cyl('stone', 7.6, 0.8, seg=28)
    m.cyl('water', 7.2, 0.05, (0, 0.75, 0), 28, alpha=0.8)
    m.cyl('offwhite', 1.0, 3.0, (0, 0.8, 0), 12)
    m.cyl('stone', 3.0, 0.4, (0, 3.8, 0), 18)
    fountain_water(m, 0.4, 1.2, 4.2)


def centre_clock(m):
    m.box('stone', 6.0, 0.6, 6.0)
    m.box('offwhite', 2.4, 9.0, 2.4, (0, 0.6, 0))
    for d in ((0, 1.21), (0, -1.21)):
        m.cyl('amber', 0.9, 0.05, (0, 8.0, d[1]), 16)
    m.box('green', 2.8, 0.6, 2.8, (0, 9.6, 0))
    m.cyl('green', 0.5, 1.4, (0, 10.2, 0), 8)
    m.node('hand', at=(0, 8.9, 1.3))
    m.box('charcoal', 0.12, 0.8, 0.05, (0, 0, 0), node='hand')
    m.key('hand', 2, 4.0, at=(0, 8.9, 1.3), turn=(0, 0, 0))
    m.key('hand', 2, 4.0, at=(0, 8.9, 1.3), turn=(0, 0, -120))
    m.key('hand', 2, 4.0, at=(0, 8.9, 1.3), turn=(0, 0, -240))


def centre_sculpture(m):
    m.cyl('slate', 6.0, 0.5, seg=24)
    m.cyl('leaf', 5.6, 0.1, (0, 0.5, 0), 24)
    m.node('spin', at=(0, 0.6, 0))
    for i, c in enumerate(('coral', 'amber', 'teal', 'plum', 'sky')):
        a = math.radians(i * 72)
        m.box(c, 1.0, 3.0 + i, 1.0, (2.0 * math.cos(a), 0, 2.0 * math.sin(a)), node='spin')
    m.cyl('offwhite', 1.0, 8.0, (0, 0, 0), 12, node='spin')
    m.key('spin', 2, 5.0, at=(0, 0.6, 0), turn=(0, 0, 0))
    m.key('spin', 2, 5.0, at=(0, 0.6, 0), turn=(0, 120, 0))
    m.key('spin', 2, 5.0, at=(0, 0.6, 0), turn=(0, 240, 0))


def deco_stage(m, accent, props):
    m.box('charcoal', 30.0, 1.0, 14.0, (0, 0, -6.0))
    m.box(accent, 30.0, 0.2, 14.2, (0, 1.0, -6.0))
    for x in (-14.0, 14.0):
        m.box('slate', 1.0, 10.0, 1.0, (x, 0, -12.0))
    m.box(accent, 29.0, 1.5, 0.6, (0, 9.0, -12.0))
    props(m)


def deco(stem_fn):
    return stem_fn


def d_kites(m):
    m.box('leaf', 31.6, 0.1, 31.6)
    for i, c in enumerate(('coral', 'amber', 'teal', 'plum', 'sky')):
        x, z = -10 + i * 5, (-1) ** i * 6
        m.cyl('charcoal', 0.06, 8.0 + i, (x, 0, z), 4)
        m.node(f'kite{i}', at=(x, 8.0 + i, z), turn=(0, 0, 45))
        m.box(c, 2.2, 2.2, 0.1, node=f'kite{i}')
        m.key(f'kite{i}', 2, 1.0 + i * 0.2, at=(x, 8.0 + i, z), turn=(0, 0, 35))
        m.key(f'kite{i}', 2, 1.0 + i * 0.2, at=(x, 8.5 + i, z), turn=(0, 0, 55))


def d_boat(m):
    m.cyl('water', 15.0, 0.3, seg=24, alpha=0.8)
    m.extrude('offwhite', 5.0, [(-8, 0.5), (8, 0.5), (10, 3), (-9, 3)], (0, 0, 0))
    m.box('sky', 6.0, 2.0, 4.0, (-1, 3, 0))
    m.cyl('steel', 0.2, 9.0, (2, 3, 0), 6)
    m.extrude('coral', 0.1, [(2.3, 4), (8, 4), (2.3, 11)], (0, 0, 0))


def d_cars(m):
    m.box('slate', 31.0, 0.2, 31.0)
    for i, c in enumerate(('coral', 'sky', 'amber')):
        z = -9 + i * 9
        m.box(c, 10.0, 1.6, 4.4, (0, 0.9, z))
        m.box(c, 5.5, 1.4, 4.0, (-0.5, 2.5, z))
        m.box('glass', 5.6, 1.0, 4.1, (-0.5, 2.6, z))
        for x in (-3.2, 3.2):
            for dz in (-2.2, 2.2):
                m.cyl('charcoal', 0.8, 0.4, (x, 0.2, z + dz), 10)


def d_snowmobile(m):
    m.box('snow', 31.0, 0.4, 31.0)
    for i, c in enumerate(('coral', 'teal')):
        z = -6 + i * 12
        m.box('charcoal', 9.0, 0.3, 3.0, (0, 0.4, z))
        m.box(c, 6.0, 1.5, 2.6, (1, 0.8, z))
        m.box('charcoal', 2.5, 0.6, 1.6, (-1.5, 2.3, z))
        m.box('glass', 0.2, 1.0, 2.0, (3.8, 2.3, z))
    for x, z in ((-10, -10), (10, 9), (-11, 9)):
        tree(m, x, z, 1.5, 'cone', pot=False)


def d_dogshow(m):
    m.box('leaf', 31.0, 0.1, 31.0)
    for a in range(0, 360, 30):
        x, z = 12 * math.cos(math.radians(a)), 12 * math.sin(math.radians(a))
        m.box('offwhite', 0.3, 1.4, 0.3, (x, 0, z))
    m.cyl('offwhite', 12.1, 0.2, (0, 1.2, 0), 24)
    m.cyl('leaf', 11.9, 0.22, (0, 1.19, 0), 24)
    for i in range(3):
        x = -6 + i * 6
        m.box('brown', 2.0, 1.0, 0.8, (x, 1.0, 0))
        m.box('brown', 0.8, 0.8, 0.7, (x + 1.2, 1.8, 0))
        for dx in (-0.8, 0.8):
            m.box('brown', 0.3, 1.0, 0.3, (x + dx, 0, 0))
    for lvl, c in enumerate(('amber', 'steel', 'brown')):
        m.box(c, 3.0, 3.0 - lvl, 3.0, (-8 + lvl * 4, 0, -8))


def d_sleigh(m):
    m.box('snow', 31.0, 0.3, 31.0)
    m.box('coral', 8.0, 2.5, 4.5, (0, 1.2, 0))
    m.box('coral', 2.0, 4.5, 4.5, (-4, 1.2, 0))
    for z in (-2.0, 2.0):
        m.box('gold', 10.0, 0.3, 0.3, (0.5, 0.4, z))
        m.box('gold', 0.3, 1.0, 0.3, (5.5, 0.6, z))
    for i in range(4):
        m.box('gifts' and ('amber', 'teal', 'plum', 'green')[i], 1.5, 1.5, 1.5, (-1.5 + i * 1.6, 3.7, 0))
    for x in (8.0, 12.0):
        m.box('brown', 3.0, 1.8, 1.4, (x, 2.5, 0))
        m.box('brown', 1.0, 1.5, 0.8, (x + 1.8, 4.0, 0))
        for dx in (-1.0, 1.0):
            m.box('brown', 0.35, 2.5, 0.35, (x + dx, 0, 0))


def d_thanksgiving(m):
    m.box('wood', 31.0, 0.2, 31.0)
    m.box('wood', 16.0, 0.4, 6.0, (0, 3.0, 0))
    for x in (-7, 7):
        m.box('brown', 0.6, 3.0, 5.0, (x, 0, 0))
    m.cyl('orange', 1.6, 1.6, (-3, 3.4, 0), 12)
    m.cyl('brown', 2.0, 1.8, (2, 3.4, 0), 12)
    m.cyl('amber', 1.0, 1.0, (5, 3.4, 1), 10)
    for x, z in ((-12, -12), (12, -12), (-12, 12), (12, 12)):
        m.cyl('amber', 1.2, 3.0, (x, 0, z), 8)


def d_trains(m):
    m.box('leaf', 31.0, 0.1, 31.0)
    for r in (11.0, 12.0):
        m.cyl('steel', r, 0.3, (0, 0.1, 0), 28)
    m.cyl('leaf', 10.9, 0.35, (0, 0.1, 0), 28)
    m.node('loop', at=(0, 0.4, 0))
    for i, c in enumerate(('coral', 'teal', 'amber', 'sky')):
        a = math.radians(i * 20)
        m.box(c, 2.0, 2.0, 3.0, (11.5 * math.cos(a), 0, 11.5 * math.sin(a)), node='loop')
    m.cyl('charcoal', 0.5, 1.2, (11.5, 2.0, 0), 8, node='loop')
    m.key('loop', 2, 4.0, at=(0, 0.4, 0), turn=(0, 0, 0))
    m.key('loop', 2, 4.0, at=(0, 0.4, 0), turn=(0, 120, 0))
    m.key('loop', 2, 4.0, at=(0, 0.4, 0), turn=(0, 240, 0))
    m.box('offwhite', 4.0, 4.0, 4.0)
    m.extrude('coral', 4.2, [(-2.5, 4), (2.5, 4), (0, 6)], (0, 0, 0))


def d_fashion(m):
    m.box('charcoal', 6.0, 1.2, 28.0)
    m.box('pink', 6.2, 0.1, 28.2, (0, 1.2, 0))
    m.box('plum', 16.0, 10.0, 1.0, (0, 0, -14.5))
    for i in range(3):
        z = -8 + i * 8
        m.cyl('plum', 0.6, 2.2, (0, 1.3, z), 8)
        m.cyl('offwhite', 0.35, 0.7, (0, 3.5, z), 8)
    for x in (-8, 8):
        for z in (-6, 0, 6):
            m.box('slate', 1.2, 1.0, 1.2, (x, 0, z))


def d_minigolf(m):
    m.box('green', 31.0, 0.3, 31.0)
    for x, z in ((-10, -10), (0, 0), (10, 10), (-10, 8)):
        m.cyl('charcoal', 0.6, 0.32, (x, 0, z), 10)
        m.cyl('offwhite', 0.05, 3.0, (x, 0, z), 4)
        m.box('coral', 1.2, 0.8, 0.05, (x + 0.6, 2.2, z))
    m.box('wood', 8.0, 1.0, 0.6, (5, 0, -5))
    m.box('sky', 4.0, 3.0, 4.0, (-4, 0.3, 6))
    m.extrude('amber', 4.2, [(-2, 0), (2, 0), (0, 4)], (-4, 3.3, 6))


def d_coaster(m):
    m.box('slate', 31.0, 0.1, 31.0)
    for i in range(9):
        x = -14 + i * 3.5
        h = 3 + 7 * math.sin(i * 0.8) ** 2
        m.box('steel', 0.4, h, 0.4, (x, 0, 0))
        m.box('coral', 3.6, 0.4, 2.4, (x, h, 0))
    m.node('car', at=(0, 0, 0))
    m.box('amber', 3.0, 1.4, 2.0, (-14, 3.5, 0), node='car')
    m.key('car', 2, 3.0, at=(0, 0, 0))
    m.key('car', 2, 3.0, at=(28, 0, 0))


def d_shamrock(m):
    m.box('green', 31.0, 0.1, 31.0)
    for a in (90, 210, 330):
        x, z = 3.5 * math.cos(math.radians(a)), 3.5 * math.sin(math.radians(a))
        m.cyl('green', 3.2, 1.0, (x, 0.1, z), 16)
        m.cyl('leaf', 3.0, 1.05, (x, 0.1, z), 16)
    m.box('darkleaf', 1.0, 1.1, 7.0, (0, 0.1, -6.0))
    m.cyl('gold', 2.0, 2.5, (11, 0, 11), 12)
    for i, c in enumerate(('coral', 'orange', 'amber', 'green', 'sky', 'plum')):
        m.box(c, 22.0 - i * 2.4, 1.0, 1.0, (0, 12 - i, -13))


def d_july(m):
    deco_stage(m, 'red', lambda m: [m.box(c, 2.0, 8.0, 0.2, (-8 + i * 4, 1.2, -11.5)) for i, c in enumerate(('red', 'offwhite', 'blue', 'offwhite', 'red'))])
    for x in (-10, 0, 10):
        m.cyl('charcoal', 0.3, 6.0, (x, 0, 8), 6)
        m.cyl(('red', 'offwhite', 'blue')[int(x / 10) + 1], 1.5, 0.6, (x, 6.0, 8), 10)


def d_halloween(m):
    m.box('charcoal', 31.0, 0.1, 31.0)
    m.cyl('orange', 6.0, 7.0, (0, 0.1, 0), 16)
    m.cyl('darkleaf', 0.8, 1.5, (0, 7.1, 0), 8)
    for x in (-2.2, 2.2):
        m.extrude('black', 0.3, [(-1, 0), (1, 0), (0, 1.6)], (x, 4.0, 5.9))
    m.extrude('black', 0.3, [(-3, 0), (3, 0), (2, 1.2), (-2, 1.2)], (0, 1.8, 5.9))
    for x, z in ((-12, -12), (12, -12), (-12, 12), (12, 12)):
        m.cyl('orange', 1.5, 1.8, (x, 0, z), 10)


def d_hay(m):
    m.box('sand', 31.0, 0.1, 31.0)
    for x in range(-12, 13, 6):
        for z in range(-12, 13, 6):
            if (x + z) % 12 == 0:
                m.box('amber', 5.4, 2.5, 2.5, (x, 0, z))
            else:
                m.box('amber', 2.5, 2.5, 5.4, (x, 0, z))
    m.box('red', 4.0, 4.0, 4.0, (0, 2.5, 0))


def d_band(m):
    def props(m):
        for x in (-9, 9):
            m.box('charcoal', 2.5, 5.0, 2.0, (x, 1.2, -9))
        m.cyl('coral', 1.8, 1.2, (0, 1.2, -8), 12)
        m.cyl('steel', 0.1, 3.0, (-4, 1.2, -3), 4)
        m.cyl('steel', 0.1, 3.0, (4, 1.2, -3), 4)
    deco_stage(m, 'plum', props)
    for x in range(-12, 13, 6):
        m.box('amber', 0.8, 0.8, 0.8, (x, 8.5, -12))


def d_spring(m):
    m.box('leaf', 31.0, 0.1, 31.0)
    for x, z in ((-9, -9), (9, -9), (-9, 9), (9, 9), (0, 0)):
        tree(m, x, z, 2.0, 'round', pot=False, leaf='pink')
    for i in range(10):
        a = math.radians(i * 36)
        m.cyl(('amber', 'offwhite', 'plum')[i % 3], 1.0, 0.4, (13 * math.cos(a), 0.1, 13 * math.sin(a)), 10)


def d_summer(m):
    m.box('sand', 31.0, 0.2, 31.0)
    m.cyl('water', 8.0, 0.3, (6, 0, 6), 20, alpha=0.8)
    for x, z in ((-8, -8), (-10, 6)):
        tree(m, x, z, 2.0, 'palm', pot=False)
    for x, c in ((2, 'coral'), (8, 'teal')):
        m.cyl('offwhite', 0.15, 5.0, (x, 0, -8), 6)
        m.cyl(c, 3.5, 0.5, (x, 5.0, -8), 14)


def d_fall(m):
    m.box('brown', 31.0, 0.1, 31.0)
    for x, z in ((-9, -9), (9, -9), (-9, 9), (9, 9)):
        tree(m, x, z, 2.0, 'round', pot=False, leaf='orange')
    obj_pumpkins_at = [(-2, 0), (2, 1), (0, -3)]
    for x, z in obj_pumpkins_at:
        m.cyl('orange', 1.5, 1.8, (x, 0.1, z), 12)
    for x in (-13, 13):
        m.box('amber', 3.0, 2.0, 2.0, (x, 0, 0))


def d_winter(m):
    m.box('snow', 31.0, 0.3, 31.0)
    for x, z in ((-10, -10), (10, -10), (-10, 10), (10, 10)):
        tree(m, x, z, 2.0, 'cone', pot=False)
    obj = Model('x', '')
    m.cyl('snow', 2.6, 2.8, (0, 0.3, 0), 14)
    m.cyl('snow', 1.9, 2.2, (0, 3.1, 0), 14)
    m.cyl('snow', 1.3, 1.8, (0, 5.3, 0), 14)
    m.cyl('charcoal', 1.0, 1.5, (0, 7.1, 0), 12)
    m.box('orange', 0.3, 0.3, 1.2, (0, 6.2, 1.5))
    del obj


def d_christmas(m):
    m.box('snow', 31.0, 0.1, 31.0)
    m.box('coral', 4.0, 1.5, 4.0)
    for i, r in enumerate((7.0, 5.5, 4.0, 2.5)):
        m.cyl('darkleaf', r, 3.4, (0, 1.5 + i * 3.0, 0), 16)
        for k in range(6):
            a = math.radians(k * 60 + i * 20)
            m.cyl(('coral', 'amber', 'sky')[(k + i) % 3], 0.35, 0.35, (r * 0.85 * math.cos(a), 2.0 + i * 3.0, r * 0.85 * math.sin(a)), 6)
    m.cyl('amber', 0.8, 1.4, (0, 13.5, 0), 6)
    for x, z, c in ((-10, 8, 'coral'), (9, 9, 'teal'), (10, -9, 'plum'), (-9, -10, 'amber')):
        m.box(c, 2.5, 2.5, 2.5, (x, 0, z))


DECORATIONS = [('KITES', 'Kite Festival', d_kites), ('BOAT_SHOW', 'Boat Show', d_boat), ('CAR_SHOW', 'Car Show', d_cars),
               ('SNOWMOBILE', 'Snowmobile Show', d_snowmobile), ('DOG_SHOW', 'Dog Show', d_dogshow),
               ('SLEIGHRIDE', 'Sleigh Ride', d_sleigh), ('THANKSGIVING', 'Harvest Feast', d_thanksgiving),
               ('TRAINS', 'Model Trains', d_trains), ('FASHION_SHOW', 'Fashion Show', d_fashion),
               ('MINIGOLF', 'Mini Golf', d_minigolf), ('ROLLERCOASTER', 'Roller Coaster', d_coaster),
               ('ST_PATRICKS', 'Shamrock Day', d_shamrock), ('JULY_FOURTH', 'Independence Stage', d_july),
               ('HALLOWEEN', 'Halloween Pumpkin', d_halloween), ('HAY_MAZE', 'Hay Maze', d_hay),
               ('BAND_PROMO', 'Band Stage', d_band), ('SPRING', 'Spring Garden', d_spring),
               ('SUMMER', 'Beach Party', d_summer), ('FALL', 'Autumn Grove', d_fall),
               ('WINTER', 'Winter Scene', d_winter), ('CHRISTMAS1', 'Christmas Tree', d_christmas)]

ATRIUMS = [(1, 'Garden Atrium', lambda m: atrium(m, 'stone', 'warm', 'leaf'), 5000),
           (2, 'Plaza Atrium', lambda m: atrium(m, 'offwhite', 'slate', 'darkleaf'), 7000),
           (3, 'Sunset Atrium', lambda m: atrium(m, 'sand', 'coral', 'leaf'), 9000)]
CENTREPIECES = [(50, 'Fountain Centrepiece', centre_fountain), (51, 'Clock Tower', centre_clock),
                (52, 'Spinning Sculpture', centre_sculpture)]


def build_atriums():
    rows = ['// Atriums: id, name, model, animation, size x, size y, cost',
            '// ids below 50 are offered for building; 50 to 52 the standard centrepieces; 60 to 80 the',
            '// decorations of the special events, in the order of the event keywords']
    for aid, name, fn, cost in ATRIUMS:
        stem = slug(name)
        m = model('at', stem, f'Atrium "{name}"', 'atriums')
        fn(m)
        m.pins(40.0)
        anim = f'\\models\\at_{stem}\\at_{stem}.anm' if m.animated else '-'
        rows.append(f'{aid},{name},{stem}.mod,{anim},10,10,{cost}')

    def add(aid, name, fn, size):
        stem = slug(name)
        m = model('at', stem, f'Atrium decoration "{name}"', 'atriums')
        fn(m)
        m.pins(size * 4.0)
        anim = f'\\models\\at_{stem}\\at_{stem}.anm' if m.animated else '-'
        rows.append(f'{aid},{name},{stem}.mod,{anim},{size},{size},0')

    for aid, name, fn in CENTREPIECES:
        add(aid, name, fn, 4)
    for k, (kw, name, fn) in enumerate(DECORATIONS):
        add(60 + k, name, fn, 8)
    return rows


# ----------------------------------------------------------------------------------------------
# Entrances: the door stands in the tile's -z edge; a mat covers the tile inside.


def entrance(m, frame, style):
    m.box('slate', 4.0, 0.02, 3.6, (0, 0, 2.2))
    m.box(frame, 4.0, 0.5, 0.4, (0, 3.5, 0.2))
    for x in (-1.8, 1.8):
        m.box(frame, 0.4, 3.5, 0.4, (x, 0, 0.2))
    if style == 'revolving':
        m.cyl('glass', 1.5, 3.4, (0, 0, 0.9), 16, alpha=0.3)
        m.node('wings', at=(0, 0, 0.9))
        m.box('steel', 2.8, 3.2, 0.08, (0, 0.1, 0), node='wings')
        m.box('steel', 0.08, 3.2, 2.8, (0, 0.1, 0), node='wings')
        m.key('wings', 2, 1.5, at=(0, 0, 0.9), turn=(0, 0, 0))
        m.key('wings', 2, 1.5, at=(0, 0, 0.9), turn=(0, 30, 0))
        m.key('wings', 2, 1.5, at=(0, 0, 0.9), turn=(0, 60, 0))
    else:
        pairs = 2 if style != 'single' else 1
        w = 3.2 / (2 * pairs)
        for i in range(2 * pairs):
            m.box('glass', w - 0.08, 3.3, 0.06, (-1.6 + w * (i + 0.5), 0.1, 0.2), alpha=0.5)
            m.box('steel', 0.06, 3.3, 0.08, (-1.6 + w * (i + 1), 0.1, 0.2))
    if style == 'secure':
        for x in (-1.3, 1.3):
            m.box('charcoal', 0.3, 1.6, 0.6, (x, 0, 1.4))
            m.box('red', 0.32, 0.1, 0.62, (x, 1.6, 1.4))
    m.box('green', 2.4, 0.3, 0.05, (0, 3.6, 0.03))


ENTRANCES = [(1, 'Glass Doors', lambda m: entrance(m, 'slate', 'single'), 1500),
             (2, 'Double Doors', lambda m: entrance(m, 'warm', 'double'), 2500),
             (3, 'Revolving Door', lambda m: entrance(m, 'teal', 'revolving'), 4000),
             (4, 'Secure Entrance', lambda m: entrance(m, 'charcoal', 'secure'), 5000)]


def build_entrances():
    rows = ['// Entrances: id, name, model, animation, size x, size y, cost']
    for eid, name, fn, cost in ENTRANCES:
        stem = slug(name)
        m = model('en', stem, f'Entrance "{name}"', 'entrances')
        fn(m)
        anim = f'\\models\\en_{stem}\\en_{stem}.anm' if m.animated else '-'
        rows.append(f'{eid},{name},{stem}.mod,{anim},1,1,{cost}')
    return rows


def swatch_svg(colour, alpha):
    def shade(k):
        r, g, b = (min(255, int(c * 255 * k)) for c in PAL[colour])
        return f'#{r:02X}{g:02X}{b:02X}'
    op = 1.0 if alpha is None else alpha
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            '<defs><radialGradient id="s" cx="0.45" cy="0.4" r="0.75">'
            f'<stop offset="0" stop-color="{shade(1.06)}"/><stop offset="0.7" stop-color="{shade(0.94)}"/>'
            f'<stop offset="1" stop-color="{shade(0.72)}"/></radialGradient></defs>'
            f'<rect width="32" height="32" fill="url(#s)" fill-opacity="{op}"/>'
            f'<rect x="0.5" y="0.5" width="31" height="31" fill="none" stroke="{shade(0.6)}" stroke-opacity="{op}"/>'
            '</svg>\n')


# Specials and special-event objects come with scenarios, which name these models.


def sp_photo_booth(m):
    m.box('plum', 3.0, 3.2, 3.0)
    m.box('charcoal', 1.2, 2.4, 0.05, (0.5, 0.2, 1.51))
    m.box('amber', 3.1, 0.5, 3.1, (0, 3.2, 0))
    m.box('offwhite', 1.0, 0.6, 0.05, (-0.9, 1.8, 1.52))


def sp_juice_bar(m):
    m.box('green', 6.0, 1.2, 2.0, (0, 0, 1.0))
    m.box('offwhite', 6.2, 0.1, 2.2, (0, 1.2, 1.0))
    for i, c in enumerate(('orange', 'amber', 'pink', 'leaf')):
        m.cyl(c, 0.3, 0.7, (-2.2 + i * 1.5, 1.3, 1.0), 10)
    m.box('green', 6.4, 0.6, 0.3, (0, 3.4, -1.0))
    for x in (-3.0, 3.0):
        m.box('steel', 0.15, 3.4, 0.15, (x, 0, -1.0))


def sp_info_desk(m):
    m.cyl('teal', 2.6, 1.1, seg=20)
    m.cyl('offwhite', 2.7, 0.1, (0, 1.1, 0), 20)
    m.cyl('slate', 1.6, 1.2, (0, 0, 0), 16)
    m.box('offwhite', 1.6, 0.6, 0.1, (0, 2.6, 0))
    m.cyl('steel', 0.06, 1.4, (0, 1.2, 0), 5)


def ev_stage(m):
    m.box('charcoal', 11.0, 1.0, 6.0, (0, 0, -1.0))
    m.box('plum', 11.2, 0.1, 6.2, (0, 1.0, -1.0))
    for x in (-5.2, 5.2):
        m.box('slate', 0.4, 6.0, 0.4, (x, 0, -3.8))
    m.box('amber', 10.8, 0.8, 0.3, (0, 5.6, -3.8))


def ev_balloon_arch(m):
    for i in range(13):
        a = math.pi * i / 12
        m.cyl(('coral', 'amber', 'sky', 'green')[i % 4], 0.5, 0.9, (3.2 * math.cos(a), 3.2 * math.sin(a), 0), 10)
    for x in (-3.2, 3.2):
        m.box('warm', 0.8, 0.3, 0.8, (x, 0, 0))


def ev_prize_wheel(m):
    m.box('slate', 2.4, 0.4, 1.2)
    m.box('slate', 0.3, 3.0, 0.3, (0, 0.4, 0))
    m.node('wheel', at=(0, 3.2, 0.3), turn=(90, 0, 0))
    for i, c in enumerate(('coral', 'amber', 'teal', 'plum', 'green', 'sky')):
        a = math.radians(i * 60)
        m.box(c, 0.9, 0.1, 0.9, (0.7 * math.cos(a), 0, 0.7 * math.sin(a)), node='wheel')
    m.cyl('offwhite', 0.3, 0.2, (0, 0, 0), 10, node='wheel')
    m.key('wheel', 2, 1.5, at=(0, 3.2, 0.3), turn=(90, 0, 0))
    m.key('wheel', 2, 1.5, at=(0, 3.2, 0.3), turn=(90, 120, 0))
    m.key('wheel', 2, 1.5, at=(0, 3.2, 0.3), turn=(90, 240, 0))


SCENARIO_MODELS = [('sp', 'specials', 'photobooth', sp_photo_booth, 1), ('sp', 'specials', 'juicebar', sp_juice_bar, 2),
                   ('sp', 'specials', 'infodesk', sp_info_desk, 2), ('ev', 'specevents', 'stage', ev_stage, 3),
                   ('ev', 'specevents', 'balloonarch', ev_balloon_arch, 2),
                   ('ev', 'specevents', 'prizewheel', ev_prize_wheel, 1)]


def build_scenario_models():
    for prefix, folder, stem, fn, size in SCENARIO_MODELS:
        m = model(prefix, stem, f'Scenario object "{stem}"', folder)
        fn(m)
        m.pins(size * 4.0)


def write(path, text):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    old = open(full).read() if os.path.exists(full) else None
    if old != text:
        with open(full, 'w') as f:
            f.write(text)


def main():
    tables = {
        'mapobjects.csv': build_mapobjects(), 'commods.csv': build_commods(), 'lifts.csv': build_lifts(),
        'atriums.csv': build_atriums(), 'entrances.csv': build_entrances(), 'storeobjects.csv': build_fixtures(),
    }
    build_scenario_models()
    for name, rows in tables.items():
        for r in rows:
            assert len(r) < 1000, r
            assert ',,' not in r, r
        write(f'excel/{name}', '\n'.join(rows) + '\n')
    names = set()
    for m in MODELS:
        assert m.name not in names, m.name
        names.add(m.name)
        write(f'models/{m.name}.model', m.text())
    icon_lines = ['# Commodity icons (written by make_catalogue.py): drawn in stores and on the far view.',
                  '# output                        format  size   chain  source']
    for stem, svg in ICONS:
        write(f'icons/{stem}.svg', svg)
        icon_lines.append(f'tex/commods/{stem}.tex  rgba  64x64  mips  icons/{stem}.svg')
    write('icons.list', '\n'.join(icon_lines) + '\n')
    look_lines = ['# Store looks named by the goods table (written by make_catalogue.py): floor and shell.',
                  '# output                        format  size   chain  source']
    for cat, cname, _, _ in CATEGORIES:
        floor, accent = LOOK_COLOURS[cat]
        lc = cname.lower()
        # Floors: a tinted terrazzo, small tiles, large tiles, a flecked carpet with the accent.
        look_lines += [f'tiles/sf_{lc}1.tex  rgb  64x64  mips  gen speckle {floor} #D9D3C7 #A89F91 14 {cat}',
                       f'tiles/sf_{lc}2.tex  rgb  64x64  mips  gen tiles 16 2 {floor} #F2EFE8 #D9D3C7',
                       f'tiles/sf_{lc}3.tex  rgb  64x64  mips  gen tiles 32 2 {floor} #F2EFE8 #A89F91',
                       f'tiles/sf_{lc}4.tex  rgb  64x64  mips  gen speckle #C9C1B4 #A89F91 {accent} 18 {cat + 20}',
                       f'tiles/sw_{lc}1.tex  rgb  64x64  mips  gen gradient v {accent} #F2EFE8',
                       f'tiles/sw_{lc}2.tex  rgb  64x64  mips  gen solid {accent}',
                       f'tiles/sw_{lc}3.tex  rgb  64x64  mips  gen grid 32 2 #F2EFE8 {accent}',
                       f'tiles/sw_{lc}4.tex  rgb  64x64  mips  gen speckle {floor} #F2EFE8 #D9D3C7 20 {cat + 40}']
    write('looks.list', '\n'.join(look_lines) + '\n')
    swatch_lines = ['# The shaded swatches of the models (written by make_catalogue.py), beside each model.',
                    '# output                        format  size   chain  source']
    for key, (colour, alpha) in sorted(SWATCHES.items()):
        write(f'swatches/{key}.svg', swatch_svg(colour, alpha))
    for m in MODELS:
        for key in m.textures:
            swatch_lines.append(f'models/{m.name}/{key}.tex  rgba  32x32  mips  swatches/{key}.svg')
    write('swatches.list', '\n'.join(swatch_lines) + '\n')


if __name__ == '__main__':
    main()
