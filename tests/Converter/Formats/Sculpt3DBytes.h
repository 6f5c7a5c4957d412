#ifndef SCULPT3DBYTES_H
#define SCULPT3DBYTES_H

// Sculpt3D scenes and Imagine objects set out chunk by chunk, for the tests that make their
// own files.

#include "FACTBytes.h"

#include <string>
#include <utility>
#include <vector>

namespace fact {

// A chunk with the pad byte of odd sizes.
inline std::string IFF(const std::string& id, const std::string& data)
{
    return id + BE32(uint32_t(data.size())) + data + (data.size() & 1 ? std::string(1, '\0') : "");
}

inline std::string SceneVertices(const std::vector<std::vector<int32_t>>& stored)
{
    std::string data;
    for (const auto& v : stored)
        data += BE32(uint32_t(v[0])) + BE32(uint32_t(v[1])) + BE32(uint32_t(v[2]));
    return IFF("Vert", data);
}

inline std::string LongFace(int32_t a, int32_t b, int32_t c, uint32_t rgb)
{
    return BE32(uint32_t(a)) + BE32(uint32_t(b)) + BE32(uint32_t(c)) + BE24(rgb) + U8(0);
}

inline std::string HierEntry(int16_t parent, const std::string& name)
{
    return BE16(uint16_t(parent)) + std::string(38, '\0') + U8(uint32_t(name.size())) + name;
}

constexpr int32_t kUnit = 4064;  // one model unit in the scene's integers

// Vertices 0-2 belong to object 1 ("Arm"), 3-4 to object 2 ("Hand"); object 0 has no faces
// and "Arm" is top level, its parent index being 0; the third face's numbers are out of range.
inline std::string SceneFile()
{
    const std::string vertices =
        SceneVertices({{0, 0, 0}, {kUnit, 0, 0}, {0, kUnit, 0}, {0, 0, kUnit}, {2 * kUnit, 0, 0}});
    std::string names;
    for (const auto& vo : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {77, 0}})
        names += BE32(uint32_t(vo.first)) + BE16(uint32_t(vo.second));
    const std::string faces = LongFace(0, 1, 2, 0xFF0000) + LongFace(3, 4, 0, 0x00FF00) +
                              LongFace(-1, 2, 99, 0x0000FF);
    const std::string hier =
        BE16(3) + HierEntry(-1, "Spare") + HierEntry(0, "Arm") + HierEntry(1, "Hand");
    return Form("Scn2", vertices + IFF("LVNa", names) + IFF("LFac", faces) + IFF("Hier", hier));
}

inline std::string Fixed(double v)
{
    return BE32(uint32_t(int32_t(v * 65536)));
}

inline std::string ImaginePoints(const std::vector<Point>& points)
{
    std::string data = BE16(uint32_t(points.size()));
    for (const Point& p : points)
        data += Fixed(p.x) + Fixed(p.y) + Fixed(p.z);
    return IFF("PNTS", data);
}

inline std::string Counted(const std::string& id, const std::vector<uint32_t>& values, size_t per)
{
    std::string data = BE16(uint32_t(values.size() / per));
    for (uint32_t v : values)
        data += BE16(v);
    return IFF(id, data);
}

inline std::string Axis(const std::vector<double>& m)
{
    std::string data;
    for (double v : m)
        data += Fixed(v);
    return IFF("AXIS", data);
}

// Two objects: the first named, with an identity axis, a face whose third point is found
// only in its last edge and a colour list for one face; the second with axes that swap x
// and y and a colour for all.
inline std::string ImagineFile()
{
    const std::string first =
        IFF("NAME", "EighteenCharacters") + Axis({1, 0, 0, 0, 1, 0, 0, 0, 1}) +
        ImaginePoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}}) +
        Counted("EDGE", {0, 1, 1, 2, 2, 0, 1, 0, 1, 3}, 2) + Counted("FACE", {0, 1, 2, 3, 0, 4}, 3) +
        IFF("CLST", BE16(1) + BE24(0x0A141E));
    const std::string second = Axis({0, 1, 0, 1, 0, 0, 0, 0, 1}) +
                               ImaginePoints({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}) +
                               Counted("EDGE", {0, 1, 1, 2, 2, 0}, 2) + Counted("FACE", {0, 1, 2}, 3) +
                               IFF("COLR", U8(0) + BE24(0xC80000));
    return Form("TDDD", IFF("OBJ ", IFF("DESC", first) + IFF("TOBJ", "")) +
                            IFF("OBJ ", IFF("DESC", second)));
}

}  // namespace fact

#endif
