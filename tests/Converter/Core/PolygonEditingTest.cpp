/*
 * Exercises the primitives that edit polygon records in place at the bottom of the model memory.
 * Raw builds a record with numbered entries, an edit is applied, and Letters turns the entries
 * back into a string that shows their order at a glance. The records lie one after another, so a
 * change of size moves those above it and pointers to them go stale. Other tests cover the
 * centroid, the projection axis kept in the flags, and the start vertex that depends on that axis.
 */
#include "ModelMemoryFixture.h"

#include "PolygonEditing.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PolygonEditingTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        ASSERT_TRUE(group.Make());
        // The points lie on the parabola y = x * x, so no three different ones are in line.
        for (int i = 0; i < 8; ++i)
            points.push_back(group.Coordinate(float(i), float(i * i), 0.0f));
    }

    // A polygon record built at the bottom as it stands, without the filing rules, so that
    // the primitives meet exactly the entries a test lists.
    ModelPolygon* Raw(const std::vector<ModelCoordinate*>& vertices, uint32_t colour = 7)
    {
        void* memory = nullptr;
        // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(int32_t(vertices.size()))), &memory));
        ModelPolygon* p = static_cast<ModelPolygon*>(memory);
        p->vertexCount = int32_t(vertices.size());
        p->colour = colour;
        p->flags = 0;
        p->reserved = 0;
        // Numbering from 1 keeps 0 free for entries that an insertion adds. A null coordinate is
        // stored as it is, which the centroid and axis tests rely on.
        for (size_t i = 0; i < vertices.size(); ++i)
            PolygonVertices(p)[i] = ModelVertex{uint32_t(i + 1), vertices[i]};
        return p;
    }

    // The entries' flags words, which Raw numbers 1, 2, 3 ... so that the letters A, B, C ...
    // stand for the original entries.
    static std::string Letters(const ModelPolygon* p)
    {
        std::string s;
        // An entry with flags 0 shows as a dot, so inserted entries stand out: A..BC has two new
        // ones after the first.
        for (int32_t i = 0; i < p->vertexCount; ++i)
            s += PolygonVertices(p)[i].flags ? char('A' + PolygonVertices(p)[i].flags - 1) : '.';
        return s;
    }

    // The corners run anticlockwise seen from positive z; the sign of the summed normal and the
    // start vertex tested below depend on this order.
    ModelPolygon* Square(float size, float z = 0.0f)
    {
        return Raw({group.Coordinate(0, 0, z), group.Coordinate(size, 0, z),
                    group.Coordinate(size, size, z), group.Coordinate(0, size, z)});
    }

    GroupUnderConstruction group;
    std::vector<ModelCoordinate*> points;
};

