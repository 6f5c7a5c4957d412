// Damaged images: colour tables and indices that point outside their tables, and every
// fixture cut short and with bytes flipped. Nothing may crash or read out of bounds; cut
// resource data gives no image, cut file data the stream's exception.

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "DiskImageCanvas.h"
#include "FWColorCursorData.h"
#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"
#include "HandMadeResources.h"
#include "ImageFixtureSupport.h"

#include <filesystem>
#include <set>

using namespace ImageFixtures;

namespace {

constexpr uint32_t kCrsr = FWResMakeType("crsr");

struct Fixture {
    uint32_t type;
    int16_t id;
    std::string bytes;
};

// Whether a decoder reads the resource to its last byte, so that any cut loses data it
// needs: all but the few whose tail is never looked at.
bool ReadsEveryByte(uint32_t type, int16_t id)
{
    if (type == FWResMakeType("zzzz"))
        return false;
    if (type == FWResMakeType("ppat") && (id == 130 || id == 132))
        return false;
    if (type == FWResMakeType("PICT") && (id == 136 || id == 137))
        return false;
    return true;
}

// The one-bit resource whose second half masks a colour icon.
uint32_t PartnerOf(uint32_t type)
{
    const uint32_t family = type & 0xFFFFFF00;
    if (family == (FWResMakeType("icl8") & 0xFFFFFF00))
        return FWResMakeType("ICN#");
    if (family == (FWResMakeType("ics8") & 0xFFFFFF00))
        return FWResMakeType("ics#");
    if (family == (FWResMakeType("icm8") & 0xFFFFFF00))
        return FWResMakeType("icm#");
    return 0;
}

// The cuts and flips of one fixture: a bounded number of each, denser near the start where
// the headers are.
std::vector<std::string> Cuts(const std::string& bytes)
{
    std::set<size_t> lengths;
    for (size_t n = 1; n < bytes.size() && n <= 64; ++n)
        lengths.insert(n);
    for (size_t i = 1; i < 24; ++i)
        lengths.insert(bytes.size() * i / 24);
    lengths.insert(bytes.size() - 1);
    std::vector<std::string> cuts;
    for (size_t n : lengths)
        if (n > 0 && n < bytes.size())
            cuts.push_back(bytes.substr(0, n));
    return cuts;
}

std::vector<std::string> Flips(const std::string& bytes)
{
    std::vector<std::string> flips;
    auto flip = [&](size_t at, uint8_t with) {
        std::string f = bytes;
        f[at] = char(uint8_t(f[at]) ^ with);
        flips.push_back(f);
    };
    for (size_t at = 0; at < bytes.size() && at < 80; ++at)
        flip(at, 0xFF);
    for (size_t i = 0; i < 32 && bytes.size() > 80; ++i)
        flip(80 + (bytes.size() - 80) * i / 32, 0x5A);
    return flips;
}

class DiskImageBadInputTest : public ImageResourcesTest {
protected:
    void SetUp() override
    {
        ImageResourcesTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fDir = std::string("scratch/") + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(fDir);
        std::filesystem::create_directories(fDir);
    }

    // Every resource of the fixture file.
    std::vector<Fixture> AllFixtures()
    {
        std::vector<Fixture> all;
        FWResUseResFile(fRef);
        const int16_t types = FWResCount1Types();
        for (int16_t t = 1; t <= types; ++t) {
            uint32_t type = 0;
            FWResGet1IndType(&type, t);
            const int16_t count = FWResCount1Resources(type);
            for (int16_t i = 1; i <= count; ++i) {
                FWHandle h = FWResGet1IndResource(type, i);
                if (!h)
                    continue;
                int16_t id = 0;
                FWResGetResInfo(h, &id, nullptr, nullptr);
                all.push_back({type, id, std::string(*h, size_t(FWGetHandleSize(h)))});
                FWResReleaseResource(h);
            }
        }
        return all;
    }

