#ifndef FORMATSINPUTS_H
#define FORMATSINPUTS_H

// The model files of FormatsBench, generated: ConverterBench's rolling surface written as OBJ,
// OFF, 3D Studio, LWO2 and text DXF; files shaped like users' (a city in OBJ, a site in DXF);
// and the inputs that once cost quadratic time. The differential tests write the same shapes
// at smaller sizes (gSizes).

#include "BenchBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace formats_inputs {

// The size of the generated models: the benchmark's by default; the differential tests make
// smaller ones of the same shapes.
struct InputSizes {
    int32_t triangles = 1000000;
    int32_t columns = 1001;
    int32_t rows() const { return triangles / (2 * (columns - 1)) + 1; }
    int32_t cityObjects = 400;
    int32_t cityWallSteps = 8;  // quads along each side of a box
    int32_t siteInserts = 900;
    int32_t siteFaces = 60000;
    int32_t siteLines = 5000;
};
inline InputSizes gSizes;
// Rows of points per 3D Studio object (33 x 1001 points, 64,000 faces) and per LightWave
// layer (65 x 1001 = 65,065 points).
constexpr int32_t k3DSBandRows = 33;
constexpr int32_t kLayerRows = 65;


// The surface of ConverterBench: sharp ridges every 20 columns over a gentle wave.
inline void Point(int32_t r, int32_t c, float p[3])
{
    p[0] = float(c);
    p[1] = float(r);
    p[2] = std::fabs(float(c % 20) - 10.0f) * 3.0f +
           2.0f * std::sin(float(c) * 0.05f) * std::cos(float(r) * 0.07f);
}

// The triangles of the rows [first, last) of quads, as grid points (row, column) relative to
// the band's first row.
template <typename Emit>
inline void BandTriangles(int32_t firstRow, int32_t lastRow, int32_t* left, Emit emit)
{
    for (int32_t r = firstRow; r < lastRow; ++r)
        for (int32_t c = 0; c + 1 < gSizes.columns && *left > 0; ++c) {
            const int32_t a = (r - firstRow) * gSizes.columns + c;
            emit(a, a + 1, a + 1 + gSizes.columns);
            if (--*left > 0) {
                emit(a, a + 1 + gSizes.columns, a + gSizes.columns);
                --*left;
            }
        }
}


