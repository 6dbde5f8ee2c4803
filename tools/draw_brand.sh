#!/usr/bin/env bash
# Draws the brand artwork into resources/: the mark (an accent tile with a cut-out "B"),
# the logo (mark and name) at 100 %, 150 % and 200 % scaling, app.ico, and each Windows
# program's own icon (the mark in the program's colour, packaging/windows/); and the
# programs' icon for Linux desktops into packaging/linux/icons/ (the hicolor theme), in
# every usual size and as SVG.
# Needs ImageMagick, fonts-noto-core and python3-fonttools; run it again after changing the brand.
set -euo pipefail
cd "$(dirname "$0")/.."
ACCENT='#FFD12E'
TEXT='#F7F5EF'
FONT=/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
out=resources/brand
mkdir -p "$out"

# The mark, drawn large and scaled down so every size is smooth.
mark() {  # SIZE FILE [COLOUR]
    local big=512
    convert -size ${big}x${big} xc:none \
        -fill "${3:-$ACCENT}" -draw "roundrectangle 24,24 488,488 112,112" \
        \( -size ${big}x${big} xc:none -font "$FONT" -pointsize 360 -fill black \
           -gravity center -annotate +8+4 'B' \) \
        -compose DstOut -composite \
        -resize "$1x$1" -strip "PNG32:$2"
}

for size in 34 51 68; do
    mark "$size" "$out/mark_$size.png"
    # The logo: the mark, a gap of a quarter of its height, the brand name in the text colour.
    convert "$out/mark_$size.png" \
        \( -background none -fill "$TEXT" -font "$FONT" -pointsize $((size * 62 / 100)) label:'Brelvane' \
           -trim +repage -gravity center -extent "x$size" \) \
        -background none -gravity center +smush $((size / 4)) -strip "PNG32:$out/logo_$size.png"
done

for size in 16 22 24 32 48 64 128 256 512; do
    apps=packaging/linux/icons/hicolor/${size}x${size}/apps
    mkdir -p "$apps"
    mark "$size" "$apps/example.brelvane.Quillnest.png"
done
mkdir -p packaging/linux/icons/hicolor/scalable/apps
/usr/bin/python3 tools/draw_mark_svg.py "$FONT" "$ACCENT" packaging/linux/icons/hicolor/scalable/apps/example.brelvane.Quillnest.svg

mark 256 /tmp/mark_256.png
convert /tmp/mark_256.png -define icon:auto-resize=256,128,64,48,32,24,16 resources/app.ico
rm -f /tmp/mark_256.png

# Each Windows program's icon, told apart in the Start menu and the taskbar by its colour.
mkdir -p packaging/windows
for program in FolderShelter:"$ACCENT" PageCutter:'#60A5FA' PageSqueeze:'#4ADE80'; do
    mark 256 /tmp/mark_256.png "${program#*:}"
    convert /tmp/mark_256.png -define icon:auto-resize=256,128,64,48,32,24,16 "packaging/windows/${program%%:*}.ico"
    rm -f /tmp/mark_256.png
done
identify "$out"/*.png resources/app.ico packaging/windows/*.ico packaging/linux/icons/hicolor/*/apps/*.png
