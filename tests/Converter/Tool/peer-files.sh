#!/usr/bin/env bash
# The published formats against independent peers. The sample models of Debian's model
# packages are read by convtool and by the peer's "assimp info -r": polygon counts and
# bounding boxes must agree (differences are named below with their reason); damaged and
# empty samples must end in the format's own message; files that convtool writes must read
# back in the peers (OBJ in assimp, LightWave in osgconv). DXF: assimp's DXF samples read by
# both, and our DXF files, in every face form and both line ends, read back by the DXF
# library ezdxf (the system's Python, Debian's python3-ezdxf).
#
#   peer-files.sh CONVTOOL WINE-RUN WORK-FOLDER
#
# geomview's samples are taken from its Debian package (downloaded, not installed) into the
# work folder on first use. Every file the test needs must be there: a missing one fails
# the test, it is never skipped.
set -u
convtool="$1"
winerun="$2"
work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
python=/usr/bin/python3
models=/usr/share/assimp/models
mkdir -p "$work"
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

need() {
  local f
  for f in "$@"; do
    [ -e "$f" ] || { echo "missing $f: the test command installs what this test needs" >&2; exit 1; }
  done
}
need "$models/OBJ/WusonOBJ.obj" "$models/DXF/wuson.dxf" "$(command -v assimp)" "$(command -v osgconv)" \
  "$convtool" "$python"
"$python" -c "import ezdxf" 2>/dev/null || { echo "missing ezdxf: the test command installs what this test needs" >&2; exit 1; }

geom="$work/geomview/usr/share/geomview/geom"
if [ ! -f "$geom/unitcube.off" ]; then
  rm -rf geomview-download && mkdir geomview-download
  # A machine whose package lists are missing or stale gets them first.
  (cd geomview-download && { apt-get download geomview >/dev/null 2>&1 ||
     { apt-get update -qq >/dev/null 2>&1 && apt-get download geomview >/dev/null 2>&1; }; }) ||
    { echo "could not download the geomview package" >&2; exit 1; }
  dpkg-deb -x geomview-download/geomview_*.deb "$work/geomview" ||
    { echo "could not unpack the geomview package" >&2; exit 1; }
  rm -rf geomview-download
fi
need "$geom/unitcube.off" "$geom/br2.off" "$geom/hypercube.off"

# convtool ARGS...: its dump in tool.out, its messages in tool.err, its status in $status.
convtool() {
  "$winerun" "$convtool" "$@" >tool.raw 2>tool.rawerr
  status=$?
  tr -d '\r' <tool.raw >tool.out
  tr -d '\r' <tool.rawerr >tool.err
}

# ours FILE: "polygons minx miny minz maxx maxy maxz" of convtool's model, empty on failure.
ours() {
  convtool "Z:$1"
  [ $status -eq 0 ] || return 0
  awk '/^  totals /{p=$3} /^  bounds /{b=$2" "$3" "$4" "$5" "$6" "$7; exit} END{print p" "b}' tool.out
}

# peer FILE: the same figures from "assimp info -r".
peer() {
  assimp info "$1" -r 2>/dev/null | awk '
    /^Faces:/{f=$2}
    /^Minimum point/{gsub(/[()]/,""); mn=$3" "$4" "$5}
    /^Maximum point/{gsub(/[()]/,""); mx=$3" "$4" "$5}
    END{print f" "mn" "mx}'
}

# same-figures WHAT OURS PEER DROPPED [z]: polygon counts equal but for DROPPED, bounds within
# the six decimals the figures are printed with; with "z", the peer's z axis points the other
# way.
same_figures() {
  local what="$1" a="$2" b="$3" dropped="$4" flip="${5:-}"
  if ! awk -v a="$a" -v b="$b" -v d="$dropped" -v flip="$flip" 'BEGIN{
      n = split(a, x, " "); m = split(b, y, " ");
      if (n != 7 || m != 7 || x[1] + d != y[1]) exit 1;
      if (flip == "z") { t = y[4]; y[4] = -y[7]; y[7] = -t }
      for (i = 2; i <= 7; i++) { e = x[i] - y[i]; if (e < 0) e = -e; if (e > 2e-6) exit 1 }
    }'; then
    fail "$what: ours ($a) and the peer's ($b) differ (expected $dropped polygons fewer)"
  fi
}

