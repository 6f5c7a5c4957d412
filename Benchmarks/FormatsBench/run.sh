#!/usr/bin/env bash
# Runs FormatsBench (ours in-process, under Wine), the peer's import of the same files
# in-process (FormatsPeer, native) and both as whole processes (the headless convtool under
# Wine, the peer's "assimp info -r"), and prints one table: per format the size, the times,
# the peak memory of the whole processes, the ratios, and whether each model's checksum is the
# one recorded in checksums.txt. Then the inputs that once cost quadratic time, at two sizes.
# Not a test. Build the win64 and native trees first (bash scripts/test.sh).
#
#   bash Benchmarks/FormatsBench/run.sh [--ours FormatsBench.exe] [--fresh-blocks] [build folder] [format...]
#
# --ours times another build of FormatsBench (an older one, for figures before and after);
# --fresh-blocks has ours import every time in fresh model memory blocks (its plain path).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exe=""
fresh=()
if [ "${1:-}" = --ours ]; then exe="$2"; shift 2; fi
if [ "${1:-}" = --fresh-blocks ]; then fresh=(--fresh-blocks); shift; fi
build="${1:-$root/build}"
# Wine takes the prefix and the files as absolute paths.
build="$(cd "$build" && pwd)" || { echo "no build folder $build" >&2; exit 1; }
shift || true
exe="${exe:-$build/win64/Benchmarks/FormatsBench/FormatsBench.exe}"
tool="$build/win64/tests/Converter/Tool/convtool.exe"
peer="$build/native/Benchmarks/FormatsBench/Peer/FormatsPeer"
folder="$build/win64/Benchmarks/FormatsBench/files"
sums="$root/Benchmarks/FormatsBench/checksums.txt"
for f in "$exe" "$tool" "$peer"; do
  [ -x "$f" ] || { echo "build $f first" >&2; exit 1; }
done
command -v assimp >/dev/null || { echo "assimp-utils is not installed" >&2; exit 1; }
mkdir -p "$folder"
export WINEPREFIX="${WINEPREFIX:-$build/win64/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
"$wineserver" -p 2>/dev/null || true
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
# Wine's service processes started now, detached, so that no timed process starts them.
setsid "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

[ -f "$folder/site.dxf" ] || "$wine" "$exe" --write "Z:$folder" || { echo "the files could not be written" >&2; exit 1; }
ours="$( ("$wine" "$exe" "${fresh[@]}" "Z:$folder" "$@" || echo "FormatsBench failed" >&2) | tr -d '\r')"

# Best of three whole runs of a command: "seconds peak-KiB", or "failed 0" when it fails.
# With "any" first, its exit status does not count (the tool without a file prints its usage).
whole() {
  local best="" rss="" i s m status anyStatus=""
  if [ "$1" = any ]; then anyStatus=1; shift; fi
  for i in 1 2 3; do
    /usr/bin/time -o "$folder/.time" -f '%e %M %x' "$@" >/dev/null 2>&1 || true
    read -r s m status < <(tail -n1 "$folder/.time") || true
    if [ -z "$anyStatus" ] && [ "${status:-1}" != 0 ]; then echo "failed 0"; return 0; fi
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN{exit !(a < b)}'; then best=$s; rss=$m; fi
  done
  echo "$best $rss"
}
# Wine's start-up: the headless tool run without a file (it prints its usage and ends).
startup=$(whole any "$wine" "$tool" | cut -d' ' -f1)

figures=""
printf '%-8s %6s %8s | %7s %7s %7s %7s | %8s %8s | %7s %7s | %7s %7s | %6s %6s %6s | %5s %5s | %s\n' \
  format MB polygons "raw 1st" "raw s" "dflt s" "read s" "peer 1st" "peer s" "process" "peer pr" \
  "ours MB" "peer MB" "1st rat" ratio "pr rat" "MiB" "p MiB" checksums