inline void Line(Bytes& b, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Line(Bytes& b, const char* format, ...)
{
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    b.Text(text, size_t(n > 0 ? n : 0));
}

inline bool WriteText(const std::string& path, bool obj)
{
    Bytes b;
    if (obj)
        Line(b, "# %d triangles\n", gSizes.triangles);
    else
        Line(b, "OFF\n%d %d 0\n", gSizes.rows() * gSizes.columns, gSizes.triangles);
    for (int32_t r = 0; r < gSizes.rows(); ++r)
        for (int32_t c = 0; c < gSizes.columns; ++c) {
            float p[3];
            Point(r, c, p);
            Line(b, obj ? "v %.6f %.6f %.6f\n" : "%.6f %.6f %.6f\n", p[0], p[1], p[2]);
        }
    int32_t left = gSizes.triangles;
    BandTriangles(0, gSizes.rows() - 1, &left, [&b, obj](int32_t i, int32_t j, int32_t k) {
        if (obj)
            Line(b, "f %d %d %d\n", i + 1, j + 1, k + 1);
        else
            Line(b, "3 %d %d %d\n", i, j, k);
    });
    return b.WriteTo(path);
}

// The same triangles as text DXF 3DFACEs (the fourth corner repeats the third) on `layers`
// layers, taken in turn.
inline bool WriteDXF(const std::string& path, int32_t layers)
{
    Bytes b;
    Line(b, "  0\nSECTION\n  2\nENTITIES\n");
    int32_t left = gSizes.triangles;
    int32_t face = 0;
    BandTriangles(0, gSizes.rows() - 1, &left, [&](int32_t i, int32_t j, int32_t k) {
        Line(b, "  0\n3DFACE\n  8\nL%d\n", face++ % layers);
        const int32_t corners[4] = {i, j, k, k};
        for (int c = 0; c < 4; ++c) {
            float p[3];
            Point(corners[c] / gSizes.columns, corners[c] % gSizes.columns, p);
            Line(b, " 1%d\n%.6f\n 2%d\n%.6f\n 3%d\n%.6f\n", c, p[0], c, p[1], c, p[2]);
        }
    });
    Line(b, "  0\nENDSEC\n  0\nEOF\n");
    return b.WriteTo(path);
}

// The bands of rows: [first, last) rows of quads, each band's points rows first..last.
template <typename Visit>
inline void ForEachBand(int32_t bandRows, Visit visit)
{
    int32_t left = gSizes.triangles;
    for (int32_t first = 0; first + 1 < gSizes.rows() && left > 0; first += bandRows - 1) {
        const int32_t last = std::min(first + bandRows - 1, gSizes.rows() - 1);
        visit(first, last, &left);
    }
}

inline bool Write3DS(const std::string& path)
{
    Bytes b;
    b.LE16(0x4D4D);
    const size_t main = b.Size();
    b.LE32(0);
    b.LE16(0x3D3D);
    const size_t mesh = b.Size();
    b.LE32(0);
    int object = 0;
    ForEachBand(k3DSBandRows, [&](int32_t first, int32_t last, int32_t* left) {
        b.LE16(0x4000);
        const size_t named = b.Size();
        b.LE32(0);
        char name[16];
        std::snprintf(name, sizeof name, "band%d", ++object);
        b.Text(name, std::strlen(name) + 1);
        b.LE16(0x4100);
        const size_t triMesh = b.Size();
        b.LE32(0);
        const int32_t points = (last - first + 1) * gSizes.columns;
        b.LE16(0x4110);
        b.LE32(uint32_t(6 + 2 + 12 * points));
        b.LE16(uint32_t(points));
        for (int32_t r = first; r <= last; ++r)
            for (int32_t c = 0; c < gSizes.columns; ++c) {
                float p[3];
                Point(r, c, p);
                b.SingleLE(p[0]), b.SingleLE(p[1]), b.SingleLE(p[2]);
            }
        b.LE16(0x4120);
        const size_t faces = b.Size();
        b.LE32(0);
        const size_t countAt = b.Size();
        b.LE16(0);
        int32_t count = 0;
        BandTriangles(first, last, left, [&](int32_t i, int32_t j, int32_t k) {
            b.LE16(uint32_t(i)), b.LE16(uint32_t(j)), b.LE16(uint32_t(k)), b.LE16(0);
            ++count;
        });
        b.PatchLE16(countAt, uint32_t(count));
        b.PatchLE(faces, uint32_t(b.Size() - faces + 2));
        b.PatchLE(triMesh, uint32_t(b.Size() - triMesh + 2));
        b.PatchLE(named, uint32_t(b.Size() - named + 2));
    });
    b.PatchLE(mesh, uint32_t(b.Size() - mesh + 2));
    b.PatchLE(main, uint32_t(b.Size() - main + 2));
    return b.WriteTo(path);
}

inline bool WriteLWO2(const std::string& path)
{
    Bytes b;
    b.Text("FORM");
    b.BE32(0);
    b.Text("LWO2");
    int layers = 0;
    ForEachBand(kLayerRows, [&layers](int32_t, int32_t, int32_t*) { ++layers; });
    b.Text("TAGS");
    const size_t tags = b.Size();
    b.BE32(0);
    for (int i = 1; i <= layers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "layer%02d", i);  // seven characters and a zero
        b.Text(name, 8);
    }
    b.Patch(tags, uint32_t(b.Size() - tags - 4));
    int layer = 0;
    ForEachBand(kLayerRows, [&](int32_t first, int32_t last, int32_t* left) {
        b.Text("LAYR");
        b.BE32(18);
        b.BE16(uint32_t(layer++));
        b.BE16(0);
        b.Single(0), b.Single(0), b.Single(0);
        b.Text("L\0", 2);
        const int32_t points = (last - first + 1) * gSizes.columns;
        b.Text("PNTS");
        b.BE32(uint32_t(12 * points));
        for (int32_t r = first; r <= last; ++r)
            for (int32_t c = 0; c < gSizes.columns; ++c) {
                float p[3];
                Point(r, c, p);
                b.Single(p[0]), b.Single(p[1]), b.Single(p[2]);
            }
        b.Text("POLS");
        const size_t pols = b.Size();
        b.BE32(0);
        b.Text("FACE");
        BandTriangles(first, last, left, [&b](int32_t i, int32_t j, int32_t k) {
            b.BE16(3), b.BE16(uint32_t(i)), b.BE16(uint32_t(j)), b.BE16(uint32_t(k));
        });
        b.Patch(pols, uint32_t(b.Size() - pols - 4));
    });
    b.Patch(4, uint32_t(b.Size() - 8));
    return b.WriteTo(path);
}