# Samples read by both. The 3D Studio sample holds 56 triangles with two equal corners,
# which the model memory drops (a polygon needs three different coordinates); the peer's
# raw import keeps them. The peer turns LightWave's left-handed axes right-handed by
# pointing z the other way. (It reads no 'LWOB' file at all; that sample is checked alone.)
while read -r file dropped flip; do
  same_figures "$file" "$(ours "$file")" "$(peer "$file")" "$dropped" "$flip"
done <<EOF
$models/OBJ/WusonOBJ.obj 0
$models/OFF/Wuson.off 0
$models/3DS/testFormatDetection 56
$models/LWO/LWO2/hierarchy.lwo 0 z
$geom/unitcube.off 0
$geom/br2.off 0
EOF
[ "$(ours "$models/LWO/LWOB/formatDetection")" = "1 -3.850000 0.000000 -0.900000 -0.250000 0.000000 2.300000" ] ||
  fail "LWOB/formatDetection: $(ours "$models/LWO/LWOB/formatDetection")"
for file in "$models/OBJ/WusonOBJ.obj" "$models/OFF/Wuson.off"; do
  set -- $(ours "$file")
  [ "${1:-}" = 3732 ] || fail "$file: $1 polygons, not 3732"
done
set -- $(ours "$models/LWO/LWO2/hierarchy.lwo")
[ "${1:-}" = 306 ] || fail "hierarchy.lwo: ${1:-no} polygons, not 306"

# Detection by content for names without an extension.
while read -r file code; do
  convtool --detect "Z:$file"
  got=$(awk '{print $1}' tool.out)
  [ "$got" = "$code" ] || fail "$file is detected as $got, not $code"
done <<EOF
$models/3DS/testFormatDetection 27
$models/LWO/LWOB/formatDetection 10
$models/LWO/LWO2/formatDetection 0
$models/OFF/formatDetection 0
EOF

# Files that give no model, each with its format's one message (the hypercube is a
# four-dimensional OFF file, which is refused by its keyword).
nothing="A problem was detected while importing the selected model file.	No information was read from the file"
while IFS='|' read -r file code message; do
  convtool --import "$code" "Z:$file"
  got=$(grep '^message: ' tool.err | sed 's/^message: //')
  [ $status -eq 1 ] || fail "$file: convtool answered $status, not 1"
  [ "$(grep -c '^message: ' tool.err)" = 1 ] || fail "$file: not one message: $(cat tool.err)"
  case "$got" in
    "$message"*) ;;
    *) fail "$file: \"$got\", not \"$message\"" ;;
  esac
done <<EOF
$models/OBJ/point_cloud.obj|24|$nothing
$models/LWO/LWO2/Subdivision.lwo|10|$nothing
$models/OFF/invalid.off|15|Vertex out of range: 
$models/invalid/OutOfMemory.off|15|Out of memory reading coordinates: 2147483647
$models/invalid/empty.off|15|Coordinate count is zero
$models/invalid/empty.obj|24|No vertex coordinates found in file
$models/invalid/malformed.obj|24|Vertex out of range: 
$geom/hypercube.off|15|4D OFF files cannot be read
$models/invalid/empty.3ds|27|$nothing
$models/invalid/empty.lwo|10|Not an IFF file: 0
EOF

