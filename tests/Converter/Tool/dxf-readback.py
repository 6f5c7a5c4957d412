#!/usr/bin/python3
# Reads a DXF file that convtool wrote with the independent DXF library ezdxf (Debian's
# python3-ezdxf) and prints, per layer of the layer table but "0", what it holds:
#
#   layer NAME colour N faces F points P
#
# where the faces are the entities of the face form named (3dface: 3DFACE entities;
# polyline: POLYLINEs that are not polyface meshes; mesh: the faces of the polyface meshes).
# Faces of another form are reported as an error line. ezdxf does not parse 3DLINE; the
# tests count those themselves.
#
#   dxf-readback.py FILE 3dface|polyline|mesh
import sys

import ezdxf

path, form = sys.argv[1], sys.argv[2]
doc = ezdxf.readfile(path)
counts = {}
for entity in doc.modelspace():
    kind = entity.dxftype()
    if kind not in ("3DFACE", "POINT", "POLYLINE"):
        continue  # 3DLINE among them, which ezdxf keeps without attributes
    c = counts.setdefault(entity.dxf.layer, {"3dface": 0, "polyline": 0, "mesh": 0, "points": 0})
    if kind == "3DFACE":
        c["3dface"] += 1
    elif kind == "POINT":
        c["points"] += 1
    elif kind == "POLYLINE" and entity.is_poly_face_mesh:
        c["mesh"] += len(list(entity.faces()))
    elif kind == "POLYLINE":
        c["polyline"] += 1
for layer in doc.layers:
    name = layer.dxf.name
    if name in ("0", "Defpoints"):
        continue
    c = counts.get(name, {"3dface": 0, "polyline": 0, "mesh": 0, "points": 0})
    for other in ("3dface", "polyline", "mesh"):
        if other != form and c[other]:
            print("error: layer %s has %d faces of the %s form" % (name, c[other], other))
    print("layer %s colour %d faces %d points %d" % (name, layer.dxf.color, c[form], c["points"]))
