#ifndef OLDFORMATBYTES_H
#define OLDFORMATBYTES_H

// Byte helpers of the older formats' fixtures that the model format's helpers lack, and the
// session the tests of those readers share.

#include "FormatSession.h"
#include "ThreeDStudioBytes.h"

#include <gtest/gtest.h>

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

// A file that must be refused, and the one message that says why.
struct Refusal {
    const char* what;
    std::string bytes;
    const char* message;
};

class OldFormatSession : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    void ExpectRefusals(const std::vector<Refusal>& cases, int16_t code, const std::string& name)
    {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_FALSE(Import(c.bytes, code, name));
            EXPECT_EQ(Shown(), std::string(c.message) + "\n");
        }
    }
};

#endif
