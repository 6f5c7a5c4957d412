#!/bin/sh
# The sample program's icon, drawn here: a blue square on white, 32 x 32.
# Usage: MakeIcon.sh OUTPUT.ico
set -e
out="$1"
work="$out.ppm"
ppmmake rgb:20/50/b0 24 24 | pnmpad -white -left 4 -right 4 -top 4 -bottom 4 > "$work"
ppmtowinicon -output "$out" "$work"
rm -f "$work"
