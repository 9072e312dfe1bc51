#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Draws the application icon: three overlapping circles on a rounded tile.
# Writes, from one 256-pixel RGBA master:
#   MAINICON.ico             the six-size icon the program embeds
#   icons/NxN.png            each size alone, for the desktop's icon theme
#   icons/192x192.png, icons/512x512.png
#                            the web app's icons, from a master drawn at 512
#   icons/apple-touch-icon.png
#                            180 pixels on the tile's colour, for iOS home
#                            screens (which round the corners themselves)
#   icons/elipse.svg         the same drawing as a scalable icon
#   elipse.icns              the macOS bundle icon
# Usage: tools/make-icon.sh [output folder]   (default: src/app/resources)
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src/app/resources"}
mkdir -p "$out/icons"
master="$out/icons/256x256.png"

# One description of the drawing, used for both the raster master and the SVG.
circles=(
    '#d799da #b6978b 92 104 60'
    '#6fb3e0 #2f5f8a 164 92 50'
    '#f2c14e #a3771b 128 170 52'
)

# drawing SCALE: ImageMagick's arguments that draw the icon at 256 x SCALE pixels.
drawing() {
    local k=$1 fill stroke cx cy r
    draw=(-fill '#f4f1ea' -stroke '#6b6b6b' -strokewidth $((6 * k))
        -draw "roundrectangle $((10 * k)),$((10 * k)) $((245 * k)),$((245 * k)) $((40 * k)),$((40 * k))"
        -strokewidth $((8 * k)))
    for c in "${circles[@]}"; do
        read -r fill stroke cx cy r <<<"$c"
        draw+=(-fill "$fill" -stroke "$stroke" -draw "circle $((cx * k)),$((cy * k)) $((cx * k)),$(((cy - r) * k))")
    done
}
svg_circles=""
for c in "${circles[@]}"; do
    read -r fill stroke cx cy r <<<"$c"
    svg_circles+="  <circle cx=\"$cx\" cy=\"$cy\" r=\"$r\" fill=\"$fill\" stroke=\"$stroke\" stroke-width=\"8\"/>"$'\n'
done

drawing 1
convert -size 256x256 xc:none "${draw[@]}" "PNG32:$master"
for size in 128 64 48 32 16; do
    convert "$master" -resize "${size}x${size}" "PNG32:$out/icons/${size}x${size}.png"
done
# The web app's sizes, without time stamps in the files.
drawing 2
png=(-strip -define png:exclude-chunks=date,time)
convert -size 512x512 xc:none "${draw[@]}" "${png[@]}" "PNG32:$out/icons/512x512.png"
convert "$out/icons/512x512.png" -resize 192x192 "${png[@]}" "PNG32:$out/icons/192x192.png"
convert "$out/icons/512x512.png" -background '#f4f1ea' -flatten -resize 180x180 "${png[@]}" \
    "PNG24:$out/icons/apple-touch-icon.png"
convert "$master" -define icon:auto-resize=256,128,64,48,32,16 "$out/MAINICON.ico"

cat >"$out/icons/elipse.svg" <<SVG
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="10" y="10" width="235" height="235" rx="40" ry="40" fill="#f4f1ea" stroke="#6b6b6b" stroke-width="6"/>
${svg_circles}</svg>
SVG

png2icns "$out/elipse.icns" "$master" "$out/icons/128x128.png" "$out/icons/48x48.png" \
    "$out/icons/32x32.png" "$out/icons/16x16.png" >/dev/null
# The PNG files compressed as far as the format goes (zopflipng, from
# Debian's zopfli), with the same pixels: a web page's first visit fetches
# some of them.
for png in "$out"/icons/*.png; do
    zopflipng -y -m "$png" "$png" >/dev/null
done
echo "wrote the icon files in $out"
