#!/usr/bin/env bash
# Renders the program's pictures from their sources in this folder (needs rsvg-convert, from
# Debian's librsvg2-bin). The PNGs are committed, so building never needs this.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 128 256; do
    rsvg-convert -w "$size" -h "$size" icon.svg -o "icon-$size.png"
done
rsvg-convert -w 32 -h 32 link-cursor.svg -o link-cursor.png
rsvg-convert -w 50 -h 29 embervale.svg -o embervale.png