while read -r tag name file bytes polygons raw defaults reading rawSum defaultsSum firstRaw _; do
  [ "$tag" = RESULT ] || continue
  path="$folder/$file"
  read -r peerIn peerFirst < <("$peer" "$path" | awk '$1 == "PEER" {print $3, $6}' || true) || true
  # An older build of ours (--ours) prints no first run.
  firstRaw="${firstRaw:--}" peerFirst="${peerFirst:--}"
  read -r peerProcess peerKiB <<<"$(whole assimp info "$path" -r)"
  case "$file" in
    *.obj) code=24 ;; *.off) code=15 ;; *.3ds) code=27 ;; *.lwo) code=10 ;; *.dxf) code=5 ;; *) code=0 ;;
  esac
  read -r oursProcess oursKiB <<<"$(whole "$wine" "$tool" --import "$code" --set shareCoordinates=0 \
    --set smoothing=0 --set skipNormals=1 --summary "Z:$path")"
  expected=$(tr -d '\r' <"$sums" 2>/dev/null | awk -v n="$name" '$1 == n {print $2, $3}' || true)
  if [ -z "$expected" ]; then same="not recorded"
  elif [ "$expected" = "$(printf '%s %s' "$rawSum" "$defaultsSum")" ]; then same="same"
  else same="CHANGED ($rawSum $defaultsSum, recorded $expected)"; fi
  awk -v n="$name" -v b="$bytes" -v p="$polygons" -v r="$raw" -v d="$defaults" -v g="$reading" \
      -v q="$peerIn" -v r1="$firstRaw" -v q1="$peerFirst" -v op="$oursProcess" -v pp="$peerProcess" \
      -v om="$oursKiB" -v pm="$peerKiB" -v same="$same" 'BEGIN{
    mb = b / 1048576;
    first = (r1 == "-" || q1 == "-") ? "-" : sprintf("%.2f", q1 / r1);
    if (r1 != "-") r1 = sprintf("%.3f", r1);
    if (q1 != "-") q1 = sprintf("%.3f", q1);
    printf "%-8s %6.1f %8d | %7s %7.3f %7.3f %7.3f | %8s %8.3f | %7s %7.2f | %7.1f %7.1f | %6s %6.2f %6s | %5.0f %5.0f | %s\n",
           n, mb, p, r1, r, d, g, q1, q, op, pp, mb / r, mb / q, first, q / r,
           (op == "failed") ? "-" : sprintf("%.2f", pp / op), om / 1024, pm / 1024, same }'
  if [ "$name" = OBJ ]; then
    awk -v g="$reading" -v q="$peerIn" 'BEGIN{ printf "         OBJ reading step: %.3f s, %.2f times the peer'\''s whole raw import in-process (best runs)\n", g, q / g }'
  fi
  figures+="FIGURE $name raw $raw peer $peerIn ratio $(awk -v q="$peerIn" -v r="$raw" 'BEGIN{printf "%.3f", q / r}') first $firstRaw peer_first $peerFirst first_ratio $(awk -v q="$peerFirst" -v r="$firstRaw" 'BEGIN{if (q == "-" || r == "-") print "-"; else printf "%.3f", q / r}') process $oursProcess peer_process $peerProcess"$'\n'
done <<<"$ours"
echo "Wine's start-up (the headless tool without a file): $startup s, in every 'process' figure of ours."
echo "In-process, three runs of each file in one process: '1st' is the first run, 'raw s' and 'peer s' the best."
echo "Later runs reuse the memory the first one mapped (the peer's heap, our model memory's kept blocks)."
echo "ratio: the peer's in-process time over ours, best raw run against best raw run; 1st rat: first"
echo "run against first run; pr rat: the same for whole processes (one import each)."

# The inputs that once cost quadratic time: size, seconds, and the growth to the next size.
{ grep '^QUADRATIC' <<<"$ours" || true; } | awk '
  { name = $2; size = $3; s = $4;
    status = (NF >= 7 && $7 == "failed") ? "  FAILED" : "";
    if (name == last) printf "%-9s %8d %9.3f s   %.1f times the size, %.2f times the time%s\n", name, size, s, size / lastSize, s / lastS, status;
    else printf "%-9s %8d %9.3f s%s\n", name, size, s, status;
    last = name; lastSize = size; lastS = s }'
printf '%s' "$figures"
