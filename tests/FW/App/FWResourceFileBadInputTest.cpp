// Damaged, truncated and inconsistent resource files: each is refused (reference 0, error
// -199) or, when only a resource's data is wrong, opens with that resource left unloaded
// (-1). Nothing may read or write outside what the reader owns.

#include "ResourceFileFixture.h"

#include "FWStr.h"
#include "HandMadeResources.h"
#include "TestFiles.h"

#include <chrono>
#include <functional>
#include <vector>

namespace {

using HandMade::Named;
using HandMade::Unnamed;
using HandMade::Set32;

// Writes the low 16 bits, high byte first as the format has them, over two bytes that must already
// exist: 0xFFFE becomes FF FE.
void Set16(std::string& s, size_t at, uint32_t v)
{
    s[at] = char(uint8_t(v >> 8));
    s[at + 1] = char(uint8_t(v));
}

// The damage done below depends on this order and these lengths: the first reference is 'TEXT' 1,
// the second resource's data follows the 10 bytes of "first text", and "picture" is the second
// name in the list.
const std::vector<HandMade::Resource>& SampleResources()
{
    static const std::vector<HandMade::Resource> resources = {
        Named(kTEXT, 1, "one", "first text"),
        Unnamed(kTEXT, 2, "second text", kFWResPreload),
        Named(kPICT, 7, "picture", std::string(20, 'p')),
    };
    return resources;
}

// Uses every query on the current file, touching every byte of what it loads, and checks
// what must hold of any file that opened.
void Exercise(int16_t ref)
{
    FWResUseResFile(ref);
    const int16_t types = FWResCount1Types();
    ASSERT_GE(types, 0);
    // Indexes start at 1. The cap of 64 keeps a damaged count from making the run endless; a count
    // of 32767 could never be passed by an int16_t counter.
    for (int16_t t = 1; t <= types && t <= 64; ++t) {
        uint32_t type = 0;
        FWResGet1IndType(&type, t);
        const int16_t count = FWResCount1Resources(type);
        for (int16_t i = 1; i <= count && i <= 64; ++i) {
            FWHandle handle = FWResGet1IndResource(type, i);
            // No handle is a valid answer here: the map may be sound while this one resource's
            // length or offset is not.
            if (!handle)
                continue;
            const int32_t size = FWGetHandleSize(handle);
            ASSERT_GT(size, 0);
            ASSERT_LT(size, kFWResMaxSize);
            unsigned sum = 0;
            for (int32_t b = 0; b < size; ++b)
                sum += uint8_t((*handle)[b]);
            (void)sum;
            int16_t id = 0;
            uint32_t infoType = 0;
            unsigned char name[256] = {};
            FWResGetResInfo(handle, &id, &infoType, name);
            EXPECT_EQ(infoType, type);
            if (name[0] > 0)
                FWResGetNamedResource(type, name);
            FWResGetResource(type, id);
        }
    }
    // Sends list 128 through the string-list reader as well, which has to cope with whatever
    // counts and lengths a flipped byte left in it.
    FWStr<255> text;
    text.SetFromStringList(128, 1);
}

class ResourceFileBadInputTest : public ResourceFileTest {
protected:
    // The file must be refused with the map error, not merely fail to open. Closing every slot
    // afterwards keeps a file that opened against expectation from holding slot 1 and upsetting
    // the cases that follow.
    void ExpectRefused(const std::string& file, const char* what)
    {
        EXPECT_EQ(FWResOpenResFileCPath(Put("bad.rsrc", file).c_str()), 0) << what;
        EXPECT_EQ(FWResError(), kFWResMapError) << what;
        for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
            FWResCloseResFile(ref);
    }
};

TEST_F(ResourceFileBadInputTest, InconsistentForksAreRefused)
{
    HandMade::ForkLayout at;
    const std::string good = HandMade::Fork(SampleResources(), &at);
    const uint32_t size = uint32_t(good.size());
    const uint32_t map = at.mapOffset;
    // The layout's type list and reference offsets count from the start of the map, so adding the
    // map's offset gives positions in the fork, which is what the damage functions write to.
    const uint32_t types = map + at.typeListOffset;
    const uint32_t firstRef = map + at.refEntries[0];
    const uint32_t lastRef = map + at.refEntries.back();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The fork header holds data offset, map offset, data length and map length at 0, 4, 8 and 12.
    // A data length of 0xFFFFFFF8 added to a data offset of 16 wraps to 8 in 32 bits and would
    // pass a plain check of the sum. Counts are stored less one, so 0x0100 claims 257 entries,
    // 0xFFFF means none and 0xFFFE is below that.
    const Case cases[] = {
        {"data offset past the fork", [&](std::string& f) { Set32(f, 0, size + 1); }},
        {"data length past the fork", [&](std::string& f) { Set32(f, 8, size); }},
        {"data offset and length wrapping", [&](std::string& f) { Set32(f, 8, 0xFFFFFFF8); }},
        {"map offset past the fork", [&](std::string& f) { Set32(f, 4, size); }},
        {"map length past the fork", [&](std::string& f) { Set32(f, 12, size); }},
        {"map length wrapping", [&](std::string& f) { Set32(f, 12, 0xFFFFFFFF); }},
        {"map too short for its header", [&](std::string& f) { Set32(f, 12, 20); }},
        {"map overlapping the data", [&](std::string& f) { Set32(f, 4, at.dataOffset + 2); }},
        {"data overlapping the fork header", [&](std::string& f) { Set32(f, 0, 8); }},
        {"map overlapping the fork header", [&](std::string& f) { Set32(f, 4, 0); }},
        {"type list past the map", [&](std::string& f) { Set16(f, map + 24, 0xFFF0); }},
        {"more types than the map holds", [&](std::string& f) { Set16(f, types, 0x0100); }},
        {"a type count below -1", [&](std::string& f) { Set16(f, types, 0xFFFE); }},
        {"a type with a negative count", [&](std::string& f) { Set16(f, types + 2 + 4, 0xFFFF); }},
        {"more references than the map holds",
         [&](std::string& f) { Set16(f, types + 2 + 4, 0x0100); }},
        {"a reference list past the map",
         [&](std::string& f) { Set16(f, types + 2 + 6, 0xFF00); }},
        {"a name past the map", [&](std::string& f) { Set16(f, firstRef + 2, 0x7FFF); }},
        {"a name list past the map", [&](std::string& f) { Set16(f, map + 26, 0xFFF0); }},
        {"a name longer than the map's rest",
         [&](std::string& f) { f[map + at.nameListOffset + 4] = char(200); }},
        {"the last reference cut off", [&](std::string& f) {
             // A reference takes 12 bytes, so a map ending 6 bytes into the last one holds its id,
             // name offset, attributes and one byte of its data offset.
             Set32(f, 12, lastRef + 6 - map);
         }},
    };
    for (const Case& c : cases) {
        std::string fork = good;
        c.damage(fork);
        ExpectRefused(HandMade::MacBinary(fork), c.what);
        ExpectRefused(HandMade::AppleSingle({{2, fork}}), c.what);
    }
    // The undamaged file opens, so each case above failed for its own damage.
    EXPECT_EQ(FWResOpenResFileCPath(Put("good.rsrc", HandMade::MacBinary(good)).c_str()), 1);
}

TEST_F(ResourceFileBadInputTest, ContainersThatDoNotFitTheFileAreRefused)
{
    const std::string fork = HandMade::Fork(SampleResources());
    const uint32_t forkSize = uint32_t(fork.size());
    struct Case {
        const char* what;
        std::string file;
    };
    std::string macBinary = HandMade::MacBinary(fork);
    auto withMacBinary = [&](size_t at, uint32_t value) {
        std::string f = macBinary;
        Set32(f, at, value);
        return f;
    };
    std::string single = HandMade::AppleSingle({{2, fork}});
    auto withSingle = [&](size_t at, uint32_t value) {
        std::string f = single;
        Set32(f, at, value);
        return f;
    };
    std::string manyEntries = single;
    Set16(manyEntries, 24, 1000);
    // In MacBinary the fork lengths stand at 83 and 87; in AppleSingle the entry count is at 24
    // and the first entry's offset and length at 30 and 34. A thousand descriptors of 12 bytes
    // would need 12000 bytes. An offset of 0xFFFFFFF0 plus the fork's length wraps past zero to a
    // small number that looks as if it fits.
    const Case cases[] = {
        {"MacBinary fork longer than the file", withMacBinary(87, forkSize + 1)},
        {"MacBinary fork shorter than its header", withMacBinary(87, 10)},
        {"MacBinary data fork past the file", withMacBinary(83, 0xFFFFFF00)},
        {"MacBinary fork past the file", HandMade::MacBinary(fork).substr(0, 128 + forkSize - 1)},
        {"AppleSingle descriptors past the file", manyEntries},
        {"AppleSingle fork past the file", withSingle(30, uint32_t(single.size()))},
        {"AppleSingle fork longer than the file", withSingle(34, forkSize + 1)},
        {"AppleSingle fork wrapping", withSingle(30, 0xFFFFFFF0)},
        {"AppleSingle without a fork entry", HandMade::AppleSingle({{3, "name"}, {9, fork}})},
    };
    for (const Case& c : cases)
        ExpectRefused(c.file, c.what);
}

TEST_F(ResourceFileBadInputTest, AResourceWhoseDataDoesNotFitIsNotLoaded)
{
    HandMade::ForkLayout at;
    const std::string good = HandMade::Fork(SampleResources(), &at);
    const uint32_t map = at.mapOffset;
    // The second 'TEXT' is preloaded: its damage must not stop the file from opening.
    struct Case {
        const char* what;
        int16_t id;
        std::function<void(std::string&)> damage;
    };
    // Each resource's data is a 4-byte length followed by its bytes, so the second length stands
    // 14 bytes into the data.
    const uint32_t secondData = at.dataOffset + 4 + 10;  // after "first text"
    const Case cases[] = {
        {"offset past the data", 1,
         [&](std::string& f) { Set32(f, map + at.refEntries[0] + 4, 0x00FFFFF0); }},
        {"length past the data", 1,
         [&](std::string& f) { Set32(f, at.dataOffset, 0x00001000); }},
        {"length of zero", 1, [&](std::string& f) { Set32(f, at.dataOffset, 0); }},
        {"preloaded, length past the data", 2,
         [&](std::string& f) { Set32(f, secondData, 0x7FFFFFFF); }},
        {"preloaded, length over 8 MB", 2,
         [&](std::string& f) { Set32(f, secondData, 0x00800000); }},
    };
    for (const Case& c : cases) {
        std::string fork = good;
        c.damage(fork);
        std::string path = Put("data.rsrc", HandMade::MacBinary(fork));
        // The map is intact, so the open succeeds even when the preload fails. The damage shows
        // only when the resource is asked for, and its neighbour 'PICT' 7 must still load.
        ASSERT_EQ(FWResOpenResFileCPath(path.c_str()), 1) << c.what;
        EXPECT_EQ(FWResGetResource(kTEXT, c.id), nullptr) << c.what;
        EXPECT_EQ(FWResError(), kFWResNotLoaded) << c.what;
        EXPECT_EQ(Contents(FWResGetResource(kPICT, 7)), std::string(20, 'p')) << c.what;
        FWResCloseResFile(1);
    }
}

TEST_F(ResourceFileBadInputTest, EveryTruncationOfACompiledFileIsRefused)
{
    const std::string whole = ReadWholeFile(kSampleFile);
    ASSERT_GT(whole.size(), 256u);
    // MacBinary pads the fork to a multiple of 128; cutting only padding leaves a whole file.
    const size_t end = 128 + HandMade::Get32(whole, 87);
    ASSERT_LE(end, whole.size());
    const auto start = std::chrono::steady_clock::now();
    // With a fork of 300 bytes, say, the fork ends at 428 and the padded file at 512: lengths 0 to
    // 427 must be refused and 428 to 511 open. Below 128 the error stays 0, from 128 on it is the
    // map error.
    for (size_t length = 0; length < whole.size(); ++length) {
        const int16_t ref = FWResOpenResFileCPath(Put("cut.rsrc", whole.substr(0, length)).c_str());
        if (length < end) {
            EXPECT_EQ(ref, 0) << length;
            // Too short for a MacBinary header, the file is no resource file at all.
            EXPECT_EQ(FWResError(), length < 128 ? 0 : kFWResMapError) << length;
        } else {
            EXPECT_EQ(ref, 1) << length;
        }
        FWResCloseResFile(1);
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
    }
}

TEST_F(ResourceFileBadInputTest, ByteFlipsAreRefusedOrServedSafely)
{
    const auto start = std::chrono::steady_clock::now();
    for (const char* fixture : {kSampleFile, kSampleSingleFile}) {
        const std::string whole = ReadWholeFile(fixture);
        ASSERT_FALSE(whole.empty());
        int opened = 0, refused = 0;
        for (size_t at = 0; at < whole.size(); ++at) {
            // Inverting the whole byte, its lowest bit and its highest bit gives a wild value, an
            // off-by-one and a change of sign or of great size. Each flip starts from a fresh
            // copy, so damage never adds up.
            for (uint8_t mask : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x80)}) {
                std::string file = whole;
                file[at] = char(uint8_t(file[at]) ^ mask);
                const int16_t ref = FWResOpenResFileCPath(Put("flip.rsrc", file).c_str());
                if (ref == 0) {
                    ++refused;
                    // Two codes are right: 0 when the flip makes the container unrecognisable, the
                    // map error when it is recognised but its contents do not hold together.
                    EXPECT_TRUE(FWResError() == 0 || FWResError() == kFWResMapError)
                        << fixture << " " << at << " " << FWResError();
                } else {
                    ++opened;
                    Exercise(ref);
                    FWResCloseResFile(ref);
                }
            }
            // The clock started before the first fixture, so both share the 240 seconds.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(240));
        }
        // Flips in the data only change the data; flips in the headers and the map mostly
        // make the file refused: both happen.
        EXPECT_GT(opened, 0) << fixture;
        EXPECT_GT(refused, 0) << fixture;
    }
}

}  // namespace
