#!/usr/bin/env bash
# Draws the application icon: a few overlapping circles on a rounded tile,
# saved as one RGBA master and as the six-size icon the program embeds.
# Usage: tools/make-icon.sh [output folder]   (default: src/app/resources)
set -euo pipefail
out=${1:-"$(dirname "$0")/../src/app/resources"}
mkdir -p "$out"
master="$out/elipse-256.png"

convert -size 256x256 xc:none \
    -fill '#f4f1ea' -stroke '#6b6b6b' -strokewidth 6 -draw 'roundrectangle 10,10 245,245 40,40' \
    -strokewidth 8 \
    -fill '#d799da' -stroke '#b6978b' -draw 'circle 92,104 92,44' \
    -fill '#6fb3e0' -stroke '#2f5f8a' -draw 'circle 164,92 164,42' \
    -fill '#f2c14e' -stroke '#a3771b' -draw 'circle 128,170 128,118' \
    -define png:color-type=6 "PNG32:$master"

convert "$master" -define icon:auto-resize=256,128,64,48,32,16 "$out/MAINICON.ico"
echo "wrote $master and $out/MAINICON.ico"
