#ifndef LIGHTWAVEBYTES_H
#define LIGHTWAVEBYTES_H

// LightWave objects set out chunk by chunk (big-endian IFF chunks padded to even length), for
// the tests that make their own files.

#include "FACTBytes.h"

#include <string>
#include <utility>
#include <vector>

namespace fact {

inline std::string IFFChunk(const char* id, const std::string& data)
{
    std::string c = std::string(id, 4) + BE32(uint32_t(data.size())) + data;
    if (data.size() & 1)
        c += '\0';
    return c;
}

inline std::string LWOForm(const char* type, const std::string& chunks)
{
    return "FORM" + BE32(uint32_t(chunks.size() + 4)) + type + chunks;
}

inline std::string Points(const std::vector<Point>& points)
{
    std::string data;
    for (const Point& p : points)
        data += Singles({p.x, p.y, p.z});
    return IFFChunk("PNTS", data);
}

inline std::string Names(const std::vector<std::string>& names)
{
    std::string data;
    for (const std::string& n : names) {
        data += n + '\0';
        if (data.size() & 1)
            data += '\0';
    }
    return data;
}

// 'LWOB' polygons: count, indices, surface.
inline std::string Polygon(const std::vector<int>& indices, int surface)
{
    std::string p = BE16(uint32_t(indices.size()));
    for (int i : indices)
        p += BE16(uint32_t(i));
    return p + BE16(uint32_t(uint16_t(int16_t(surface))));
}

// 'LWO2' faces: count and indices.
inline std::string Face(const std::vector<int>& indices)
{
    std::string p = BE16(uint32_t(indices.size()));
    for (int i : indices)
        p += BE16(uint32_t(i));
    return p;
}

inline std::string Tags(const std::vector<std::pair<int, int>>& tags)
{
    std::string data = "SURF";
    for (const auto& t : tags)
        data += BE16(uint32_t(t.first)) + BE16(uint32_t(t.second));
    return IFFChunk("PTAG", data);
}

}  // namespace fact

#endif
