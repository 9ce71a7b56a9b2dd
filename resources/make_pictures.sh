#!/usr/bin/env bash
# Draws the About picture (320 x 240, 256 colours) and the window icon with
# ImageMagick. Run it again after changing a drawing; commit the PNG files.
set -euo pipefail
cd "$(dirname "$0")"

png_options=(-strip -define png:exclude-chunks=date,time)

# A handheld whose screen shows a tiled picture and the strip below it, an
# arrow, and the sheet of colour bars it becomes. The lower band stays pale
# for the credit line and the rights notice.
convert -size 320x168 gradient:'#17405a-#d9e6ee' \
  -size 320x72 xc:'#eef3f6' -append \
  -stroke none \
  -fill '#0f2a3b' -draw 'roundrectangle 34,22 118,170 12,12' \
  -fill '#2f3a42' -draw 'roundrectangle 30,18 114,166 12,12' \
  -fill '#8fb28a' -draw 'rectangle 40,30 104,110' \
  -fill '#6f9a6c' -draw 'rectangle 40,30 71,69' -draw 'rectangle 72,70 104,110' \
  -fill '#a8c7a2' -draw 'rectangle 72,30 104,69' -draw 'rectangle 40,70 71,110' \
  -fill '#c9d3c4' -draw 'rectangle 40,112 104,130' \
  -fill '#51606b' -draw 'circle 52,148 52,155' -draw 'circle 92,148 92,155' \
  -fill '#7d8b95' -draw 'roundrectangle 64,142 80,154 4,4' \
  -fill '#f4b942' -draw 'polygon 128,84 166,84 166,72 190,94 166,116 166,104 128,104' \
  -fill '#0f2a3b' -draw 'polygon 210,36 270,36 290,56 290,156 210,156' \
  -fill '#ffffff' -draw 'polygon 206,32 266,32 286,52 286,152 206,152' \
  -fill '#d6dde2' -draw 'polygon 266,32 266,52 286,52' \
  -fill '#e0493c' -draw 'rectangle 214,62 226,140' \
  -fill '#f4b942' -draw 'rectangle 228,62 240,140' \
  -fill '#4caf50' -draw 'rectangle 242,62 254,140' \
  -fill '#2f7fd1' -draw 'rectangle 256,62 268,140' \
  -fill '#7b4fb8' -draw 'rectangle 270,62 280,140' \
  -fill '#17405a' -font DejaVu-Sans-Bold -pointsize 28 -draw 'text 124,192 "Velkaron"' \
  -fill '#4b6b80' -draw 'rectangle 124,197 315,198' \
  -colors 256 "${png_options[@]}" PNG8:about.png

# The icon: the handheld and the arrow, drawn on a 64-unit grid at scale
# times its size. The window uses the 64 x 64 one.
draw_icon() {
  local scale=$1 out=$2
  local size=$((64 * scale))
  convert -size "${size}x${size}" xc:none -affine "${scale},0,0,${scale},0,0" \
    -fill '#2f3a42' -draw 'roundrectangle 6,2 38,61 6,6' \
    -fill '#8fb28a' -draw 'rectangle 10,7 34,36' \
    -fill '#6f9a6c' -draw 'rectangle 10,7 21,21' -draw 'rectangle 22,22 34,36' \
    -fill '#c9d3c4' -draw 'rectangle 10,38 34,45' \
    -fill '#7d8b95' -draw 'roundrectangle 16,50 28,56 2,2' \
    -fill '#f4b942' -stroke '#8a5a00' -strokewidth 1 \
    -draw 'polygon 36,26 48,26 48,18 62,32 48,46 48,38 36,38' \
    "${png_options[@]}" PNG32:"$out"
}
draw_icon 1 icon.png

# The installed icons at the usual theme sizes: 64, 128 and 256 drawn, the
# smaller ones shrunk from the 256 one.
mkdir -p icons
cp icon.png icons/velkaron-64.png
draw_icon 2 icons/velkaron-128.png
draw_icon 4 icons/velkaron-256.png
for size in 16 22 24 32 48; do
  convert icons/velkaron-256.png -resize "${size}x${size}" "${png_options[@]}" \
    PNG32:"icons/velkaron-${size}.png"
done
