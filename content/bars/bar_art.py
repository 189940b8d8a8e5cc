"""What the construction bars' picture scripts share: a button's four looks written with its
image list and texture row, the backdrop cut into its three tiles, and the read-out slates."""

import os

import make_panel as mp  # the panel's faces, palettes and icon helpers; the callers put it on the path

HERE = os.path.dirname(os.path.abspath(__file__))
BACKDROP_TILES = [(0, 256), (256, 256), (512, 72)]  # (top, height) in the bar's rows


def images_file(name, tex, w, h, script):
    lines = [f"# {name}: looks normal, hot, pressed, disabled; {w}x{h} each, stacked in {tex} "
             f"(content/bars/{script}).\n"]
    lines += [f'image "{tex}" 0 {i * h}\n' for i in range(4)]
    return "".join(lines)


def button(rows, script, folder, name, tex, icon, accent, w, h, scale):
    """The looks as tex/<tex>.tex from svg/<tex with _>.svg, and <folder>/<name>.images."""
    body = mp.button_looks(icon, accent, w, h, 1, scale)
    src = f"svg/{tex.replace('/', '_')}.svg"
    open(os.path.join(HERE, src), "w").write(mp.svg(w, h * 4, body, comment=f"{name}: four looks"))
    rows.append(f"tex/{tex}.tex  rgba  {w}x{h * 4}  nomips  {src}")
    open(os.path.join(folder, name + ".images"), "w").write(images_file(name, f"tex/{tex}.tex", w, h, script))


def backdrop_tiles(rows, stem, body):
    """The 144-wide backdrop as tex/build/<stem>1-3.tex."""
    for i, (top, h) in enumerate(BACKDROP_TILES, start=1):
        src = f"svg/{stem}{i}.svg"
        open(os.path.join(HERE, src), "w").write(
            mp.svg(144, h, body, view=f"0 {top} 144 {h}", comment=f"the bar's rows {top} to {top + h}"))
        rows.append(f"tex/build/{stem}{i}.tex  rgb  144x{h}  nomips  {src}")


def readout_slates(spans, marks):
    """The read-outs' slates for the (top, bottom) spans and, at each (top, draw), a mark."""
    b = [f'<rect x="44.5" y="{top + 0.5}" width="95" height="{bottom - top - 1}" rx="3" fill="#22262B" '
         f'stroke="#1A1D21"/>' for top, bottom in spans]
    p = {"main": mp.STONE, "accent": mp.TEAL, "line": mp.OUTLINE}
    for top, draw in marks:
        b.append(f'<g transform="translate(14 {top}) scale(0.7)">')
        b += draw(p)
        b.append("</g>")
    return b