// ---- inputs shaped like users' files --------------------------------------------------------

// An OBJ file as modelling programs write them: 400 objects (boxes subdivided into quads, with
// octagonal caps on every fourth), each its own group and material, the positions, texture
// coordinates and normals of all of them shuffled across the file, faces naming all three.
inline bool WriteCity(const std::string& path)
{
    struct Corner {
        float p[3];
        float t[2];
        float n[3];
    };
    std::vector<Corner> corners;
    std::vector<std::vector<int32_t>> faces;  // per face, its corners
    std::vector<int32_t> faceObject;
    const int kObjects = gSizes.cityObjects;
    const int kSteps = gSizes.cityWallSteps;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int o = 0; o < kObjects; ++o) {
        const float x0 = float(o % 20) * 30.0f + unit(random) * 5.0f;
        const float y0 = float(o / 20) * 30.0f + unit(random) * 5.0f;
        const float w = 8.0f + unit(random) * 10.0f, d = 8.0f + unit(random) * 10.0f;
        const float h = 10.0f + unit(random) * 80.0f;
        // Four walls, each kSteps x kSteps quads, corners of their own per wall (flat normals).
        const float outline[5][2] = {{0, 0}, {w, 0}, {w, d}, {0, d}, {0, 0}};
        for (int wall = 0; wall < 4; ++wall) {
            const float ax = outline[wall][0], ay = outline[wall][1];
            const float bx = outline[wall + 1][0], by = outline[wall + 1][1];
            float nx = by - ay, ny = ax - bx;
            const float length = std::sqrt(nx * nx + ny * ny);
            nx /= length, ny /= length;
            const int32_t first = int32_t(corners.size());
            for (int i = 0; i <= kSteps; ++i)
                for (int j = 0; j <= kSteps; ++j) {
                    const float u = float(i) / kSteps, v = float(j) / kSteps;
                    corners.push_back({{x0 + ax + (bx - ax) * u, y0 + ay + (by - ay) * u, h * v},
                                       {u, v},
                                       {nx, ny, 0.0f}});
                }
            for (int i = 0; i < kSteps; ++i)
                for (int j = 0; j < kSteps; ++j) {
                    const int32_t a = first + i * (kSteps + 1) + j;
                    faces.push_back({a, a + kSteps + 1, a + kSteps + 2, a + 1});
                    faceObject.push_back(o);
                }
        }
        // The roof: an octagon on every fourth object, else two triangles.
        const int32_t first = int32_t(corners.size());
        const int sides = o % 4 == 0 ? 8 : 4;
        for (int k = 0; k < sides; ++k) {
            const float angle = float(k) * 6.2831853f / float(sides);
            const float cx = 0.5f + 0.5f * std::cos(angle), cy = 0.5f + 0.5f * std::sin(angle);
            corners.push_back({{x0 + w * cx, y0 + d * cy, h}, {cx, cy}, {0.0f, 0.0f, 1.0f}});
        }
        if (sides == 8) {
            std::vector<int32_t> octagon;
            for (int k = 0; k < 8; ++k)
                octagon.push_back(first + k);
            faces.push_back(octagon);
            faceObject.push_back(o);
        } else {
            faces.push_back({first, first + 1, first + 2});
            faces.push_back({first, first + 2, first + 3});
            faceObject.push_back(o);
            faceObject.push_back(o);
        }
    }
    // Positions, texture coordinates and normals each in an order of their own.
    const size_t n = corners.size();
    std::vector<int32_t> order[3];
    std::vector<int32_t> where[3];
    for (int kind = 0; kind < 3; ++kind) {
        order[kind].resize(n);
        for (size_t i = 0; i < n; ++i)
            order[kind][i] = int32_t(i);
        std::shuffle(order[kind].begin(), order[kind].end(), random);
        where[kind].resize(n);
        for (size_t i = 0; i < n; ++i)
            where[kind][size_t(order[kind][i])] = int32_t(i) + 1;
    }
    Bytes b;
    Line(b, "# a city of %d buildings\nmtllib city.mtl\n", kObjects);
    for (size_t i = 0; i < n; ++i) {
        const Corner& c = corners[size_t(order[0][i])];
        Line(b, "v %.6f %.6f %.6f\n", c.p[0], c.p[1], c.p[2]);
    }
    for (size_t i = 0; i < n; ++i) {
        const Corner& c = corners[size_t(order[1][i])];
        Line(b, "vt %.6f %.6f\n", c.t[0], c.t[1]);
    }
    for (size_t i = 0; i < n; ++i) {
        const Corner& c = corners[size_t(order[2][i])];
        Line(b, "vn %.6f %.6f %.6f\n", c.n[0], c.n[1], c.n[2]);
    }
    int current = -1;
    for (size_t f = 0; f < faces.size(); ++f) {
        if (faceObject[f] != current) {
            current = faceObject[f];
            Line(b, "g building%d\nusemtl material%d\n", current, current % 37);
        }
        b.Text("f");
        for (int32_t c : faces[f])
            Line(b, " %d/%d/%d", where[0][size_t(c)], where[1][size_t(c)], where[2][size_t(c)]);
        b.Text("\n");
    }
    return b.WriteTo(path);
}

