#!/usr/bin/env python3
"""Writes the loading picture: one 800x600 scene cut into the 12 tiles Splash/load1-12
(columns 256, 256, 256, 32 wide; rows 256, 256, 88 high; numbered row by row), each tile an
SVG whose top left is the tile's corner, and the texture list that renders them."""

SCENE = """
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#7EC8E3"/><stop offset="1" stop-color="#F2EFE8"/>
    </linearGradient>
    <linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#D9D3C7"/><stop offset="1" stop-color="#A89F91"/>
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

cols = [(0, 256), (256, 256), (512, 256), (768, 32)]
rows = [(0, 256, 256), (256, 256, 256), (512, 88, 128)]
lines = ["# The loading picture's tiles (written by make_splash.py).",
         "# output                 format  size     chain   source"]
k = 0
for ry, rh, th in rows:
    for cx, cw in cols:
        k += 1
        tw = cw
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{tw}" height="{th}" '
               f'viewBox="{cx} {ry} {tw} {th}">\n'
               f'  <!-- Loading picture tile {k}: {cw}x{rh} from ({cx}, {ry}); made by make_splash.py. -->'
               f'{SCENE}</svg>\n')
        open(f"splash/load{k}.svg", "w").write(svg)
        lines.append(f"splash/load{k}.tex".ljust(25) + f"rgb     {tw}x{th}".ljust(17) + f"nomips  splash/load{k}.svg")
open("splash.list", "w").write("\n".join(lines) + "\n")
