#!/bin/sh
# Makes one of the pictures that the image tests take from programs no one here wrote: a
# PPM of at most 256 colours from the netpbm generators, and its PICT from ppmtopict with
# the file's 512-byte header cut off, as a resource holds it. Runs on the build machine.
#
#     MakeNetpbmPicture.sh KIND PPM PICT
set -eu
kind="$1"
ppm="$2"
pict="$3"
mkdir -p "$(dirname "$ppm")" "$(dirname "$pict")"
work="$pict.work"
log="$work.log"

# The tools report their progress on standard error; it is shown only when one fails.
run() {
  out="$1"
  shift
  if ! "$@" >"$out" 2>"$log"; then
    cat "$log" >&2
    echo "failed: $*" >&2
    exit 1
  fi
}

case "$kind" in
  # 300 columns: rows of more than 250 bytes carry a 16-bit count.
  rainbow)
    run "$work.ppm" ppmrainbow -width=300 -height=20 red green blue
    run "$ppm" pnmquant 200 "$work.ppm" ;;
  # An odd width and a few dozen colours.
  ramp)
    run "$work.pgm" pgmramp -diagonal 37 23
    run "$ppm" pgmtoppm rgb:20/80/f0-rgb:ff/e0/10 "$work.pgm" ;;
  # Large areas of one colour: long repeat runs.
  gingham)
    run "$ppm" ppmpat -gingham3 -color=red,green,blue 64 40 ;;
  *)
    echo "unknown picture kind $kind" >&2
    exit 2 ;;
esac
run "$work.pict" ppmtopict "$ppm"
tail -c +513 "$work.pict" >"$pict"
rm -f "$work.ppm" "$work.pgm" "$work.pict" "$log"
