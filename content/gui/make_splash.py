#!/usr/bin/env python3
"""Writes the game's full-size pictures, each one scene cut into the tiles the game draws side
by side, every tile an SVG whose top left is the tile's corner in the scene:

- splash.list: the full-screen pictures (800x600 in the 12-tile grid: columns 256, 256, 256, 32
  wide; rows 256, 256, 88 high, numbered row by row, each tile in the top left of its texture):
  the loading picture splash/load1-12, the play-guide board splash/esrb1-12, the publisher's
  mark tex/brenmor1-12 and the main menu splash/splash<column><row>;
- panels.list: the bars and backdrops of the game screen: the message bar tex/main/messagebar1-3
  (768x16 in three), the news history tex/info/messages/msg1-6 (567x440 in the 6-tile shape)
  and the store bar tex/build/storebar1-3 (144x584 in three, stacked).

Run it from anywhere: python3 content/gui/make_splash.py; commit what it wrote."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import tiles  # noqa: E402

SLATE, CHARCOAL, OFFWHITE, STONE, WARMGREY = "#3A3F47", "#24272C", "#F2EFE8", "#D9D3C7", "#A89F91"
GREEN, TEAL, CORAL, AMBER, SKY, PLUM = "#00CC66", "#1FA3A3", "#F26B5B", "#F5B841", "#7EC8E3", "#7A4E8C"
LIGHT, DARK = "#CCCCCC", "#333333"  # the toolkit's bevel colours
FONT = 'font-family="DejaVu Sans"'


def text(x, y, size, words, fill, anchor="middle", weight="bold", spacing=0, outline=None,
         extra=""):
    """SVG text in DejaVu Sans (installed with the build tools); an outline is drawn under the fill."""
    stroke = f' stroke="{outline[0]}" stroke-width="{outline[1]}" paint-order="stroke" stroke-linejoin="round"' if outline else ""
    return (f'<text x="{x}" y="{y}" {FONT} font-weight="{weight}" font-size="{size}" '
            f'text-anchor="{anchor}" letter-spacing="{spacing}" fill="{fill}"{stroke} {extra}>{words}</text>')


def bevel(x, y, w, h, light=LIGHT, dark=DARK):
    """A one-pixel bevel on the inside edge of a box: light top-left, dark bottom-right."""
    return (f'<path d="M{x + 0.5} {y + h - 0.5} V{y + 0.5} H{x + w - 0.5}" fill="none" stroke="{light}"/>'
            f'<path d="M{x + w - 0.5} {y + 0.5} V{y + h - 0.5} H{x + 0.5}" fill="none" stroke="{dark}"/>')


# The loading picture: a calm daytime view of the mall under the logo's tubes.
LOAD = f"""
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{SKY}"/><stop offset="1" stop-color="{OFFWHITE}"/>
    </linearGradient>
    <linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{STONE}"/><stop offset="1" stop-color="{WARMGREY}"/>
    </linearGradient>
  </defs>
  <rect width="800" height="600" fill="url(#sky)"/>
  <rect y="430" width="800" height="170" fill="url(#floor)"/>
  <!-- The mall: a long low front, a glass atrium, sign bands in the accents. -->
  <rect x="60" y="250" width="680" height="180" fill="#D9D3C7" stroke="#A89F91" stroke-width="2"/>
  <rect x="300" y="170" width="200" height="260" fill="#1FA3A3" fill-opacity="0.55" stroke="#3A3F47" stroke-width="3"/>
  <path d="M300 170 L400 120 L500 170 Z" fill="#7EC8E3" stroke="#3A3F47" stroke-width="3"/>
  <g stroke="#3A3F47" stroke-width="2" fill="none">
    <path d="M350 170 V430 M400 170 V430 M450 170 V430 M300 250 H500 M300 330 H500"/>
  </g>
  <rect x="80" y="270" width="200" height="22" fill="#F26B5B"/>
  <rect x="520" y="270" width="200" height="22" fill="#F5B841"/>
  <g fill="#7EC8E3" fill-opacity="0.7" stroke="#3A3F47" stroke-width="2">
    <rect x="90" y="310" width="80" height="100"/><rect x="190" y="310" width="80" height="100"/>
    <rect x="530" y="310" width="80" height="100"/><rect x="630" y="310" width="80" height="100"/>
  </g>
  <!-- The logo's green tubes over the atrium. -->
  <g fill="none" stroke="#00CC66" stroke-width="10" stroke-linecap="round">
    <path d="M360 90 C360 55 440 55 440 90 C440 125 360 125 360 90 M420 110 L450 135"/>
  </g>
  <!-- Planters along the front. -->
  <g fill="#3CB371" stroke="#24272C" stroke-width="1.5">
    <circle cx="120" cy="445" r="18"/><circle cx="260" cy="445" r="18"/>
    <circle cx="540" cy="445" r="18"/><circle cx="680" cy="445" r="18"/>
  </g>