    // A resource file holding the variants as ids 1, 2, ..., each with an unchanged copy of
    // the partner the original has; open and current afterwards, alone in the table.
    void OpenVariants(const Fixture& f, const std::vector<std::string>& variants,
                      const std::string& name)
    {
        const uint32_t partnerType = PartnerOf(f.type);
        const std::string partner = partnerType ? ResourceBytes(partnerType, f.id) : "";
        std::vector<HandMade::Resource> resources;
        for (size_t i = 0; i < variants.size(); ++i) {
            resources.push_back(HandMade::Unnamed(f.type, int16_t(i + 1), variants[i]));
            if (!partner.empty())
                resources.push_back(HandMade::Unnamed(partnerType, int16_t(i + 1), partner));
        }
        const std::string path = fDir + "/" + name + ".rsrc";
        WriteWholeFile(path, HandMade::MacBinary(HandMade::Fork(resources)));
        for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
            FWResCloseResFile(ref);
        FWResInit();
        ASSERT_NE(FWResOpenResFileCPath(path.c_str()), 0) << path;
    }

    std::string fDir;
};

// What an image that came back must still hold together.
void CheckImage(const DiskImage& image, const std::string& where)
{
    if (!image.IsValid())
        return;
    const int64_t w = image.GetWidth();
    const int64_t h = image.GetHeight();
    ASSERT_GT(w, 0) << where;
    ASSERT_GT(h, 0) << where;
    ASSERT_LE(w * h, DiskImageCanvas::kMaxPixels) << where;
    uint32_t sum = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            sum += image.GetRow32(y)[x].alpha;
    (void)sum;
    if (const ImageBuffer* mask = image.GetMask()) {
        EXPECT_EQ(mask->GetBounds(), image.GetBounds()) << where;
    }
}

std::string Name(const Fixture& f)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(f.type >> shift);
        s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return s + "_" + std::to_string(f.id);
}

TEST_F(DiskImageBadInputTest, CutResourcesGiveNoImage)
{
    const std::vector<Fixture> all = AllFixtures();
    ASSERT_GT(all.size(), 40u);
    for (const Fixture& f : all) {
        const std::vector<std::string> cuts = Cuts(f.bytes);
        OpenVariants(f, cuts, Name(f) + "_cut");
        for (size_t i = 0; i < cuts.size(); ++i) {
            const std::string where = Name(f) + " cut to " + std::to_string(cuts[i].size());
            if (f.type == kCrsr) {
                FWColorCursorData cursor;
                EXPECT_THROW(cursor.Load(int16_t(i + 1)), FWStreamException) << where;
                continue;
            }
            DiskImage* image = GetDiskImage(int16_t(i + 1), f.type);
            if (ReadsEveryByte(f.type, f.id)) {
                EXPECT_EQ(image, nullptr) << where;
            }
            if (image)
                CheckImage(*image, where);
            ReleaseDiskImage(image);
        }
    }
}

TEST_F(DiskImageBadInputTest, FlippedBytesNeverBreakTheDecoders)
{
    const std::vector<Fixture> all = AllFixtures();
    for (const Fixture& f : all) {
        const std::vector<std::string> flips = Flips(f.bytes);
        OpenVariants(f, flips, Name(f) + "_flip");
        for (size_t i = 0; i < flips.size(); ++i) {
            const std::string where = Name(f) + " flip " + std::to_string(i);
            if (f.type == kCrsr) {
                FWColorCursorData cursor;
                try {
                    if (cursor.Load(int16_t(i + 1))) {
                        EXPECT_EQ(cursor.GetPixels().size(), size_t(cursor.GetRowBytes()) * 16)
                            << where;
                    }
                } catch (const FWStreamException&) {
                }
                continue;
            }
            DiskImage* image = GetDiskImage(int16_t(i + 1), f.type);
            if (image)
                CheckImage(*image, where);
            ReleaseDiskImage(image);
        }
    }
}