TEST_F(PolygonEditingTest, VertexIndicesAreCyclicBothWays)
{
    ModelPolygon* t = Raw({points[0], points[1], points[2]});
    // Indices count from 1 and wrap by the vertex count: with three vertices 0 is the last, and -7
    // becomes 2 after adding 9.
    struct Case {
        int32_t index;
        int32_t entry;
    } cases[] = {{1, 1}, {3, 3}, {0, 3}, {-1, 2}, {-3, 3}, {4, 1}, {7, 1}, {-7, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(PolygonVertexAt(t, c.index), PolygonVertices(t) + (c.entry - 1)) << c.index;
    // The triangle is the newest record, so the one after it would begin exactly at the bottom
    // pointer.
    EXPECT_EQ(NextPolygon(t), reinterpret_cast<ModelPolygon*>(gModelMemory.bottom));
}

TEST_F(PolygonEditingTest, RotatingReversingAndRemovingRunsOfEntries)
{
    // A negative rotation brings later entries to the front, and whole turns drop out: 5 acts as 1
    // and -6 as -2. Ranges wrap as well, so 4 to 5 means entries 4 and 1, and removing 3 to 5
    // takes entries 3, 4 and 1 and leaves B. A last index below the first is an empty range.
    struct Case {
        const char* what;
        void (*edit)(ModelPolygon*);
        const char* result;
    } cases[] = {
        {"rotate by -1", [](ModelPolygon* p) { RotateVertices(p, -1); }, "BCDA"},
        {"rotate by 5", [](ModelPolygon* p) { RotateVertices(p, 5); }, "DABC"},
        {"rotate by 4", [](ModelPolygon* p) { RotateVertices(p, 4); }, "ABCD"},
        {"rotate by -6", [](ModelPolygon* p) { RotateVertices(p, -6); }, "CDAB"},
        {"reverse all", [](ModelPolygon* p) { ReverseVertexRange(p, 1, 4); }, "DCBA"},
        {"reverse across the end", [](ModelPolygon* p) { ReverseVertexRange(p, 4, 5); }, "DBCA"},
        {"remove 3 to 5", [](ModelPolygon* p) { RemoveVertexRange(p, 3, 5); }, "B"},
        {"remove 2 to 3", [](ModelPolygon* p) { RemoveVertexRange(p, 2, 3); }, "AD"},
        {"remove 0 to 1", [](ModelPolygon* p) { RemoveVertexRange(p, 0, 1); }, "BC"},
        {"remove more than all", [](ModelPolygon* p) { RemoveVertexRange(p, 1, 9); }, ""},
        {"remove an empty range", [](ModelPolygon* p) { RemoveVertexRange(p, 3, 2); }, "ABCD"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh record, since the edits change it in place.
        ModelPolygon* p = Raw({points[0], points[1], points[2], points[3]});
        c.edit(p);
        EXPECT_EQ(Letters(p), c.result) << c.what;
    }
}

TEST_F(PolygonEditingTest, InsertingMovesEverythingAboveUp)
{
    ModelPolygon* first = Raw({points[0], points[1], points[2]});
    // The colour 99 differs from Raw's default of 7 and identifies this record after it has moved.
    ModelPolygon* second = Raw({points[3], points[4], points[5]}, 99);
    char* bottom = gModelMemory.bottom;
    // Inserts after the given entry: 1 puts two blanks behind A. Further down, 0 means before the
    // first entry and 6, the count by then, after the last.
    ASSERT_TRUE(InsertVertices(first, 1, 2));
    EXPECT_EQ(Letters(first), "A..BC");
    EXPECT_EQ(PolygonVertices(first)[1].coordinate, nullptr);
    EXPECT_EQ(gModelMemory.bottom, bottom + 2 * sizeof(ModelVertex));
    // The old pointer to the second polygon no longer points at its start, so it is found again
    // from the first; below, it serves only as an address to measure the shift.
    ModelPolygon* moved = NextPolygon(first);
    EXPECT_EQ(reinterpret_cast<char*>(moved), reinterpret_cast<char*>(second) + 2 * sizeof(ModelVertex));
    EXPECT_EQ(moved->colour, 99u);
    EXPECT_EQ(Letters(moved), "ABC");

    ASSERT_TRUE(InsertVertices(first, 0, 1));
    EXPECT_EQ(Letters(first), ".A..BC");
    ASSERT_TRUE(InsertVertices(first, 6, 1));
    EXPECT_EQ(Letters(first), ".A..BC.");
    EXPECT_TRUE(InsertVertices(first, 3, 0));
    EXPECT_EQ(first->vertexCount, 7);

    // The count is 3 + 2 + 1 + 1 = 7. Deleting closes the gap, so the record above slides down to
    // this address and the same pointer now reads the polygon with colour 99.
    EXPECT_EQ(DeletePolygon(first), int32_t(PolygonRecordSize(7)));
    EXPECT_EQ(first->colour, 99u);
    EXPECT_EQ(Letters(first), "ABC");
    EXPECT_EQ(gModelMemory.bottom, reinterpret_cast<char*>(NextPolygon(first)));
}

TEST_F(PolygonEditingTest, InsertingWithoutRoomReportsAndLeavesThePolygonAlone)
{
    ModelPolygon* p = Raw({points[0], points[1], points[2]});
    // One entry more than the free bytes can hold, the smallest count sure to fail. The same
    // number comes back as the error code.
    const int32_t tooMany = int32_t(FreeModelBytes() / sizeof(ModelVertex)) + 1;
    EXPECT_FALSE(InsertVertices(p, 1, tooMany));
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(LastErrorCode(), tooMany);
    EXPECT_EQ(Name(LastErrorText()), "Out of memory extending polygon");
    EXPECT_EQ(Letters(p), "ABC");
}

TEST_F(PolygonEditingTest, CopyingAndSplicingRuns)
{
    ModelPolygon* source = Raw({points[0], points[1], points[2], points[3], points[4]});
    ModelPolygon* target = Raw({points[5], points[6], points[7]});
    for (int32_t i = 0; i < 3; ++i)
        PolygonVertices(target)[i].flags = uint32_t(20 + i);  // 'T', 'U', 'V'

    // The arguments after the two polygons are the first source entry, the target entry to insert
    // after, and the count: B, C and D go behind T.
    ASSERT_TRUE(SpliceVertices(source, target, 2, 1, 3));
    EXPECT_EQ(Letters(target), "TBCDUV");
    // A negative count walks the source backwards and wraps, from entry 1 to entry 5. Unlike in
    // InsertVertices, a target of 0 here puts the run behind the last entry.
    ASSERT_TRUE(SpliceVertices(source, target, 1, 0, -2));  // after the last: A, then E
    EXPECT_EQ(Letters(target), "TBCDUVAE");

    // A source above the destination moves up with the insertion and is read there.
    ModelPolygon* low = Raw({points[0], points[1], points[2]});
    ModelPolygon* high = Raw({points[3], points[4], points[5]});
    for (int32_t i = 0; i < 3; ++i)
        PolygonVertices(high)[i].flags = uint32_t(10 + i);  // 'J', 'K', 'L'
    // The insertion shifts the source by two entries before the copy, so the pointer held here is
    // stale afterwards and is not used again.
    ASSERT_TRUE(SpliceVertices(high, low, 3, 3, -2));
    EXPECT_EQ(Letters(low), "ABCLK");

    ModelPolygon* copy = Raw({points[0], points[0], points[0]});
    // Source and target both wrap but in different directions: the source steps down 5, 4, 3 while
    // the target steps up 2, 3, 1.
    CopyVertexRun(source, copy, 5, 2, -3);  // E, D, C into entries 2, 3, 1
    EXPECT_EQ(Letters(copy), "CED");
    // Replaces only the coordinate; the first letter is still C in the last check.
    SetVertexCoordinate(PolygonVertices(copy), points[7]);
    EXPECT_EQ(PolygonVertices(copy)[0].coordinate, points[7]);
    // The destination comes first, so entry 2 takes over entry 1 and CED becomes CCD.
    CopyVertexEntry(PolygonVertices(copy) + 1, PolygonVertices(copy));
    EXPECT_EQ(Letters(copy), "CCD");
}

TEST_F(PolygonEditingTest, CentroidOfTheVerticesThatHaveCoordinates)
{
    ModelPolygon* p = Raw({points[0], nullptr, points[2], points[4]});
    double x, y, z;
    // The null entry counts neither in the sum nor in the divisor: x is (0 + 2 + 4) / 3 and y is
    // (0 + 4 + 16) / 3.
    PolygonCentroid(p, &x, &y, &z);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 20.0 / 3.0);
    ModelPolygon* none = Raw({nullptr, nullptr});
    // With nothing to average the result is the origin and not a division by zero.
    PolygonCentroid(none, &x, &y, &z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);
}

TEST_F(PolygonEditingTest, TheAxisFollowsTheDominantNormalComponent)
{
    struct Case {
        float a[3], b[3], c[3], d[3];
        uintptr_t axis;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, kAxisXY},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, kAxisZY},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, kAxisXZ},
    };
    for (const Case& c : cases) {
        ModelPolygon* p = Raw({group.Coordinate(c.a[0], c.a[1], c.a[2]), group.Coordinate(c.b[0], c.b[1], c.b[2]),
                               group.Coordinate(c.c[0], c.c[1], c.c[2]), group.Coordinate(c.d[0], c.d[1], c.d[2])});
        // Bits outside the axis have to survive, so the result must be 0xF0 with the axis added.
        p->flags = 0xF0;
        double nx, ny, nz;
        EXPECT_EQ(PolygonAxis(p, &nx, &ny, &nz), c.axis);
        EXPECT_EQ(p->flags, 0xF0 | c.axis);
    }

    // Ties: equal x, y and z give XY; equal x and y give XZ.
    double nx, ny, nz;
    ModelPolygon* even = Raw({group.Coordinate(1, 0, 0), group.Coordinate(0, 1, 0), group.Coordinate(0, 0, 1)});
    EXPECT_EQ(PolygonAxis(even, &nx, &ny, &nz), kAxisXY);
    EXPECT_EQ(nx, nz);
    // The edges (1, 1, 0) and (0, 0, 1) give a normal along (1, -1, 0): x and y tie by magnitude,
    // with opposite signs.
    ModelPolygon* level = Raw({group.Coordinate(0, 0, 0), group.Coordinate(1, 1, 0), group.Coordinate(0, 0, 1)});
    EXPECT_EQ(PolygonAxis(level, &nx, &ny, &nz), kAxisXZ);
    EXPECT_EQ(nx, -ny);

    // A triangle's normal is its unit plane normal; a larger polygon's the unnormalised sum
    // of the triangles (vertex i, centroid, vertex i + 1), which wind against the polygon.
    ModelPolygon* t = Raw({group.Coordinate(0, 0, 0), group.Coordinate(3, 0, 0), group.Coordinate(0, 3, 0)});
    PolygonAxis(t, &nx, &ny, &nz);
    EXPECT_EQ(nz, 1.0);
    ModelPolygon* square = Square(2.0f);
    PolygonAxis(square, &nx, &ny, &nz);
    // Four triangles meet at the centroid (1, 1), and each adds -1 to nz.
    EXPECT_DOUBLE_EQ(nz, -4.0);
}

