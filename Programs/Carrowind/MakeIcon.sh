#!/bin/sh
# Carrowind's icon, drawn here: a light square outlined in black on a dark teal square,
# 32 x 32.
# Usage: MakeIcon.sh OUTPUT.ico
set -e
out="$1"
work="$out.ppm"
ppmmake rgb:e0/e8/f0 12 12 | pnmpad -black -left 1 -right 1 -top 1 -bottom 1 > "$work.inner"
ppmmake rgb:10/60/70 32 32 > "$work.back"
pnmpaste "$work.inner" 9 9 "$work.back" > "$work"
ppmtowinicon -output "$out" "$work"
rm -f "$work" "$work.inner" "$work.back"
