// Damaged model files: every truncation of a valid file, bad values in every size field and
// random byte flips. Each import must end, quickly, either with a model whose every pointer
// lies in the model memory or with a failure that the user was told about.

#include "FormatSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

using namespace fact;

namespace {

// A file that uses every kind of chunk the reader knows.
std::string RichFile()
{
    const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}};
    std::string colours, normals, textures;
    for (size_t i = 0; i < square.size(); ++i) {
        colours += BE32(0x00102030u + uint32_t(i));
        normals += Singles({0, 0, 1});
        textures += Singles({float(i), 1, 0});
    }
    GroupInfo first;
    first.name = "First";
    first.childCount = 1;
    first.descendantCount = 1;
    // The long element announces one piece, so the short element after it with the same corners is
    // that piece and yields no polygon of its own. The form 2 element has a length of 2 and two
    // bytes for the reader to step over.
    const std::string elements =
        ShortElement({1, 2, 3, 4}, 1, 0x00FF0000) + LongElement({2, 1, 5}, 1, 1) +
        ShortElement({2, 1, 5}, 1) + (U8(0) + U8(2) + BE32(2) + "zz") + ShortElement({3, 2, 5}, 1);
    const std::string group1 =
        Group(first, Coordinates(square) + Chunk("CVRT", colours) + Chunk("NVRT", normals) +
                         Chunk("TVRT", textures) + Chunk("BVRT", std::string(36 * 5, '\x01')) +
                         Chunk("ELEM", elements) + Chunk("JUNK", "odd"),
              Chunk("ODD!", "abc"));

    GroupInfo second;
    second.name = "Second";
    std::string doubles;
    for (const Point& p : square)
        doubles += Double(p.x) + Double(p.y) + Double(p.z + 2);
    const std::string facets = BE16(1) + BE16(2) + BE16(3) + BE16(0);
    const std::string surfaces = BE16(0) + BE32(0x0000FF00) + BE16(1) + BE16(1) + BE32(0) +
                                 BE32(0) + BE16(0);
    const std::string polys = BE16(3) + BE32(0x00000077) + "\x03\x02\x05" + BE16(32701) +
                              BE32(2) + "xx";
    const std::string group2 = Group(second, Chunk("DCOR", doubles) + Chunk("FACT", facets) +
                                                 Chunk("SURF", surfaces) + Chunk("POLY", polys));

    GroupInfo third;
    third.name = "Third";
    std::string extendeds;
    for (const Point& p : square)
        extendeds += Extended80(p.x) + Extended80(p.y + 3) + Extended80(p.z);
    const std::string group3 =
        Group(third, Chunk("XCOR", extendeds) + Chunk("ELEM", ShortElement({1, 3, 4}, 1)));
    return File(group1 + group2 + group3);
}

// Offsets of every chunk and form size field of the file.
void CollectSizeFields(const std::string& bytes, size_t begin, size_t end, std::vector<size_t>* out)
{
    // The bytes must be an undamaged file, since sizes are followed without a check against the
    // end. A form's children start 12 bytes in, past its id, size and type, and no chunk is padded
    // to an even length.
    size_t at = begin;
    while (at + 8 <= end) {
        out->push_back(at + 4);
        const size_t size = GetBE(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "FORM") == 0)
            CollectSizeFields(bytes, at + 12, at + 8 + size, out);
        at += 8 + size;
    }
}

