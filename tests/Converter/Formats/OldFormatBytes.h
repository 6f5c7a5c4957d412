#ifndef OLDFORMATBYTES_H
#define OLDFORMATBYTES_H

// Byte helpers of the older formats' fixtures that the model format's helpers lack, and the
// session the tests of those readers share.

#include "FormatSession.h"
#include "ThreeDStudioBytes.h"

#include <cstring>
#include <string>
#include <vector>

namespace fact {

inline std::string LEDouble(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return LE32(uint32_t(bits)) + LE32(uint32_t(bits >> 32));
}

inline std::string BEPoints(const std::vector<Point>& points)
{
    std::string bytes;
    for (const Point& p : points)
        bytes += Singles({p.x, p.y, p.z});
    return bytes;
}

}  // namespace fact

// Each polygon's vertices, group after group.
inline std::vector<std::vector<fact::Point>> AllPolygons()
{
    std::vector<std::vector<fact::Point>> all;
    for (const GroupView& g : ModelGroups())
        for (const PolygonView& p : g.polygons)
            all.push_back(p.vertices);
    return all;
}

// b is a of the same vertices in the same cyclic order (the model turns each polygon to
// begin at its oldest coordinate).
inline bool SameCycle(const std::vector<fact::Point>& a, const std::vector<fact::Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t s = 0; s < a.size(); ++s) {
        bool same = true;
        for (size_t i = 0; i < a.size() && same; ++i)
            same = a[i] == b[(i + s) % b.size()];
        if (same)
            return true;
    }
    return a.empty();
}

class OldFormatSession : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }
};

#endif
