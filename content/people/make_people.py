#!/usr/bin/env python3
# Writes the person sprite sets: for every look a 256x256 picture (svg/<look>.svg, rendered by
# texc from people.list) of five view angles (rows: 0 = walking towards the camera, 45, 90 = side
# view walking to the right of the picture, 135, 180 = walking away) and eight walk frames (columns), and its table (<look>.csv, one line
# per view and frame: angle, frame, width, height, x, y, unused, texture).
# Run it after editing this file: python3 content/people/make_people.py
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CELL_W, CELL_H = 32, 48

SKIN = ['#E8B894', '#C68A62', '#8D5B3E']
HAIR = {'dark': '#3B2A20', 'brown': '#6B4A2E', 'blond': '#D8B05A', 'grey': '#C8C6C2', 'black': '#1E1E22'}


def look(name, shirt, legs, skin=0, hair='brown', height=1.0, skirt=False, long_hair=False,
         stoop=0.0, bag=None, cap=None, badge=None, tool=None, sash=None):
    return dict(name=name, shirt=shirt, legs=legs, skin=SKIN[skin], hair=HAIR[hair],
                height=height, skirt=skirt, long_hair=long_hair, stoop=stoop, bag=bag, cap=cap,
                badge=badge, tool=tool, sash=sash)


# Shoppers wear the palette's neutrals and soft accents; staff wear strong uniforms so that a
# player tells them from shoppers at a glance: janitors teal overalls, guards slate with an amber
# badge and cap, greeters a mall-green vest with a white sash.
BASE = [
    look('boy', '#7EC8E3', '#3A3F47', skin=1, hair='dark', height=0.66),
    look('man', '#A89F91', '#3A3F47', skin=0, hair='brown'),
    look('Oldman', '#D9D3C7', '#6B645A', skin=0, hair='grey', height=0.95, stoop=2.0),
    look('girl', '#F26B5B', '#7EC8E3', skin=0, hair='blond', height=0.64, skirt=True, long_hair=True),
    look('woman', '#7A4E8C', '#24272C', skin=2, hair='black', height=0.94, skirt=True, long_hair=True),
    look('Oldwoman', '#C9A0B8', '#A89F91', skin=0, hair='grey', height=0.9, skirt=True, stoop=2.0),
]
LOOKS = list(BASE)
for b in BASE:
    withbag = dict(b)
    withbag['name'] = b['name'] + 'Bag'
    withbag['bag'] = '#F5B841'
    LOOKS.append(withbag)
LOOKS += [
    look('Janitor', '#1FA3A3', '#1FA3A3', skin=1, hair='dark', tool='mop', cap='#1FA3A3'),
    look('Security', '#3A3F47', '#24272C', skin=0, hair='dark', cap='#24272C', badge='#F5B841'),
    look('Greeter', '#00CC66', '#3A3F47', skin=2, hair='black', sash='#F2EFE8'),
    # Trained staff: the same trades, one step brighter and marked on the chest.
    look('JanitorPro', '#1FA3A3', '#3A3F47', skin=0, hair='brown', tool='mop', cap='#F2EFE8'),
    look('JanitorExpert', '#1FA3A3', '#24272C', skin=2, hair='black', tool='mop', cap='#F5B841'),
    look('SecurityPro', '#3A3F47', '#3A3F47', skin=1, hair='dark', cap='#24272C', badge='#F2EFE8'),
    look('SecurityExpert', '#24272C', '#24272C', skin=0, hair='grey', cap='#F5B841', badge='#F5B841'),
    # Event sims: each its own loud colour, unlike any shopper.
    look('Event0', '#9BC53D', '#5E7A2A', skin=0, hair='dark', stoop=1.5),
    look('Event1', '#F26B5B', '#24272C', skin=1, hair='black', cap='#F26B5B'),
    look('Event2', '#F5B841', '#7A4E8C', skin=2, hair='blond', long_hair=True),
    look('Event3', '#F2EFE8', '#F26B5B', skin=0, hair='blond', cap='#7A4E8C', sash='#F5B841'),
    look('Event4', '#24272C', '#24272C', skin=1, hair='black', cap='#24272C', bag='#3A3F47'),
]