// A DXF drawing as CAD programs export a site: blocks of a polyface mesh (a house), a polygon
// mesh (a terrain tile) and arcs and circles (a tree), inserted many times on 40 layers, and
// loose 3D faces, lines and circles between them.
inline bool WriteSite(const std::string& path)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Bytes b;
    auto vertex = [&b](const char* layer, float x, float y, float z, int flags) {
        Line(b, "  0\nVERTEX\n  8\n%s\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 70\n%d\n", layer, x, y, z, flags);
    };
    Line(b, "  0\nSECTION\n  2\nBLOCKS\n");
    // A house: a polyface mesh of a box with a gabled roof, subdivided walls.
    Line(b, "  0\nBLOCK\n  8\n0\n  2\nHOUSE\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n");
    {
        constexpr int kSteps = 12;
        std::vector<std::array<float, 3>> points;
        std::vector<std::array<int, 4>> faces;
        const float outline[5][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}, {0, 0}};
        for (int wall = 0; wall < 4; ++wall) {
            const int first = int(points.size());
            for (int i = 0; i <= kSteps; ++i)
                for (int j = 0; j <= kSteps; ++j) {
                    const float u = float(i) / kSteps, v = float(j) / kSteps;
                    points.push_back({outline[wall][0] + (outline[wall + 1][0] - outline[wall][0]) * u,
                                      outline[wall][1] + (outline[wall + 1][1] - outline[wall][1]) * u,
                                      6.0f * v});
                }
            for (int i = 0; i < kSteps; ++i)
                for (int j = 0; j < kSteps; ++j) {
                    const int a = first + i * (kSteps + 1) + j + 1;  // 1-based
                    faces.push_back({a, a + kSteps + 1, a + kSteps + 2, a + 1});
                }
        }
        const int r = int(points.size()) + 1;
        points.push_back({0, 0, 6}), points.push_back({10, 0, 6}), points.push_back({10, 4, 9});
        points.push_back({0, 4, 9}), points.push_back({10, 8, 6}), points.push_back({0, 8, 6});
        faces.push_back({r, r + 1, r + 2, r + 3});
        faces.push_back({r + 3, r + 2, r + 4, r + 5});
        faces.push_back({r + 1, r + 4, r + 2, 0});
        faces.push_back({r, r + 3, r + 5, 0});
        Line(b, "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n64\n 71\n%d\n 72\n%d\n", int(points.size()),
             int(faces.size()));
        for (const auto& p : points)
            vertex("0", p[0], p[1], p[2], 192);
        for (const auto& f : faces) {
            Line(b, "  0\nVERTEX\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n128\n 71\n%d\n 72\n%d\n 73\n%d\n",
                 f[0], f[1], f[2]);
            if (f[3] != 0)
                Line(b, " 74\n%d\n", f[3]);
        }
        Line(b, "  0\nSEQEND\n  8\n0\n");
    }
    Line(b, "  0\nENDBLK\n  8\n0\n");
    // A terrain tile: a 20 x 20 polygon mesh.
    Line(b, "  0\nBLOCK\n  8\n0\n  2\nTILE\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n");
    Line(b, "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n16\n 71\n20\n 72\n20\n");
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            vertex("0", float(i), float(j), std::sin(float(i) * 0.3f) * std::cos(float(j) * 0.2f), 64);
    Line(b, "  0\nSEQEND\n  8\n0\n");
    Line(b, "  0\nENDBLK\n  8\n0\n");
    // A tree: a trunk of circles and a crown of arcs.
    Line(b, "  0\nBLOCK\n  8\n0\n  2\nTREE\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n");
    for (int k = 0; k < 6; ++k)
        Line(b, "  0\nCIRCLE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n%.6f\n 40\n0.3\n", float(k));
    for (int k = 0; k < 12; ++k)
        Line(b, "  0\nARC\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n%.6f\n 40\n%.6f\n 50\n%.6f\n 51\n%.6f\n",
             6.0f + float(k) * 0.5f, 2.5f - float(k) * 0.2f, float(k) * 30.0f, float(k) * 30.0f + 270.0f);
    Line(b, "  0\nENDBLK\n  8\n0\n");
    Line(b, "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n");
    for (int k = 0; k < gSizes.siteInserts; ++k) {
        const char* block = k % 3 == 0 ? "HOUSE" : k % 3 == 1 ? "TREE" : "TILE";
        Line(b, "  0\nINSERT\n  8\nL%d\n  2\n%s\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 41\n%.6f\n 42\n%.6f\n 43\n1.0\n 50\n%.6f\n",
             k % 40, block, unit(random) * 2000.0f, unit(random) * 2000.0f, 0.8f + unit(random) * 0.4f,
             0.8f + unit(random) * 0.4f, unit(random) * 360.0f);
    }
    for (int k = 0; k < gSizes.siteFaces; ++k) {
        const float x = unit(random) * 2000.0f, y = unit(random) * 2000.0f;
        Line(b, "  0\n3DFACE\n  8\nG%d\n", k % 7);
        const float c[4][2] = {{0, 0}, {1.5f, 0}, {1.5f, 1.5f}, {0, 1.5f}};
        for (int i = 0; i < 4; ++i)
            Line(b, " 1%d\n%.6f\n 2%d\n%.6f\n 3%d\n%.6f\n", i, x + c[i][0], i, y + c[i][1], i,
                 unit(random));
    }
    for (int k = 0; k < gSizes.siteLines; ++k)
        Line(b, "  0\nLINE\n  8\nROADS\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n 21\n%.6f\n 31\n0.0\n",
             unit(random) * 2000.0f, unit(random) * 2000.0f, unit(random) * 2000.0f, unit(random) * 2000.0f);
    Line(b, "  0\nENDSEC\n  0\nEOF\n");
    return b.WriteTo(path);
}

