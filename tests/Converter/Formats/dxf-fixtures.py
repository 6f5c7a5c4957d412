#!/usr/bin/python3
# DXF fixtures of the DXF tests, written by an independent DXF library (ezdxf, Debian's
# python3-ezdxf) at build time, with the figures the reader must find in them.
#
#   dxf-fixtures.py FOLDER
#
# drawing.dxf and drawing.dxb are one R12 drawing in text and in binary form: 3D faces,
# polyface and polygon meshes, circles and arcs with thickness, a solid and a trace, and an
# arrayed, rotated insert of a block that inserts another, on layers of their own colours.
# drawing.expected lists the polygons of each layer, of each colour and the groups when
# grouping by block. readback.dxf is a drawing of three layers for the peer test that reads
# our written files back; readback.expected is what it must find in them.
import os
import sys

import ezdxf

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)

# Layers and their colours. Entities leave their colour to their layer (no group 62), so
# that a polygon's colour is its layer's.
LAYERS = {"Faces": 1, "Flat": 2, "Meshes": 3, "Blocks": 4, "Round": 5, "Bolts": 6}

doc = ezdxf.new("R12")
for name, colour in LAYERS.items():
    doc.layers.add(name, color=colour)
msp = doc.modelspace()
polygons = {name: 0 for name in LAYERS}

# Three 3D faces: a triangle (its fourth corner repeats the third) and two quads.
msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0)], dxfattribs={"layer": "Faces"})
msp.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)], dxfattribs={"layer": "Faces"})
msp.add_3dface([(2, 0, 0), (3, 0, 0), (3, 1, 2), (2, 1, 2)], dxfattribs={"layer": "Faces"})
polygons["Faces"] += 3

# A polyface cube (six quads) and an open polygon mesh of 4 x 5 vertices, (4 - 1) x (5 - 1)
# quads.
cube = msp.add_polyface(dxfattribs={"layer": "Meshes"})
corners = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
for face in ([0, 1, 3, 2], [4, 6, 7, 5], [0, 4, 5, 1], [2, 3, 7, 6], [0, 2, 6, 4], [1, 5, 7, 3]):
    cube.append_face([tuple(c + 10 for c in corners[i]) for i in face])
polygons["Meshes"] += 6
mesh = msp.add_polymesh(size=(4, 5), dxfattribs={"layer": "Meshes"})
for m in range(4):
    for n in range(5):
        mesh.set_mesh_vertex((m, n), (20 + m, n, (m * n) % 3))
polygons["Meshes"] += 3 * 4

# A circle with thickness: a tube of 40 quads and two caps; an arc from 350 to 10 degrees
# with thickness: 39 quads; a circle without: 40 segments.
msp.add_circle((30, 0, 0), 2, dxfattribs={"layer": "Round", "thickness": 1.5})
msp.add_arc((30, 10, 0), 3, 350, 10, dxfattribs={"layer": "Round", "thickness": 1})
msp.add_circle((30, 20, 0), 1, dxfattribs={"layer": "Round"})
polygons["Round"] += 42 + 39 + 40

msp.add_solid([(40, 0), (41, 0), (40, 1), (41, 1)], dxfattribs={"layer": "Flat"})
msp.add_trace([(42, 0), (43, 0), (42, 1), (43, 1)], dxfattribs={"layer": "Flat"})
polygons["Flat"] += 2

# A block of two faces on layer "0" with colour 0 (by block): they take the layer and colour
# of the insert that places them. A second block holds a face of its own, also on "0", and
# an insert of the first on layer "Bolts"; it is placed 3 columns by 2 rows, turned by 90
# degrees, from layer "Blocks".
bolt = doc.blocks.new("Bolt", base_point=(0.5, 0.5, 0))
bolt.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], dxfattribs={"color": 0})
bolt.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1)], dxfattribs={"color": 0})
plate = doc.blocks.new("Plate")
plate.add_3dface([(0, 0, 0), (4, 0, 0), (4, 2, 0), (0, 2, 0)], dxfattribs={"color": 0})
plate.add_blockref("Bolt", (1, 1, 0), dxfattribs={"layer": "Bolts", "xscale": 0.5, "yscale": 0.5})
columns, rows = 3, 2
msp.add_blockref("Plate", (50, 0, 0), dxfattribs={
    "layer": "Blocks", "rotation": 90, "column_count": columns, "row_count": rows,
    "column_spacing": 10, "row_spacing": 20})
instances = columns * rows
polygons["Blocks"] += instances * 1
polygons["Bolts"] += instances * 2

doc.saveas(os.path.join(folder, "drawing.dxf"))
doc.saveas(os.path.join(folder, "drawing.dxb"), fmt="bin")

with open(os.path.join(folder, "drawing.expected"), "w") as out:
    for name, count in polygons.items():
        out.write("layer %s %d\n" % (name, count))
    for name, count in polygons.items():
        out.write("colour %d %d\n" % (LAYERS[name], count))
    # By block: the ENTITIES section's own polygons, then each placed plate with its bolt.
    own = sum(count for name, count in polygons.items() if name not in ("Blocks", "Bolts"))
    out.write("root %d\n" % own)
    out.write("instances %d\n" % instances)

# The read-back drawing: per layer two triangles and a quad, a line and a point.
READBACK = {"Left wheel": 1, "right-door": 3, "Roof": 5}
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i, (name, colour) in enumerate(READBACK.items()):
    doc.layers.add(name, color=colour)
    a = {"layer": name}
    x = 10 * i
    msp.add_3dface([(x, 0, 0), (x + 1, 0, 0), (x + 1, 1, 0)], dxfattribs=a)
    msp.add_3dface([(x, 0, 0), (x + 1, 1, 0), (x, 1, 0)], dxfattribs=a)
    msp.add_3dface([(x, 0, 1), (x + 1, 0, 1), (x + 1, 1, 2), (x, 1, 2)], dxfattribs=a)
    msp.add_line((x, 5, 0), (x + 3, 5, 0), dxfattribs=a)
    msp.add_point((x, 7, 0), dxfattribs=a)
doc.saveas(os.path.join(folder, "readback.dxf"))
with open(os.path.join(folder, "readback.expected"), "w") as out:
    for name, colour in READBACK.items():
        layer = "".join(c if c.isalnum() or c in "$-_" else "_" for c in name.upper())
        out.write("layer %s colour %d faces 3 points 1\n" % (layer, colour))
