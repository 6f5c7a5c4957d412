// Cyberware scans: the text and binary headers, the grid of samples as quadrilaterals round
// the cylinder, voids and the settings that thin and split the grid, and the headers that
// are refused.

#include "OldFormatBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace fact;

namespace {

class CyberwareTest : public OldFormatSession {
protected:
    void SetUp() override
    {
        OldFormatSession::SetUp();
        state->cyberColumnStep = 1;
        state->cyberRowStep = 1;
        state->cyberGridFlag = 0;
        state->cyberTriangles = 0;
    }
};

constexpr int kVoid = -32768;

// Four columns of three samples, radius 1 (10000 × 0.0001) unless told.
std::string Samples(int voidColumn = -1, int voidRow = 0)
{
    std::string bytes;
    for (int c = 0; c < 4; ++c)
        for (int lt = 0; lt < 3; ++lt)
            bytes += BE16(uint32_t(c == voidColumn && lt == voidRow ? kVoid : 10000));
    return bytes;
}

std::string TextScan(const std::string& extra = "", const std::string& samples = Samples())
{
    return "Cyberware Digitizer Data\nNAME=Head\nNLG=4\nLGINCR=1570796\nLGMIN=0\nLGMAX=3\nNLT=3\n"
           "LTINCR=10000\nLTMIN=0\nLTMAX=2\nRSHIFT=0\n" + extra + "DATA=\n" + samples;
}

std::string BinaryScan()
{
    std::string h(128, '\0');
    h.replace(4, 4, LE32(128));
    h.replace(8, 4, "Bust");
    h.replace(58, 2, LE16(3));
    h.replace(60, 2, LE16(4));
    h.replace(62, 2, LE16(0));
    h.replace(72, 4, LE32(10000));
    h.replace(76, 4, LE32(1570796));
    h.replace(94, 2, LE16(2));
    h.replace(98, 2, LE16(3));
    return h + Samples();
}

std::vector<size_t> Sizes()
{
    std::vector<size_t> sizes;
    for (const auto& p : AllPolygons())
        sizes.push_back(p.size());
    return sizes;
}

TEST_F(CyberwareTest, GridsRoundTheCylinder)
{
    ASSERT_TRUE(Import(TextScan(), kImportCyberware, "head.cyb")) << Shown();
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "Head");
    EXPECT_EQ(Sizes(), std::vector<size_t>(8, 4)) << "four columns joined round, two rows of cells";
    bool found = false;
    for (const Point& p : groups[0].coordinates)
        found = found || (std::fabs(p.x - 1) < 1e-5f && std::fabs(p.y - 2) < 1e-5f && std::fabs(p.z) < 1e-5f);
    EXPECT_TRUE(found) << "column 1 (90 degrees), row 2, radius 1";

    // A lower-case word leaves the space cylindrical; the binary header reads the same grid.
    ASSERT_TRUE(Import(TextScan("SPACE=spherical\n"), kImportCyberware, "head.cyb")) << Shown();
    EXPECT_EQ(ModelGroups()[0].coordinates, groups[0].coordinates);
    ASSERT_TRUE(Import(BinaryScan(), kImportCyberware, "bust.cyb")) << Shown();
    EXPECT_EQ(ModelGroups()[0].name, "Bust");
    EXPECT_EQ(ModelGroups()[0].coordinates, groups[0].coordinates);
}

TEST_F(CyberwareTest, VoidsAndSettings)
{
    // A void corner leaves the two cells beside it triangles.
    ASSERT_TRUE(Import(TextScan("", Samples(0)), kImportCyberware, "head.cyb")) << Shown();
    std::vector<size_t> sizes = Sizes();
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 3u), 2);
    EXPECT_EQ(sizes.size(), 8u);
    // A void inside a column touches four cells; with the grid setting it takes the radius
    // above it.
    ASSERT_TRUE(Import(TextScan("", Samples(0, 1)), kImportCyberware, "head.cyb")) << Shown();
    sizes = Sizes();
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 3u), 4);
    state->cyberGridFlag = 1;
    ASSERT_TRUE(Import(TextScan("", Samples(0, 1)), kImportCyberware, "head.cyb")) << Shown();
    EXPECT_EQ(Sizes(), std::vector<size_t>(8, 4));

    state->cyberGridFlag = 0;
    state->cyberTriangles = 1;
    ASSERT_TRUE(Import(TextScan(), kImportCyberware, "head.cyb")) << Shown();
    EXPECT_EQ(Sizes(), std::vector<size_t>(16, 3));

    // Every second sample of a column: two rows, one row of cells.
    state->cyberTriangles = 0;
    state->cyberColumnStep = 2;
    ASSERT_TRUE(Import(TextScan(), kImportCyberware, "head.cyb")) << Shown();
    EXPECT_EQ(Sizes(), std::vector<size_t>(4, 4));
}

TEST_F(CyberwareTest, RefusedHeadersReadNothing)
{
    const std::string cases[] = {
        TextScan("NLT=0\n"),
        TextScan("LGINCR=-5\n"),
        "Cyberware Digitizer Data, almost\nNLG=4\nDATA=\n" + Samples(),
        TextScan("LTMAX=7\n"),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 60));
        EXPECT_FALSE(Import(bytes, kImportCyberware, "head.cyb"));
        EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");
    }
}

// A scan that ends inside its header, or before the samples its header promises, says so
// with the position where it ends.
TEST_F(CyberwareTest, ScansCutShortSayWhereTheyEnd)
{
    const std::string textHeader = "Cyberware Digitizer Data\nNLG=4\n";
    const std::string textSamples = TextScan("", Samples().substr(0, 20));
    const std::string binarySamples = BinaryScan().substr(0, 140);
    const std::string binaryHeader = BinaryScan().substr(0, 100);
    const std::string* const cases[] = {&textHeader, &textSamples, &binarySamples, &binaryHeader};
    for (const std::string* bytes : cases) {
        SCOPED_TRACE(bytes->substr(0, 60));
        EXPECT_FALSE(Import(*bytes, kImportCyberware, "head.cyb"));
        EXPECT_EQ(Shown(), "Attempted to read past the end of the file at position: " +
                               std::to_string(bytes->size()) + "\n");
    }
}

}  // namespace