def rect(x, y, w, h, fill, rx=0.0):
    return (f'<rect x="{x:.2f}" y="{y:.2f}" width="{max(w, 0.1):.2f}" height="{max(h, 0.1):.2f}" '
            f'rx="{rx:.2f}" fill="{fill}" stroke="#24272C" stroke-width="0.6"/>')


def pose(lk, view, frame, ox, oy):
    """One figure in the cell at (ox, oy): view 0 front, 2 side (walking to the right), 4 behind."""
    out = []
    view = 4 - view  # drawn below as 0 behind .. 4 front
    side = math.sin(math.radians(view * 45))  # 0 front/back, 1 profile
    front = view >= 3
    phase = math.sin(frame * 2 * math.pi / 8)
    bob = abs(math.cos(frame * 2 * math.pi / 8)) * 0.8
    s = lk['height']
    ground = oy + CELL_H - 2
    cx = ox + CELL_W / 2
    leg_h = 16 * s
    body_h = 14 * s
    head_r = 4.6 * (0.9 + 0.1 * s) if s < 0.8 else 4.6
    body_w = 11 * (1 - 0.35 * side) * (0.8 + 0.2 * s)
    hip_y = ground - leg_h - bob
    top_y = hip_y - body_h
    lean = lk['stoop'] * side
    # Shadowless outline figure: legs (swinging in profile, lifting in front/back), body, arms,
    # head; back views show hair, front views a face.
    leg_w = 3.4 * (0.8 + 0.2 * s)
    for sign in (-1, 1):
        swing = sign * phase * 5 * side * s
        lift = max(0.0, sign * phase) * 2.5 * (1 - side)
        lx = cx + sign * (body_w / 4) * (1 - side) + swing - leg_w / 2
        out.append(rect(lx, hip_y, leg_w, leg_h + bob - lift, lk['legs'], 1))
        out.append(rect(lx - 0.3 + (1.2 * side), ground - lift - 2, leg_w + 0.6 + side, 2, '#24272C', 0.8))
    if lk['skirt']:
        out.append(f'<path d="M{cx - body_w / 2 + lean:.2f},{hip_y - 2:.2f} L{cx + body_w / 2 + lean:.2f},{hip_y - 2:.2f} '
                   f'L{cx + body_w / 2 + 2:.2f},{hip_y + leg_h * 0.45:.2f} L{cx - body_w / 2 - 2:.2f},{hip_y + leg_h * 0.45:.2f} Z" '
                   f'fill="{lk["shirt"]}" stroke="#24272C" stroke-width="0.6"/>')
    # Arms swing against the legs.
    arm_w = 2.8
    arm_h = body_h * 0.9
    for sign in (-1, 1):
        swing = -sign * phase * 4 * side
        ax = cx + sign * (body_w / 2 + arm_w / 2 - 0.5) * (1 - 0.8 * side) + swing + lean - arm_w / 2
        out.append(rect(ax, top_y + 1, arm_w, arm_h, lk['shirt'], 1.2))
        out.append(rect(ax + 0.2, top_y + arm_h, arm_w - 0.4, 2.4, lk['skin'], 1.2))
    out.append(rect(cx - body_w / 2 + lean, top_y, body_w, body_h + 1, lk['shirt'], 2.5))
    if lk['sash']:
        out.append(f'<path d="M{cx - body_w / 2 + lean + 1:.2f},{top_y + 1:.2f} L{cx + body_w / 2 + lean - 1:.2f},{top_y + body_h - 1:.2f}" '
                   f'stroke="{lk["sash"]}" stroke-width="2.2"/>')
    if lk['badge'] and front:
        out.append(f'<circle cx="{cx - body_w / 4 + lean:.2f}" cy="{top_y + 4:.2f}" r="1.6" fill="{lk["badge"]}"/>')
    if lk['bag']:
        bx = cx + (body_w / 2 + 1.5) * (1 - side) + lean - 3 + phase * 2 * side
        out.append(rect(bx, hip_y - 3, 6, 7, lk['bag'], 1))
    if lk['tool'] == 'mop':
        tx = cx - (body_w / 2 + 2) * (1 - side) + 5 * side + lean
        out.append(f'<line x1="{tx:.2f}" y1="{top_y - 2:.2f}" x2="{tx + 2:.2f}" y2="{ground - 1:.2f}" stroke="#A89F91" stroke-width="1.4"/>')
        out.append(rect(tx - 1.5, ground - 3, 7, 3, '#F2EFE8', 1))
    hx = cx + lean * 1.4 + side * 1.0
    hy = top_y - head_r + 0.5
    out.append(f'<circle cx="{hx:.2f}" cy="{hy:.2f}" r="{head_r:.2f}" fill="{lk["skin"]}" stroke="#24272C" stroke-width="0.6"/>')
    # Hair: a cap over the back of the head; long hair falls to the shoulders.
    if view <= 1:
        out.append(f'<circle cx="{hx:.2f}" cy="{hy:.2f}" r="{head_r - 0.3:.2f}" fill="{lk["hair"]}"/>')
    else:
        back = -side * 1.6
        out.append(f'<path d="M{hx - head_r:.2f},{hy:.2f} A{head_r:.2f},{head_r:.2f} 0 0 1 {hx + head_r:.2f},{hy:.2f} '
                   f'L{hx + head_r + back:.2f},{hy - 1:.2f} L{hx - head_r + back:.2f},{hy - 1:.2f} Z" fill="{lk["hair"]}"/>')
    if lk['long_hair']:
        lx = hx - side * head_r * 0.8 - (head_r if side < 0.5 else 1.2)
        out.append(rect(lx, hy - 1, (2 * head_r) * (1 - side) + 2.4 * side, head_r + 3, lk['hair'], 1.2))
    if view >= 2:
        # Eyes: two in front, one in profile (towards the walking direction).
        if view == 2:
            out.append(f'<circle cx="{hx + head_r * 0.55:.2f}" cy="{hy + 0.6:.2f}" r="0.7" fill="#24272C"/>')
        else:
            d = head_r * 0.42 * (1 - 0.4 * side)
            off = side * 1.4
            for e in (-d, d):
                out.append(f'<circle cx="{hx + e + off:.2f}" cy="{hy + 0.6:.2f}" r="0.7" fill="#24272C"/>')
    if lk['cap']:
        out.append(f'<path d="M{hx - head_r - 0.3:.2f},{hy - 0.8:.2f} A{head_r + 0.3:.2f},{head_r + 0.3:.2f} 0 0 1 {hx + head_r + 0.3:.2f},{hy - 0.8:.2f} Z" '
                   f'fill="{lk["cap"]}" stroke="#24272C" stroke-width="0.6"/>')
        if view >= 2:
            out.append(rect(hx - (head_r + 1) * (1 - side) + side * 1, hy - 1.6, 2 * head_r * (1 - side) + 5 * side + 2, 1.4, lk['cap'], 0.5))
    return out