"""

# The play-guide board: our own made-up age guidance, a rounded board on a dark slate screen.
ESRB = f"""
  <defs>
    <radialGradient id="ground" cx="0.5" cy="0.45" r="0.75">
      <stop offset="0" stop-color="{SLATE}"/><stop offset="1" stop-color="{CHARCOAL}"/>
    </radialGradient>
  </defs>
  <rect width="800" height="600" fill="url(#ground)"/>
  <!-- The board: off-white card, teal head band, the large letter in a ring, the word below. -->
  <rect x="288" y="106" width="240" height="328" rx="22" fill="#000000" fill-opacity="0.25"/>
  <rect x="280" y="98" width="240" height="328" rx="22" fill="{OFFWHITE}" stroke="{CHARCOAL}" stroke-width="4"/>
  <path d="M302 100 H498 A20 20 0 0 1 518 120 V150 H282 V120 A20 20 0 0 1 302 100 Z" fill="{TEAL}"/>
  <path d="M282 150 H518" stroke="{CHARCOAL}" stroke-width="3"/>
  {text(400, 135, 24, "PLAY GUIDE", OFFWHITE, spacing=3)}
  <circle cx="400" cy="258" r="84" fill="none" stroke="{GREEN}" stroke-width="8"/>
  <circle cx="400" cy="258" r="74" fill="{STONE}" fill-opacity="0.45"/>
  {text(402, 314, 160, "E", CHARCOAL)}
  <rect x="282" y="364" width="236" height="42" fill="{CHARCOAL}"/>
  {text(400, 394, 26, "EVERYONE", OFFWHITE, spacing=4)}
  {text(400, 490, 21, "Suitable for all ages. Mild cartoon shopping.", STONE, weight="normal")}
  <path d="M300 516 H500" stroke="{GREEN}" stroke-width="2" stroke-linecap="round" stroke-opacity="0.7"/>
"""

# The publisher's mark: a fictional publisher, Brenmor, on a light ground.
BRENMOR = f"""
  <defs>
    <radialGradient id="ground" cx="0.5" cy="0.42" r="0.8">
      <stop offset="0" stop-color="#FFFFFF"/><stop offset="0.55" stop-color="{OFFWHITE}"/>
      <stop offset="1" stop-color="{STONE}"/>
    </radialGradient>
    <clipPath id="disc"><circle cx="400" cy="210" r="72"/></clipPath>
  </defs>
  <rect width="800" height="600" fill="url(#ground)"/>
  <!-- The emblem: a plum disc with a sunrise over two hills, in a teal ring. -->
  <circle cx="403" cy="214" r="86" fill="#000000" fill-opacity="0.08"/>
  <circle cx="400" cy="210" r="84" fill="{OFFWHITE}" stroke="{TEAL}" stroke-width="8"/>
  <circle cx="400" cy="210" r="72" fill="{PLUM}"/>
  <g clip-path="url(#disc)">
    <circle cx="400" cy="206" r="26" fill="{AMBER}"/>
    <path d="M320 250 Q372 196 420 238 Q452 210 490 236 V300 H320 Z" fill="{TEAL}"/>
    <path d="M320 262 Q380 226 430 258 Q460 240 490 252 V300 H320 Z" fill="{OFFWHITE}"/>
  </g>
  <circle cx="400" cy="210" r="72" fill="none" stroke="{CHARCOAL}" stroke-width="2"/>
  {text(406, 378, 66, "BRENMOR", CHARCOAL, spacing=10)}
  <path d="M268 400 H532" stroke="{TEAL}" stroke-width="3" stroke-linecap="round"/>
  {text(400, 444, 28, "presents", WARMGREY, weight="normal", spacing=2, extra='font-style="italic"')}
