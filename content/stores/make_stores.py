#!/usr/bin/env python3
# Writes the store content: the shell of every store size (meshes/<size>/: inside, right, back and
# left), the storefront of every style the goods table names plus the bare front (-1) in every
# size, and the textures beside them (stores.list). Run it after editing this file:
#     python3 content/stores/make_stores.py
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [(3, 3), (6, 3), (3, 6), (6, 6)]
SHELL_HEIGHT = 3.95
FRONT_HEIGHT = 3.5
# Sign colours by style; -1 is the bare front of a store to let.
SIGN = {-1: '#A89F91', 0: '#00CC66', 1: '#1FA3A3', 2: '#F26B5B', 3: '#F5B841', 4: '#7EC8E3', 5: '#7A4E8C'}


def styles_named():
    styles = {-1}
    path = os.path.join(HERE, '..', 'catalogue', 'excel', 'commods.csv')
    with open(path) as f:
        for row in csv.reader(f):
            if not row or row[0].startswith('//') or row[0].startswith('/*'):
                continue
            styles.update(int(v) for v in row[24:28])
    return sorted(styles)


def fmt(v):
    return f'{v:.3f}'.rstrip('0').rstrip('.')


def box(node, mat, x0, x1, y0, y1, z0, z1):
    # modelc's box: x and z about the centre, y from the bottom.
    return (f'box {node} {mat} {fmt(x1 - x0)} {fmt(y1 - y0)} {fmt(z1 - z0)}  '
            f'at {fmt((x0 + x1) / 2)} {fmt(y0)} {fmt((z0 + z1) / 2)}')


def turned_box(node, mat, depth, x0, x1, up0, up1, z0, z1):
    # A box given in the store's frame (x, up, z from the back towards the door) in a model whose
    # z is up and whose y runs from the door side (0) to the back (depth): the game turns these
    # meshes a quarter about x when it fits them.
    return box(node, mat, x0, x1, depth - z1, depth - z0, up0, up1)


def point(node, mat, x, y, z):
    # A box of no size: it draws nothing but counts in the mesh's box, which the game fits to
    # the footprint, so that the visible parts can stand clear of the other parts' faces.
    return box(node, mat, x, x, y, y, z, z)


def turned_point(node, mat, depth, x, up, z):
    return turned_box(node, mat, depth, x, x, up, up, z, z)


def write(rel, lines):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def shell_models(w, d, textures):
    size = f'{w}x{d}'
    W, D = 4.0 * w, 4.0 * d
    folder = f'meshes/{size}'
    for name, spec in [('plaster', 'gen gradient v #F2EFE8 #D9D3C7'), ('coping', 'gen noise #3A3F47 6 5'),
                       ('shell', 'gen noise #E9E4DA 5 9')]:
        textures.append(f'{folder}/{name}.tex  rgb  64x64  mips  {spec}')
    head = ['# Written by make_stores.py.']
    mats = ['material plaster  texture plaster.tex', 'material coping  texture coping.tex',
            'material shell  texture shell.tex']
    # Two faces in one plane facing one way fight in the depth buffer, so no face of a part lies
    # in the plane of another's unless they face apart. The outer parts: the back one along the
    # whole back, the left one from there to the door side, the right one outside the footprint
    # (where the right-hand neighbour's left one would stand), so that neighbours' backs meet.
    # The inner walls stand a little inside the outer ones, above their bottom and below their
    # coping; between neighbours, whose shared sides show no outer part, they make the wall.
    # Points at the corners give the inside the box the game fits to the footprint.
    o, c = 0.2, 0.12  # outer wall thickness, coping height
    e = 0.02          # clearance of the inner walls from the outer faces, in depth-buffer terms
    inner_height = SHELL_HEIGHT - 0.02
    inner = [
        turned_point('inner', 'shell', D, 0, 0, 0),
        turned_point('inner', 'shell', D, W, SHELL_HEIGHT, D),
        turned_box('inner', 'shell', D, o + e, W - o, e, inner_height, e, o + e),  # back
        turned_box('inner', 'shell', D, e, o + e, e, inner_height, e, D - e),      # left
        turned_box('inner', 'shell', D, W - o, W - e, e, inner_height, e, D - e),  # right
    ]
    write(f'models/{size}_inside.model', head + [f'# Inside of the {size} store: inner walls, z up.'] + mats +
          ['node root  dummy', 'node inner  parent root'] + inner + [f'output {folder}/inside'])
    parts = {
        'right': ('rightwall', (0, o, 0, D)),
        'back': ('backwall', (0, W, 0, o)),
        'left': ('leftwall', (0, o, o, D)),
    }
    for part, (node, (x0, x1, z0, z1)) in parts.items():
        lines = head + [f'# The {part} outer wall of the {size} store, in the store frame (y up).'] + mats
        lines += ['node root  dummy', f'node {node}  parent root']
        if (x0, z0) != (0, 0):
            lines.append(point(node, 'plaster', 0, 0, 0))  # the part's box starts at the store's corner
        lines += [box(node, 'plaster', x0, x1, 0, SHELL_HEIGHT - c, z0, z1),
                  box(node, 'coping', x0, x1, SHELL_HEIGHT - c, SHELL_HEIGHT, z0, z1),
                  f'output {folder}/{part}']
        write(f'models/{size}_{part}.model', lines)


