#!/usr/bin/env bash
# Runs FormatsBench (under Wine) and the peer's raw imports ("assimp info -r") of the same
# files in one go, and prints per format the size, both times, both rates and the ratio.
# Not a test. Build the win64 tree first (bash scripts/test.sh, or its FormatsBench target).
#
#   bash Benchmarks/FormatsBench/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
exe="$build/win64/Benchmarks/FormatsBench/FormatsBench.exe"
folder="$build/win64/Benchmarks/FormatsBench/files"
[ -x "$exe" ] || { echo "build $exe first" >&2; exit 1; }
command -v assimp >/dev/null || { echo "assimp-utils is not installed" >&2; exit 1; }
mkdir -p "$folder"
export WINEPREFIX="${WINEPREFIX:-$build/win64/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
"$wineserver" -p 2>/dev/null || true
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT

"$wine" "$exe" --write "Z:$folder" || { echo "the files could not be written" >&2; exit 1; }
ours="$("$wine" "$exe" "Z:$folder" | tr -d '\r')"

# The peer's best of three raw imports of a file, in seconds.
peer_seconds() {
  local best="" i start end
  for i in 1 2 3; do
    start=$(date +%s%N)
    assimp info "$1" -r >/dev/null 2>&1 || { echo "the peer could not read $1" >&2; exit 1; }
    end=$(date +%s%N)
    best=$(awk -v b="$best" -v t="$(( (end - start) / 1000 ))" 'BEGIN{t /= 1e6; print (b == "" || t < b) ? t : b}')
  done
  echo "$best"
}

printf '%-5s %8s %9s %10s %10s %9s %9s %9s %9s %8s\n' format "MB" polygons "ours raw s" \
  "defaults s" "reading s" "peer s" "ours MB/s" "peer MB/s" ratio
while read -r tag name file bytes polygons raw defaults reading; do
  [ "$tag" = RESULT ] || continue
  peer=$(peer_seconds "$folder/$file")
  awk -v n="$name" -v b="$bytes" -v p="$polygons" -v r="$raw" -v d="$defaults" -v g="$reading" \
      -v q="$peer" 'BEGIN{
    mb = b / 1048576;
    printf "%-5s %8.1f %9d %10.3f %10.3f %9.3f %9.3f %9.1f %9.1f %8.2f\n",
           n, mb, p, r, d, g, q, mb / r, mb / q, q / r }'
  if [ "$name" = OBJ ]; then
    awk -v g="$reading" -v q="$peer" 'BEGIN{ printf "      OBJ reading step: %.3f s, %.2f times the peer'\''s whole raw import\n", g, q / g }'
  fi
done <<<"$ours"