TEST_F(DiskImageBadInputTest, ImageFileCutsAndFlipsThrowOrLoad)
{
    // A small file of two images, 8 and 32 bits deep.
    std::string file;
    auto put = [&](std::initializer_list<int> bytes) {
        for (int b : bytes)
            file += char(uint8_t(b));
    };
    put({0, 0, 0, 0, 0, 2});
    for (int depth : {8, 32}) {
        // Bounds and data rectangle 3 high and 2 wide, indexed or full colour, run-length.
        put({0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, depth, depth == 8 ? 1 : 0,
             0, 0, 0, 0, 0, 3, 0, 2, 1, 0});
        const int value = depth / 8;
        const int length = 1 + value + 1 + 2 * value;
        put({0, 0, 0, length, 0, 2, 0, 1, 10, 20, 30, 40, 50, 60});
        put({3});  // four of one value
        for (int i = 0; i < value; ++i)
            put({1});
        put({129});  // two literals
        for (int i = 0; i < 2 * value; ++i)
            put({200});
    }
    const std::string path = fDir + "/fuzz.img";
    WriteWholeFile(path, file);
    DiskImage whole{FWDynamicString(path.c_str())};
    ASSERT_TRUE(whole.Load(1, 0));
    ASSERT_EQ(whole.GetBounds(), FWRect(0, 0, 2, 3));

    std::vector<std::string> variants = Cuts(file);
    for (const std::string& f : Flips(file))
        variants.push_back(f);
    for (size_t i = 0; i < variants.size(); ++i) {
        WriteWholeFile(path, variants[i]);
        for (int32_t index : {0, 1}) {
            DiskImage image{FWDynamicString(path.c_str())};
            try {
                image.Load(index, 0);
                CheckImage(image, "variant " + std::to_string(i));
            } catch (const FWException&) {
                // The stream's exception, or FWImageDataException for numbers the bytes
                // do not hold.
            }
        }
    }
}

TEST_F(DiskImageBadInputTest, ColourTableEntriesOutsideTheirTablesAreDropped)
{
    // 'cicn' 140: a 2-bit icon whose entries have the values 3, 9, 0, 0xFFFF, 2 and 300.
    DiskImage icon(140, FWResMakeType("cicn"));
    EXPECT_TRUE(MatchesGolden(icon, ReadGolden("cicn_badtable")));
    // 'ppat' 131: 300 entries in order for 4-bit pixels.
    DiskImage pattern(131, FWResMakeType("ppat"));
    EXPECT_TRUE(MatchesGolden(pattern, ReadGolden("ppat_manyentries")));
    // 'PICT' 133: indices past a table of five colours draw nothing.
    DiskImage picture(133, FWResMakeType("PICT"));
    EXPECT_TRUE(MatchesGolden(picture, ReadGolden("pict_indexed")));
    // 'crsr' 128: an entry of index 300 for an 8-bit table.
    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(128));
    EXPECT_EQ(cursor.GetColors().size(), 256u);
}

TEST_F(DiskImageBadInputTest, HugeBoundsMakeAnImageWithoutPixels)
{
    // An 'argb' of 0x7FFF x 0x7FFF and a picture frame as large: no bitmap of gigabytes.
    std::string argb;
    HandMade::Put32(argb, 0x7FFF);
    HandMade::Put32(argb, 0x7FFF);
    argb += std::string(8, '\x7F');
    std::string pict;
    HandMade::Put16(pict, 0);
    HandMade::Put16(pict, 0); HandMade::Put16(pict, 0);
    HandMade::Put16(pict, 0x7FFF); HandMade::Put16(pict, 0x7FFF);
    HandMade::Put16(pict, 0x0011); HandMade::Put16(pict, 0x02FF); HandMade::Put16(pict, 0x00FF);
    const std::string path = fDir + "/huge.rsrc";
    WriteWholeFile(path, HandMade::MacBinary(HandMade::Fork(
                             {HandMade::Unnamed(FWResMakeType("argb"), 1, argb),
                              HandMade::Unnamed(FWResMakeType("PICT"), 1, pict)})));
    ASSERT_NE(FWResOpenResFileCPath(path.c_str()), 0);
    for (uint32_t type : {FWResMakeType("argb"), FWResMakeType("PICT")}) {
        DiskImage* image = GetDiskImage(1, type);
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->IsValid());
        ReleaseDiskImage(image);
    }
}

} // namespace
