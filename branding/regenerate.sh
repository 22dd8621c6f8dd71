#!/usr/bin/env bash
# Regenerates the committed artwork from the SVG sources in this folder:
#   app/icons/icon-192.png, icon-512.png    web app icons, PNG with an alpha channel
#   branding/exe/icon-{256,64,48,32,16}.png  executable icon images, 8-bit RGB PNG, no alpha
#   branding/portrait.jpg                    the author's portrait, a small square JPEG
# Needs rsvg-convert (librsvg2-bin) and ImageMagick; the build itself needs neither.
set -euo pipefail
cd "$(dirname "$0")/.."
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

mkdir -p app/icons branding/exe
for s in 192 512; do
  rsvg-convert -w "$s" -h "$s" branding/icon.svg -o "$TMP/icon-$s.png"
  convert "$TMP/icon-$s.png" -strip -define png:color-type=6 -depth 8 "app/icons/icon-$s.png"
done
for s in 256 64 48 32 16; do
  rsvg-convert -w "$s" -h "$s" branding/icon.svg -o "$TMP/exe-$s.png"
  convert "$TMP/exe-$s.png" -background '#0a3d91' -alpha remove -alpha off -strip \
    -define png:color-type=2 -depth 8 "branding/exe/icon-$s.png"
done
rsvg-convert -w 160 -h 160 branding/portrait.svg -o "$TMP/portrait.png"
convert "$TMP/portrait.png" -background white -alpha remove -alpha off -strip \
  -sampling-factor 4:2:0 -quality 90 branding/portrait.jpg
echo "artwork: app/icons/icon-{192,512}.png, branding/exe/icon-*.png, branding/portrait.jpg"
