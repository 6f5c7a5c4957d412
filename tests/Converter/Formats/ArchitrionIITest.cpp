// ArchitrionII block models: six faces a block, one group a layer in use, layer bytes, the
// extra records of both version forms, and the files that end in a message.

#include "DXFText.h"
#include "OldFormatBytes.h"

#include "ArchitrionII/ArchitrionIIFormat.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Builds small block files in memory as strings of 16-bit words, imports them, and compares the
// resulting groups and faces, or the message shown, with what the words call for. The tests put a
// version and a block count in front of records made by Block and Extra; the count is passed apart
// from the records, so a case can make the two disagree. GoogleTest constructs the fixture anew
// for each test, so closing its resources affects only the test that does it.
class ArchitrionIITest : public OldFormatSession {
protected:
    ApplicationResources resources;
};

std::string Words(std::initializer_list<int> words)
{
    std::string bytes;
    for (int w : words)
        bytes += LE16(uint32_t(w));
    return bytes;
}

// A unit block at x offset dx, heights 0 to 2, on the layer byte given.
std::string Block(int dx, int layerByte, int extra = 0)
{
    // Each corner is two plan coordinates, then the lower and upper height. Word 16 carries extra
    // and word 18 the layer byte, shifted up four bits. The 21 words make 42 bytes.
    return Words({dx, 0, 0, 2, dx + 1, 0, 0, 2, dx + 1, 1, 0, 2, dx, 1, 0, 2, extra, 0,
                  layerByte << 4, 0, 0});
}

std::string Extra(int next)
{
    // Word 16 follows the 32 zero bytes, so a chain finds its next word where a block has its
    // extra word.
    std::string record(32, '\0');
    return record + Words({next, 0, 0, 0, 0});
}

std::string File(int version, int count, const std::string& blocks)
{
    return Words({version, count}) + blocks;
}

TEST_F(ArchitrionIITest, LayerBytes)
{
    // A single clear bit names the layer: 254 lacks bit 0 and gives 1, 127 lacks bit 7 and gives
    // 8. The 0xF00F added below sets the bits around the byte, which must not change the result.
    const int bytes[] = {254, 253, 251, 247, 239, 223, 191, 127, 252, 255, 0};
    const int layers[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ArchitrionLayer(uint16_t(bytes[i] << 4 | 0xF00F)), layers[i]) << bytes[i];
}

TEST_F(ArchitrionIITest, BlocksBecomeSixFacesOnTheirLayers)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<size_t> groups;  // polygons of each group
    };
    // The version 0 chain goes on while word 16 is not zero: 2, 7 and 1 each announce a record,
    // and 0 ends it after three. Read as a count, the 2 would leave the third record to be taken
    // for a block.
    const Case cases[] = {
        {"layers 5 and 3: layer 3 first", File(1, 2, Block(0, 239) + Block(5, 251)), {6, 6}},
        {"version 1 counts its extra records",
         File(1, 2, Block(0, 251, 2) + Extra(0) + Extra(0) + Block(5, 251)), {12}},
        {"version 0 chains them by word 16",
         File(0, 2, Block(0, 251, 2) + Extra(7) + Extra(1) + Extra(0) + Block(5, 239)), {6, 6}},
        {"a layer byte of two bits clear gives nothing", File(1, 2, Block(0, 252) + Block(5, 127)), {6}},
        {"a version the reader has not seen is read as counted", File(9, 1, Block(0, 254, 1) + Extra(5)), {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Import(c.bytes, kImportArchitrionII, "house.arc")) << Shown();
        std::vector<size_t> groups;
        for (const GroupView& g : ModelGroups())
            groups.push_back(g.polygons.size());
        EXPECT_EQ(groups, c.groups);
    }
    ASSERT_TRUE(Import(File(1, 1, Block(0, 251)), kImportArchitrionII, "house.arc"));
    const std::vector<GroupView> groups = ModelGroups();
    const auto& p = groups[0].polygons;
    // The heights become y and the second plan coordinate becomes z. The bottom keeps the file's
    // corner order and the top reverses it, so both faces wind outwards.
    EXPECT_TRUE(SameCycle(p[0].vertices, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}})) << "bottom";
    EXPECT_TRUE(SameCycle(p[1].vertices, {{0, 2, 1}, {1, 2, 1}, {1, 2, 0}, {0, 2, 0}})) << "top";
    EXPECT_TRUE(SameCycle(p[2].vertices, {{0, 0, 0}, {0, 0, 1}, {0, 2, 1}, {0, 2, 0}})) << "side 0-3";
    for (const PolygonView& polygon : p)
        EXPECT_EQ(polygon.colour, 0xFFFFFFFFu);
}

TEST_F(ArchitrionIITest, DamagedFilesEndWithTheirMessages)
{
    // The header takes 4 bytes, so a second block starts at 4 + 42 = 46, and a chain's second
    // record at 46 + 42 = 88.
    const std::vector<Refusal> cases = {
        {"no blocks", File(1, 0, ""), "The file contains no blocks"},
        {"a block count below 0", File(1, -3, Block(0, 251)), kMessageNothingRead},
        {"only blocks of layer 0", File(1, 1, Block(0, 0)), kMessageNothingRead},
        {"a block cut short", File(1, 2, Block(0, 251)).substr(0, 60),
         "Attempted to read past the end of the file at position: 46"},
        {"a chain of extra records that runs off the file", File(0, 1, Block(0, 251, 1) + Extra(1)),
         "Attempted to read past the end of the file at position: 88"},
    };
    ExpectRefusals(cases, kImportArchitrionII, "house.arc");
    // This comes last because the import below uses a good file, so its failure is due to the
    // closed resources alone.
    resources.Close();
    EXPECT_FALSE(Import(File(1, 1, Block(0, 251)), kImportArchitrionII, "house.arc"));
    EXPECT_EQ(LastError(), "Missing ArchitrionII clut Resource");
    EXPECT_NE(LastErrorCode(), 0);
}

}  // namespace
