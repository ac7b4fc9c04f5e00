#!/usr/bin/env bash
# Draws the program's icon at the desktop's icon sizes into resources/desktop/icons/: the
# program's blue, a lighter rim and a serif "V". Run again after changing it; needs
# ImageMagick and the DejaVu fonts.
set -euo pipefail
out="$(cd "$(dirname "$0")/../../resources/desktop" && pwd)/icons"
mkdir -p "$out"
for size in 16 24 32 48 64 128 256; do
  # Drawn at four times the size and scaled down, so that small icons keep a clean edge.
  big=$((size * 4))
  radius=$((big / 6))
  rim=$((big / 24 > 1 ? big / 24 : 1))
  convert -size "${big}x${big}" xc:none \
    -fill "rgb(31,78,121)" -stroke "rgb(46,117,182)" -strokewidth "$rim" \
    -draw "roundrectangle $rim,$rim $((big - rim - 1)),$((big - rim - 1)) $radius,$radius" \
    -stroke none -fill white -font DejaVu-Serif-Bold -pointsize $((big * 7 / 10)) \
    -gravity center -annotate +0+$((big / 40)) "V" \
    -resize "${size}x${size}" -strip -define png:exclude-chunks=date,time \
    "PNG32:$out/vastoria-$size.png"
done