"""

# The main menu: the game's name, the logo's tubes, a bright daytime mall front and a plain
# slate panel at x 280-520, y 232-496 on which the code draws the menu buttons.
def _menu():
    stores = []
    # Store fronts left and right of the panel: sign band, glass, a door.
    for x, sign in ((36, CORAL), (150, AMBER), (534, TEAL), (648, PLUM)):
        stores.append(f'<rect x="{x}" y="318" width="108" height="20" fill="{sign}" stroke="{CHARCOAL}" stroke-width="1.5"/>'
                      f'<rect x="{x + 8}" y="350" width="92" height="92" fill="{SKY}" fill-opacity="0.75" stroke="{SLATE}" stroke-width="2"/>'
                      f'<path d="M{x + 54} 350 V442 M{x + 8} 384 H{x + 100}" stroke="{SLATE}" stroke-width="1.5"/>'
                      f'<path d="M{x + 16} 360 L{x + 34} 360 L{x + 18} 378 Z" fill="#FFFFFF" fill-opacity="0.5"/>')
    trees = []
    for cx in (60, 190, 240, 610, 660, 740):
        trees.append(f'<rect x="{cx - 16}" y="462" width="32" height="14" fill="{WARMGREY}" stroke="{CHARCOAL}" stroke-width="1.2"/>'
                     f'<circle cx="{cx}" cy="448" r="17" fill="#3CB371" stroke="{CHARCOAL}" stroke-width="1.2"/>'
                     f'<circle cx="{cx - 5}" cy="442" r="6" fill="#FFFFFF" fill-opacity="0.25"/>')
    clouds = []
    for cx, cy, s in ((110, 70, 1.0), (690, 96, 0.8), (560, 200, 0.6), (180, 214, 0.7)):
        clouds.append(f'<g fill="#FFFFFF" fill-opacity="0.6" transform="translate({cx} {cy}) scale({s})">'
                      f'<ellipse cx="0" cy="0" rx="60" ry="16"/><ellipse cx="-18" cy="-10" rx="26" ry="16"/>'
                      f'<ellipse cx="16" cy="-12" rx="30" ry="18"/></g>')
    return f"""
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5FB6DA"/><stop offset="0.55" stop-color="{SKY}"/>
      <stop offset="1" stop-color="{OFFWHITE}"/>
    </linearGradient>
    <linearGradient id="plaza" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{STONE}"/><stop offset="1" stop-color="{WARMGREY}"/>
    </linearGradient>
    <linearGradient id="front" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{OFFWHITE}"/><stop offset="1" stop-color="{STONE}"/>
    </linearGradient>
    <linearGradient id="tube" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{TEAL}"/><stop offset="0.5" stop-color="{GREEN}"/>
      <stop offset="1" stop-color="{TEAL}"/>
    </linearGradient>
  </defs>
  <rect width="800" height="600" fill="url(#sky)"/>
  {''.join(clouds)}
  <!-- The plaza in front of the mall, with joints running towards the viewer. -->
  <rect y="452" width="800" height="148" fill="url(#plaza)"/>
  <g stroke="{WARMGREY}" stroke-width="1.2" stroke-opacity="0.8">
    <path d="M0 476 H276 M524 476 H800 M0 520 H800 M0 566 H800 M400 500 V600 M250 452 L150 600 M550 452 L650 600 M100 452 L-100 600 M700 452 L900 600"/>
  </g>
  <!-- The mall front: a long low block, a glass atrium with a pitched roof in the middle. -->
  <rect x="20" y="296" width="760" height="156" fill="url(#front)" stroke="{WARMGREY}" stroke-width="2"/>
  <rect x="20" y="290" width="760" height="10" fill="{SLATE}"/>
  {''.join(stores)}
  <rect x="20" y="446" width="760" height="6" fill="{WARMGREY}"/>
  <!-- The glass entrance hall stands forward of the front, behind the whole panel, so the
       panel lies on one even tone; a slate cap and a green-lit cornice show above it. -->
  <rect x="270" y="220" width="260" height="12" fill="{SLATE}" stroke="{CHARCOAL}" stroke-width="1.5"/>
  <rect x="276" y="232" width="248" height="268" fill="#73C1BF" stroke="{SLATE}" stroke-width="3"/>
  {''.join(trees)}
  <!-- The logo's tubes: two green runs sweeping under the name and down to the atrium. -->
  <g fill="none" stroke-linecap="round">
    <path d="M110 192 C210 168 300 206 400 190 C500 174 590 168 690 192" stroke="{CHARCOAL}" stroke-width="13"/>
    <path d="M110 192 C210 168 300 206 400 190 C500 174 590 168 690 192" stroke="url(#tube)" stroke-width="9"/>
    <path d="M114 189 C200 168 260 186 330 190" stroke="#FFFFFF" stroke-width="2" stroke-opacity="0.55"/>
    <path d="M170 208 C260 188 330 220 400 208 C470 196 540 188 630 208" stroke="{CHARCOAL}" stroke-width="9" stroke-opacity="0.8"/>
    <path d="M170 208 C260 188 330 220 400 208 C470 196 540 188 630 208" stroke="{GREEN}" stroke-width="5"/>
  </g>
  <!-- The name, y 40-170. -->
  {text(407, 147, 100, "QUORVANE", "#000000", spacing=4, extra='fill-opacity="0.22"')}
  {text(403, 143, 100, "QUORVANE", OFFWHITE, spacing=4, outline=(CHARCOAL, 7))}
  <!-- The menu panel: plain slate, 85% opaque, one-pixel bevel. -->
  <rect x="280" y="232" width="240" height="264" fill="{SLATE}" fill-opacity="0.85"/>
  {bevel(280, 232, 240, 264)}
