#!/usr/bin/env bash
# Renders the logo (the SVG beside this script) to the PNG icon sizes desktops look for.
# Needs ImageMagick, whose own SVG renderer ignores clip paths: the tile's rounded corners are cut
# here with a mask instead. The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
id=org.lanesplitter.LaneSplitter
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed 's/ clip-path="url(#tile)"//' "$id.svg" > "$tmp/flat.svg"
convert -background none "$tmp/flat.svg" \
  \( -size 512x512 xc:none -fill white -draw "roundrectangle 16,16,495,495,96,96" \) \
  -compose DstIn -composite "PNG32:$tmp/512.png"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$size"
  convert "$tmp/512.png" -resize "${size}x${size}" -depth 8 -strip "PNG32:$size/$id.png"
done
