#!/usr/bin/env python3
"""Writes the brand mark as SVG, the same drawing that tools/draw_brand.sh makes at 512
pixels: the accent tile with the "B" of FONT cut out, the glyph's own outline placed
where ImageMagick puts it (-pointsize 360 -gravity center -annotate +8+4).
Usage: draw_mark_svg.py FONT ACCENT OUT.svg"""

import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

CANVAS = 512
POINT_SIZE = 360
OFFSET_X, OFFSET_Y = 8, 4


def main():
    font_file, accent, out = sys.argv[1:4]
    font = TTFont(font_file)
    glyphs = font.getGlyphSet()
    glyph = glyphs[font.getBestCmap()[ord("B")]]
    pen = SVGPathPen(glyphs)
    glyph.draw(pen)
    scale = POINT_SIZE / font["head"].unitsPerEm
    ascent, descent = font["hhea"].ascent * scale, -font["hhea"].descent * scale
    # Gravity center centres the advance width and the line height, then the offset applies.
    x = (CANVAS - glyph.width * scale) / 2 + OFFSET_X
    baseline = (CANVAS - (ascent + descent)) / 2 + ascent + OFFSET_Y
    # The tile covers pixels 24 to 488, both included, with corners of radius 112.
    svg = f'''<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS}" height="{CANVAS}" viewBox="0 0 {CANVAS} {CANVAS}">
  <mask id="cut">
    <rect width="{CANVAS}" height="{CANVAS}" fill="#fff"/>
    <path transform="translate({x:.2f} {baseline:.2f}) scale({scale:g} {-scale:g})" fill="#000"
          d="{pen.getCommands()}"/>
  </mask>
  <rect x="24" y="24" width="465" height="465" rx="112" fill="{accent}" mask="url(#cut)"/>
</svg>
'''
    with open(out, "w", encoding="utf-8") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