"""


MENU = _menu()

# The message bar: a slate strip under the game view, a thin highlight on top and a darker well
# behind the ticker's text (x 144-607).
MESSAGEBAR = f"""
  <defs>
    <linearGradient id="strip" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#434953"/><stop offset="1" stop-color="#30343B"/>
    </linearGradient>
  </defs>
  <rect width="768" height="16" fill="url(#strip)"/>
  <path d="M0 0.5 H768" stroke="{LIGHT}"/>
  <path d="M0 15.5 H768" stroke="{DARK}"/>
  <rect x="141" y="1" width="469" height="14" fill="{CHARCOAL}" fill-opacity="0.6"/>
  <path d="M141.5 1 V15 M608.5 1 V15" stroke="{DARK}"/><path d="M609.5 1 V15" stroke="#5A606A"/>
"""

# The news history: a 567x440 slate backdrop, its title and the recessed list area
# (x 24-543, y 56-384) on which the list box draws.
MSG = f"""
  <defs>
    <linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#434953"/><stop offset="1" stop-color="#33373E"/>
    </linearGradient>
  </defs>
  <rect width="567" height="440" fill="url(#panel)"/>
  {bevel(0, 0, 567, 440)}
  {bevel(3, 3, 561, 434, light=DARK, dark="#5A606A")}
  {text(24, 40, 34, "News", OFFWHITE, anchor="start", outline=(CHARCOAL, 3))}
  <path d="M142 32 H543" stroke="{GREEN}" stroke-width="2" stroke-linecap="round" stroke-opacity="0.8"/>
  <rect x="24" y="56" width="519" height="328" fill="{CHARCOAL}"/>
  {bevel(24, 56, 519, 328, light=DARK, dark="#6A707A")}
"""

# The store bar: the right-hand side panel, 144x584, slate with a soft vertical gradient and a
# bevelled frame.
STOREBAR = f"""
  <defs>
    <linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#464C56"/><stop offset="1" stop-color="#2F333A"/>
    </linearGradient>
  </defs>
  <rect width="144" height="584" fill="url(#panel)"/>
  {bevel(0, 0, 144, 584)}
  {bevel(4, 4, 136, 576, light=DARK, dark="#5A606A")}
  <path d="M5 5.5 H139" stroke="{GREEN}" stroke-opacity="0.6"/>
