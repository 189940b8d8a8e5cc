"""Cuts one SVG scene into the tiles the game draws side by side: each tile an SVG whose top
left is the tile's corner in the scene, numbered from 1 row by row. The content scripts that
write backdrops import it (sys.path gets this folder) and keep only their scenes and lists."""

import os

# The full-screen grid: 800x600 in 12 tiles, columns 256, 256, 256, 32 wide, rows 256, 256, 88
# high; every entry is (offset, tile size, texture size), the last row in a 128-high texture.
SCREEN_COLS = [(0, 256, 256), (256, 256, 256), (512, 256, 256), (768, 32, 32)]
SCREEN_ROWS = [(0, 256, 256), (256, 256, 256), (512, 88, 128)]

# The dialog grid: 567x440 in 6 tiles, each in the top left of a power-of-two texture.
DIALOG_COLS = [(0, 256, 256), (256, 256, 256), (512, 55, 64)]
DIALOG_ROWS = [(0, 256, 256), (256, 184, 256)]


def spans(sizes):
    """(offset, size, size) entries for tiles laid edge to edge, each texture its tile's size."""
    out, at = [], 0
    for size in sizes:
        out.append((at, size, size))
        at += size
    return out


def cut(scene, width, height, cols, rows, tex_name, svg_name, root, maker, clip=False):
    """Writes one SVG per tile of a width x height scene under root: cols are (x, w, texture w),
    rows (y, h, texture h); tex_name(k, column, row) and svg_name(k, column, row) name tile k's
    texture and its SVG (relative to root), columns and rows counted from 1. With clip, texels
    outside the scene stay transparent however far its drawing reaches. Returns one
    (texture, "WxH", svg) record per tile, row by row."""
    records = []
    k = 0
    for ri, (ry, rh, th) in enumerate(rows):
        for ci, (cx, cw, tw) in enumerate(cols):
            k += 1
            name = tex_name(k, ci + 1, ri + 1)
            src = svg_name(k, ci + 1, ri + 1)
            body = scene
            defs = ""
            if clip:
                defs = (f'  <defs><clipPath id="picture"><rect width="{width}" height="{height}"/>'
                        f'</clipPath></defs>\n')
                body = f'  <g clip-path="url(#picture)">{scene}</g>\n'
            svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{tw}" height="{th}" '
                   f'viewBox="{cx} {ry} {tw} {th}">\n'
                   f'  <!-- {name}: {cw}x{rh} from ({cx}, {ry}) of a {width}x{height} '
                   f'picture; made by {maker}. -->\n'
                   f'{defs}{body}</svg>\n')
            path = os.path.join(root, src)
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            with open(path, "w") as f:
                f.write(svg)
            records.append((name, f"{tw}x{th}", src))
    return records