TEST_F(PolygonEditingTest, WithoutAUsableNormalTheAxisIsXY)
{
    ModelPolygon* bare = Raw({nullptr, nullptr, nullptr, nullptr});
    ModelPolygon* curve = Raw({points[1], points[2], points[3]});  // on a parabola
    ModelPolygon* collinear = Raw({group.Coordinate(0, 0, 0), group.Coordinate(1, 1, 1),
                                   group.Coordinate(2, 2, 2)});
    for (ModelPolygon* p : {bare, collinear}) {
        // Starts from a different axis to show that the old one is replaced and not combined with
        // the new.
        p->flags = kAxisXZ;
        double nx, ny, nz;
        EXPECT_EQ(PolygonAxis(p, &nx, &ny, &nz), kAxisXY);
        EXPECT_EQ(nx, 0.0);
        EXPECT_EQ(ny, 0.0);
        EXPECT_EQ(nz, 1.0);
        EXPECT_EQ(p->flags, kAxisXY);
    }
    double nx, ny, nz;
    // Gets the same axis as the two above but by a real normal: its points (1, 1), (2, 4) and (3,
    // 9) are not in line, so nz comes from the polygon.
    EXPECT_EQ(PolygonAxis(curve, &nx, &ny, &nz), kAxisXY);
    EXPECT_NE(nz, 0.0);
}

