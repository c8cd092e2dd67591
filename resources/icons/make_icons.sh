#!/bin/sh
# Renders the program's icon, quorvinxvid.svg, into the PNG sizes of the
# hicolor icon theme beside this script: quorvinxvid-<size>.png. Needs
# rsvg-convert (Debian's librsvg2-bin); the same SVG and tool version give
# the same bytes. The PNGs are kept in the repository, so building needs
# none of this.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" --format png quorvinxvid.svg > "quorvinxvid-$size.png"
done