// ---- inputs that once cost quadratic time ----------------------------------------------------

// An OBJ file of `groups` groups of two triangles each, every group named once.
inline bool WriteManyGroups(const std::string& path, int32_t groups)
{
    Bytes b;
    for (int32_t g = 0; g < groups; ++g) {
        const float x = float(g % 1000), y = float(g / 1000);
        Line(b, "v %.1f %.1f 0\nv %.1f %.1f 0\nv %.1f %.1f 1\nv %.1f %.1f 1\n", x, y, x + 0.5f, y,
             x + 0.5f, y, x, y);
        Line(b, "g part%d\nf -4 -3 -2\nf -4 -2 -1\n", g);
    }
    return b.WriteTo(path);
}

// A Super3D file whose objects each place the next: a chain `depth` objects deep.
inline bool WriteChain(const std::string& path, int32_t depth)
{
    Bytes b;
    Line(b, "object o1\n\n");
    for (int32_t k = 1; k <= depth; ++k) {
        Line(b, ":o%d\npolygon %d 0 0\npolygon %d 1 0\npolygon %d 1 1\n", k, k, k, k);
        if (k < depth)
            Line(b, "object o%d\n", k + 1);
        b.Text("\n");
    }
    return b.WriteTo(path);
}

// An OBJ file of one flat grid of `triangles` triangles, for the merging of coplanar polygons.
inline bool WriteFlat(const std::string& path, int32_t triangles)
{
    const int32_t columns = 501;
    const int32_t rows = triangles / (2 * (columns - 1)) + 1;
    Bytes b;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            Line(b, "v %d %d 0\n", c, r);
    int32_t left = triangles;
    for (int32_t r = 0; r + 1 < rows && left > 0; ++r)
        for (int32_t c = 0; c + 1 < columns && left > 0; ++c) {
            const int32_t a = r * columns + c + 1;
            Line(b, "f %d %d %d\n", a, a + 1, a + 1 + columns);
            if (--left > 0) {
                Line(b, "f %d %d %d\n", a, a + 1 + columns, a + columns);
                --left;
            }
        }
    return b.WriteTo(path);
}

}  // namespace formats_inputs

#endif