"""


# The scenario picker: a calm blurred mall front behind the title, one slate panel for the
# names (the list at x 48-384, y 112-512), one for the description (x 420-788, y 112-248) and a
# framed well for the scenario's picture (drawn by the code at 464, 264, 254 x 226).
SCENARIOS = f"""
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{SKY}"/><stop offset="0.6" stop-color="{OFFWHITE}"/>
      <stop offset="1" stop-color="{STONE}"/>
    </linearGradient>
  </defs>
  <rect width="800" height="600" fill="url(#sky)"/>
  <g fill-opacity="0.35">
    <rect x="20" y="300" width="760" height="200" rx="16" fill="{STONE}"/>
    <rect x="330" y="220" width="140" height="280" rx="12" fill="{TEAL}"/>
    <rect x="60" y="320" width="220" height="20" rx="8" fill="{CORAL}"/>
    <rect x="520" y="320" width="220" height="20" rx="8" fill="{AMBER}"/>
  </g>
  <rect y="540" width="800" height="60" fill="{WARMGREY}" fill-opacity="0.6"/>
  {text(48, 78, 52, "Scenarios", CHARCOAL, anchor="start", outline=(OFFWHITE, 1.5))}
  <rect x="40" y="100" width="352" height="420" fill="{SLATE}" fill-opacity="0.94"/>{bevel(40, 100, 352, 420)}
  <rect x="41" y="101" width="350" height="3" fill="{GREEN}"/>
  <rect x="412" y="100" width="384" height="156" fill="{SLATE}" fill-opacity="0.94"/>{bevel(412, 100, 384, 156)}
  <rect x="413" y="101" width="382" height="3" fill="{SKY}"/>
  <rect x="452" y="258" width="278" height="238" fill="{SLATE}" fill-opacity="0.94"/>{bevel(452, 258, 278, 238)}
  <rect x="462" y="262" width="258" height="230" fill="{CHARCOAL}"/>
  <rect x="453" y="259" width="276" height="3" fill="{AMBER}"/>
"""


def cut(scene, width, height, cols, rows, tex_name, svg_dir, fmt="rgb"):
    """The scene's tiles (tiles.cut, clipped to the scene) as texture-list lines."""
    def svg_name(k, c, r):
        return f"{svg_dir}/{os.path.splitext(os.path.basename(tex_name(k, c, r)))[0]}.svg"
    return [f"{name}".ljust(32) + f"{fmt}     {size}".ljust(17) + f"nomips  {src}"
            for name, size, src in tiles.cut(scene, width, height, cols, rows, tex_name, svg_name, HERE,
                                             "make_splash.py", clip=True)]


def screen(scene, tex_name):
    return cut(scene, 800, 600, tiles.SCREEN_COLS, tiles.SCREEN_ROWS, tex_name, "splash")


HEAD = "# output                        format  size     chain   source"
splash = ["# The full-screen pictures' tiles (written by make_splash.py).", HEAD,
          "# The loading picture."]
splash += screen(LOAD, lambda k, c, r: f"splash/load{k}.tex")
splash.append("# The play-guide board shown first.")
splash += screen(ESRB, lambda k, c, r: f"splash/esrb{k}.tex")
splash.append("# The publisher's mark after the logo intro.")
splash += screen(BRENMOR, lambda k, c, r: f"tex/brenmor{k}.tex")
splash.append("# The main menu, each tile named by its column, then its row.")
splash += screen(MENU, lambda k, c, r: f"splash/splash{c}{r}.tex")
splash.append("# The scenario picker.")
splash += screen(SCENARIOS, lambda k, c, r: f"tex/options/scen{k}.tex")
with open(os.path.join(HERE, "splash.list"), "w") as f:
    f.write("\n".join(splash) + "\n")

panels = ["# The game screen's bars and backdrops, in tiles (written by make_splash.py).", HEAD,
          "# The message bar at (0, 584), three 256x16 pieces side by side."]
panels += cut(MESSAGEBAR, 768, 16, tiles.spans([256, 256, 256]), tiles.spans([16]),
              lambda k, c, r: f"tex/main/messagebar{k}.tex", "panels")
panels.append("# The news history's backdrop, 567x440 in six.")
panels += cut(MSG, 567, 440, tiles.DIALOG_COLS, tiles.DIALOG_ROWS, lambda k, c, r: f"tex/info/messages/msg{k}.tex", "panels")
panels.append("# The store bar's panel, 144x584 in three, stacked.")
panels += cut(STOREBAR, 144, 584, tiles.spans([144]), tiles.spans([256, 256, 72]),
              lambda k, c, r: f"tex/build/storebar{k}.tex", "panels")
with open(os.path.join(HERE, "panels.list"), "w") as f:
    f.write("\n".join(panels) + "\n")