TEST_F(PolygonEditingTest, TheStartVertexIsExtremeInItsProjection)
{
    // A square in the x-y plane: greatest y, then greatest x.
    ModelPolygon* square = Square(1.0f);
    square->flags = kAxisXY;
    // Vertices 3 and 4 share the greatest y, and x = 1 decides for 3. The result counts from 1.
    EXPECT_EQ(StartVertex(square), 3);

    struct Case {
        uintptr_t axis;
        int32_t expected;
    } cases[] = {{kAxisXY, 2}, {kAxisZY, 4}, {kAxisXZ, 3}, {kAxisNone, 2}};
    // y ties at 5 between vertices 2 and 4; x breaks it for XY, z for ZY; z is greatest at 3.
    ModelPolygon* p = Raw({group.Coordinate(0, 0, 0), group.Coordinate(9, 5, 0),
                           group.Coordinate(0, 1, 8), group.Coordinate(1, 5, 1)});
    for (const Case& c : cases) {
        // The axis is set by hand, as StartVertex takes the projection from the flags. With
        // kAxisNone it gives the same vertex as XY.
        p->flags = c.axis;
        EXPECT_EQ(StartVertex(p), c.expected) << c.axis;
    }

    // All equal: the first vertex.
    ModelPolygon* flat = Raw({points[3], points[3], points[3]});
    for (const Case& c : cases) {
        flat->flags = c.axis;
        EXPECT_EQ(StartVertex(flat), 1);
    }
}

} // namespace
