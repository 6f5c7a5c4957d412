#ifndef THREEDMFBYTES_H
#define THREEDMFBYTES_H

// Binary metafiles set out object by object, little-endian throughout: an object is its type
// (four characters, stored reversed), its size and its data.

#include "FACTBytes.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace fact {

inline uint32_t Type3DMF(const std::string& type)
{
    return uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 |
           uint32_t(uint8_t(type[2])) << 8 | uint32_t(uint8_t(type[3]));
}

inline std::string Obj(const std::string& type, const std::string& data = "")
{
    return LE32(Type3DMF(type)) + LE32(uint32_t(data.size())) + data;
}

inline std::string Cntr(const std::string& members)
{
    return Obj("cntr", members);
}

inline std::string Header3DMF(uint64_t toc = 0, uint32_t headerSize = 16)
{
    return LE32(Type3DMF("3DMF")) + LE32(headerSize) + LE16(1) + LE16(0) + LE32(0) + LE64(toc);
}

inline std::string Floats(std::initializer_list<float> values)
{
    std::string bytes;
    for (float f : values)
        bytes += LEFloat(f);
    return bytes;
}

inline std::string Pts(const std::vector<Point>& points)
{
    std::string bytes;
    for (const Point& p : points)
        bytes += Floats({p.x, p.y, p.z});
    return bytes;
}

inline std::string Counted(const std::vector<Point>& points)
{
    return LE32(uint32_t(points.size())) + Pts(points);
}

// An attribute set: 'attr' then the attributes.
inline std::string AttrSet(const std::string& attributes)
{
    return Cntr(Obj("attr") + attributes);
}

inline std::string Diffuse(float r, float g, float b)
{
    return Obj("kdif", Floats({r, g, b}));
}

inline std::string NameSet(const std::string& name)
{
    std::string characters = name + '\0';
    while (characters.size() % 4 != 0)
        characters += '\0';
    return Cntr(Obj("name") + Obj("strc", characters));
}

// 'mesh' data: the points, then the faces (a negative count marks a contour).
inline std::string MeshData(const std::vector<Point>& points, const std::vector<std::vector<int>>& faces,
                            const std::vector<std::vector<int>>& contours = {})
{
    std::string bytes = Counted(points) + LE32(uint32_t(faces.size())) + LE32(uint32_t(contours.size()));
    for (const auto& f : faces) {
        bytes += LE32(uint32_t(f.size()));
        for (int i : f)
            bytes += LE32(uint32_t(i));
    }
    for (const auto& c : contours) {
        bytes += LE32(uint32_t(-int32_t(c.size())));
        for (int i : c)
            bytes += LE32(uint32_t(i));
    }
    return bytes;
}

// An attribute set list: object count, packing, the indices, then one set per entry.
inline std::string AttrList(const std::string& type, uint32_t count, uint32_t packing,
                            const std::vector<uint32_t>& indices, const std::string& sets)
{
    std::string data = LE32(count) + LE32(packing) + LE32(uint32_t(indices.size()));
    for (uint32_t i : indices)
        data += LE32(i);
    return Cntr(Obj(type, data) + sets);
}

}  // namespace fact

#endif