def front_model(style, w, d, textures):
    size = f'{w}x{d}'
    stem = f'stf{style}{size}'
    folder = f'storefronts/storefront{style}/{stem}/{stem}_hrc'
    W, D = 4.0 * w, 4.0
    sign = SIGN.get(style, '#00CC66')
    for name, spec in [('frame', 'rgb  32x32  mips  gen noise #3A3F47 5 3'),
                       ('glass', 'rgba  32x32  mips  gen gradient v #C8E6F0B0 #7EC8E360'),
                       ('sign', f'rgb  32x32  mips  gen gradient v {sign} #F2EFE8'),
                       ('kerb', 'rgb  32x32  mips  gen noise #D9D3C7 6 8')]:
        textures.append(f'{folder}/{name}.tex  {spec}')
    for i in range(1, 5):
        textures.append(f'{folder}/stempty{i}.tex  rgb  32x32  mips  gen grid 32 3 #F2EFE8 {sign}')
    lines = ['# Written by make_stores.py.', f'# Storefront style {style} of the {size} store, z up.',
             'material frame  texture frame.tex', 'material glass  texture glass.tex  alpha 0.45',
             'material sign  texture sign.tex', 'material kerb  texture kerb.tex']
    lines += [f'material slot{i}  texture stempty{i}.tex' for i in range(1, 5)]
    lines += ['node root  dummy', 'node front  parent root']
    tb = lambda mat, *box_: turned_box('front', mat, D, *box_)
    o = 0.2                   # the outer walls' thickness: the facade stands between them
    p = 0.15                  # door post width
    fz0, fz1 = 3.8, 4.0       # the facade's depth, at the door side of the front row
    door = (w // 2 + 0.5) * 4.0
    dw = 1.1                  # half the door opening
    # The front's box is the front row, which the game fits it to; the side walls stand at its
    # ends, so the facade keeps clear of their faces.
    lines += [turned_point('front', 'frame', D, 0, 0, 0), turned_point('front', 'frame', D, W, FRONT_HEIGHT, D)]
    lines += [tb('kerb', o, door - dw - p, 0, 0.35, fz0, fz1), tb('kerb', door + dw + p, W - o, 0, 0.35, fz0, fz1)]
    lines += [tb('glass', o, door - dw - p, 0.35, 2.7, fz0 + 0.05, fz1 - 0.05),
              tb('glass', door + dw + p, W - o, 0.35, 2.7, fz0 + 0.05, fz1 - 0.05)]
    lines += [tb('frame', door - dw - p, door - dw, 0, 2.7, fz0, fz1),
              tb('frame', door + dw, door + dw + p, 0, 2.7, fz0, fz1)]
    # The canopy with the sign band, and the four display boards on top of it.
    lines += [tb('sign', o, W - o, 2.7, 3.38, 2.6, fz1)]
    gap = W / 4
    bw = min(gap - 0.4, 2.4)
    for i in range(4):
        cx = gap * (i + 0.5)
        lines.append(tb(f'slot{i + 1}', cx - bw / 2, cx + bw / 2, 3.38, FRONT_HEIGHT, 2.7, 2.7 + min(bw, 1.25)))
    lines.append(f'output {folder}/{stem}')
    write(f'models/{stem}.model', lines)


def main():
    models = os.path.join(HERE, 'models')
    if os.path.isdir(models):
        for n in os.listdir(models):
            os.remove(os.path.join(models, n))
    textures = ['# Store shells and storefronts (written by make_stores.py): the textures beside their meshes.',
                '# output                        format  size   chain  source']
    for w, d in SIZES:
        shell_models(w, d, textures)
    for style in styles_named():
        for w, d in SIZES:
            front_model(style, w, d, textures)
    write('stores.list', textures)


main()