def main():
    os.makedirs(os.path.join(HERE, 'svg'), exist_ok=True)
    lst = ['# Person sprite sets, written by make_people.py: five views down, eight walk frames across.',
           '# output                       format  size     chain   source']
    for lk in LOOKS:
        name = lk['name']
        parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
        for view in range(5):
            for frame in range(8):
                parts += pose(lk, view, frame, frame * CELL_W, view * CELL_H)
        parts.append('</svg>')
        with open(os.path.join(HERE, 'svg', name + '.svg'), 'w') as f:
            f.write('\n'.join(parts) + '\n')
        tex = name.lower() + '.tex'
        lines = [f'// {name}: angle, frame, width, height, x, y, unused, texture']
        for view in range(5):
            for frame in range(8):
                lines.append(f'{view * 45},{frame},{CELL_W},{CELL_H},{frame * CELL_W},{view * CELL_H},0,{tex}')
        with open(os.path.join(HERE, name + '.csv'), 'w') as f:
            f.write('\n'.join(lines) + '\n')
        lst.append(f'people/{tex:<24} rgba    256x256  mips    svg/{name}.svg')
    with open(os.path.join(HERE, 'people.list'), 'w') as f:
        f.write('\n'.join(lst) + '\n')


if __name__ == '__main__':
    main()