class FACTDamageTest : public FormatSession {
protected:
    // Imports the bytes and checks what any import must leave behind.
    void ImportDamaged(const std::string& bytes, const std::string& what)
    {
        SCOPED_TRACE(what);
        const auto start = std::chrono::steady_clock::now();
        const bool imported = Import(bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        if (!imported) {
            // Either a shown message or a recorded error counts as a report. The model is not
            // looked at after a failure.
            EXPECT_FALSE(sink.messages.empty() && LastError().empty())
                << "a failed import is reported";
            ++failures;
            return;
        }
        ++successes;
        ExpectModelInsideItsMemory();
    }

    // The model memory is filled from both ends: groups and polygons lie below bottom, coordinates
    // from top up to topBase. Each ASSERT returns from this helper alone, so the calling test goes
    // on with its next damaged file.
    void ExpectModelInsideItsMemory()
    {
        const char* low = gModelMemory.bottomBase;
        const char* top = gModelMemory.top;
        const char* high = gModelMemory.topBase;
        ASSERT_LE(gModelMemory.bottom, top);
        int32_t groups = 0;
        for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
            // The cap ends the walk if damage has tied the list of groups into a ring.
            ASSERT_LT(++groups, 10000);
            ASSERT_GE(reinterpret_cast<char*>(g), low);
            ASSERT_LT(reinterpret_cast<char*>(g), gModelMemory.bottom);
            ASSERT_GE(g->info.coordinateCount, 0);
            ASSERT_LE(reinterpret_cast<char*>(g->coordinates), high);
            // The coordinates pointer marks the end of the group's records, so the lowest one is
            // found by subtracting the count. A negative count would move that address up and
            // pass, hence the check on the count first.
            ASSERT_GE(reinterpret_cast<char*>(g->coordinates - g->info.coordinateCount), top);
            ModelPolygon* p = g->polygons;
            // The next polygon's place is worked out from the current one, so the position is
            // tested before the vertex count is read, and the count before the vertices are.
            for (int32_t i = 0; i < g->info.polygonCount; ++i, p = NextPolygon(p)) {
                ASSERT_LT(reinterpret_cast<char*>(p), gModelMemory.bottom);
                ASSERT_GE(p->vertexCount, 1);
                for (int32_t v = 0; v < p->vertexCount; ++v) {
                    const ModelCoordinate* c = PolygonVertices(p)[v].coordinate;
                    ASSERT_NE(c, nullptr);
                    ASSERT_GE(reinterpret_cast<const char*>(c), top);
                    ASSERT_LT(reinterpret_cast<const char*>(c), high);
                }
            }
        }
        ASSERT_EQ(groups, state->groupCount);
    }

    int successes = 0;
    int failures = 0;
};

TEST_F(FACTDamageTest, TheUndamagedFileReadsWhole)
{
    ASSERT_TRUE(Import(RichFile())) << LastError();
    EXPECT_TRUE(sink.messages.empty()) << sink.messages[0];
    ASSERT_EQ(state->groupCount, 3);
    ExpectModelInsideItsMemory();
}

TEST_F(FACTDamageTest, EveryTruncation)
{
    const std::string file = RichFile();
    // The file header takes 100 bytes (12 + 12 + 16 + 60) and the first 'GINF' body starts at 148,
    // so single steps up to 300 cut inside each of the leading ids and sizes. Later steps of 5
    // still fall on every alignment of 2- and 4-byte fields.
    for (size_t length = 0; length < file.size(); length += (length < 300 ? 1 : 5))
        ImportDamaged(file.substr(0, length), "cut to " + std::to_string(length));
    EXPECT_GT(successes, 0);
    EXPECT_GT(failures, 0);
}

TEST_F(FACTDamageTest, BadValuesInEverySizeField)
{
    const std::string file = RichFile();
    std::vector<size_t> fields;
    CollectSizeFields(file, 0, file.size(), &fields);
    ASSERT_GT(fields.size(), 20u);
    for (size_t field : fields) {
        const uint32_t size = GetBE(file, field, 4);
        // Read as signed numbers, the last four are the lowest value, -1, -8 and the negated size.
        // The -8 cancels the 8 bytes of a chunk header, so a reader that followed it would stand
        // at the same chunk again.
        for (uint32_t value : {0u, 1u, 3u, size - 1, size + 1, size + 7, 0x7FFFFFFFu, 0x80000000u,
                               0xFFFFFFFFu, 0xFFFFFFF8u, uint32_t(-int32_t(size))}) {
            std::string damaged = file;
            damaged.replace(field, 4, BE32(value));
            ImportDamaged(damaged, "size at " + std::to_string(field) + " = " + std::to_string(value));
        }
    }
}

TEST_F(FACTDamageTest, RandomByteFlips)
{
    const std::string file = RichFile();
    uint32_t seed = 12345;
    // The fixed seed and 32-bit wraparound give the same damage in each run, so a failing round
    // can be repeated. The shift drops the low bits, which repeat after short periods in a
    // generator of this kind.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 600; ++round) {
        std::string damaged = file;
        const int flips = 1 + int(next() % 4);
        for (int f = 0; f < flips; ++f) {
            const size_t at = next() % damaged.size();
            // The XOR value is from 1 to 255, never 0, so each flip changes its byte.
            damaged[at] = char(uint8_t(damaged[at]) ^ uint8_t(1 + next() % 255));
        }
        ImportDamaged(damaged, "round " + std::to_string(round));
    }
}

}  // namespace