# Read back by the peers: our OBJ in assimp, our LightWave object in osgconv.
convtool --export 9 --output "Z:$work/wuson.obj" "Z:$models/OFF/Wuson.off"
[ $status -eq 0 ] || fail "the OBJ export: $(cat tool.err)"
same_figures "our wuson.obj" "$(ours "$work/wuson.obj")" "$(peer "$work/wuson.obj")" 0
convtool --export 3 --output "Z:$work/hierarchy.lwo" "Z:$models/LWO/LWO2/hierarchy.lwo"
[ $status -eq 0 ] || fail "the LightWave export: $(cat tool.err)"
rm -f hierarchy.osgt
osgconv "$work/hierarchy.lwo" "$work/hierarchy.osgt" >/dev/null 2>&1 || fail "osgconv could not read our LightWave object"
counts=$(awk '/Mode TRIANGLES/{m="t"} /Mode QUADS/{m="q"} /Count /{c[m]+=$2} END{print c["t"]/3" "c["q"]/4}' hierarchy.osgt 2>/dev/null)
[ "$counts" = "48 258" ] || fail "osgconv read our LightWave object as $counts triangles and quads, not 48 258"
# Our DXF at the default settings (CR LF line ends, 3DFACE entities) read by osgconv: a
# triangle for each face we wrote.
convtool --export 0 --output "Z:$work/wuson.dxf" "Z:$models/DXF/wuson.dxf"
[ $status -eq 0 ] || fail "the DXF export: $(cat tool.err)"
rm -f triangles.osgt
faces=$(tr -d '\r' <"$work/wuson.dxf" | grep -c '^3DFACE$')
if osgconv "$work/wuson.dxf" triangles.osgt >/dev/null 2>&1; then
  triangles=$(awk '/Mode TRIANGLES/{m="t"} /Mode QUADS/{m="q"} /Count /{c[m]+=$2} END{print c["t"]/3 + 2*c["q"]/4}' triangles.osgt)
  [ "$faces" -gt 0 ] && [ "$triangles" = "$faces" ] ||
    fail "osgconv read our DXF of $faces faces as $triangles triangles"
else
  fail "osgconv could not read our DXF"
fi

# DXF. Ours come with y and z exchanged (the reader's default), the peer's with the drawing's
# z axis turned to its y and y pointing into -z: the same figures with its z the other way.
# issue_2229.dxf holds 1290 faces (ezdxf reads as many); the peer's raw import keeps 1289.
dxf=$models/DXF
while read -r file dropped flip; do
  same_figures "$file" "$(ours "$file")" "$(peer "$file")" "$dropped" "$flip"
done <<EOF
$dxf/PinkEggFromLW.dxf 0 z
$dxf/wuson.dxf 0 z
$dxf/lineTest 0 z
$dxf/issue_2229.dxf -1 z
EOF
# groups ARGS...: "name:polygons" of each group of convtool's model, then its polygon kinds.
groups() {
  convtool "$@"
  awk '/^  kinds /{k=$2" "$3" "$4" "$5" "$6} /^  name /{n=substr($0, index($0, "\"") + 1); sub(/"$/, "", n)}
       /^  counts /{g = g n ":" $3 " "} END{print g "kinds " k}' tool.out
}
while IFS='|' read -r expected args; do
  # shellcheck disable=SC2086
  got=$(groups $args)
  [ "$got" = "$expected" ] || fail "DXF $args: \"$got\", not \"$expected\""
done <<EOF
0:288 kinds 0 0 48 240 0|Z:$dxf/PinkEggFromLW.dxf
Meshes:3732 kinds 0 0 3732 0 0|Z:$dxf/wuson.dxf
1:3 kinds 0 1 1 1 0|Z:$dxf/lineTest
0:1290 kinds 0 0 1060 230 0|Z:$dxf/issue_2229.dxf
Color 7:1186 Color 250:104 kinds 0 0 1060 230 0|--set dxfGrouping=2 Z:$dxf/issue_2229.dxf
EOF
convtool --detect "Z:$dxf/lineTest"
[ "$(awk '{print $1}' tool.out)" = 5 ] || fail "lineTest is detected as $(cat tool.out), not 5"

# Our DXF files read back by ezdxf: the drawing of three layers that the fixture script
# writes, read by convtool and written in each face form, with carriage returns alone and
# with line feeds after them.
rm -rf "$work/dxf"
"$python" "$here/../Formats/dxf-fixtures.py" "$work/dxf" || { echo "the DXF fixtures could not be written" >&2; exit 1; }
for form in 0 1 2; do
  for platform in 0 1; do
    out="$work/dxf/back-$form-$platform.dxf"
    convtool --set dxfFaceMode=$form --set dxfPlatform=$platform --export 0 --output "Z:$out" \
      "Z:$work/dxf/readback.dxf"
    [ $status -eq 0 ] || { fail "the DXF export in form $form: $(cat tool.err)"; continue; }
    case $form in 0) kind=3dface ;; 1) kind=polyline ;; *) kind=mesh ;; esac
    got=$("$python" "$here/dxf-readback.py" "$out" $kind 2>&1)
    [ "$got" = "$(cat "$work/dxf/readback.expected")" ] ||
      fail "ezdxf read our DXF of form $form, line ends $platform as: $got"
  done
done

if [ $failures -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "peer files: all agree"
