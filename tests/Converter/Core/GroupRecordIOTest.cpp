/*
 * Checks the binary form of a group's information and attribute records by writing them, comparing
 * the bytes with spelled-out hex, and reading them back into fresh records. The fixture keeps the
 * file name between BeginFile and EndFile, so a test writes between the two calls and gets the
 * finished bytes from the second. Reading starts with OpenForReading, or with OpenInputFile on a
 * file written earlier, and the test closes the input itself. Readers and writers share one abort
 * flag, so the test that sets it by hand clears it before going on.
 */
#include "TranslationSession.h"

#include "HexBytes.h"
#include "TestFiles.h"

#include "FACTFileInfo.h"
#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "GroupRecordIO.h"
#include "InputBuffer.h"
#include "MacTime.h"
#include "ModelMatrix.h"
#include "OutputBuffer.h"

#include "FWFilePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class GroupRecordIOTest : public TranslationSession {
protected:
    // Stores the name because EndFile reads the file back by it; nothing may be written before
    // BeginOutput has run.
    void BeginFile(const std::string& name)
    {
        fileName = name;
        OpenOutputFile(FWFilePath(name.c_str()));
        BeginOutput();
    }
    // Closes the output before reading, so the returned string is the finished file and not a part
    // of it.
    std::string EndFile()
    {
        CloseOutput();
        return ReadWholeFile(fileName);
    }
    // Leaves the input open at the first byte of content; the caller has to call CloseInput.
    void OpenForReading(const std::string& name, const std::string& content)
    {
        WriteWholeFile(name, content);
        OpenInputFile(FWFilePath(name.c_str()));
    }

    // Fills the fields with values that differ from one another and from the defaults, so a
    // swapped, skipped or narrowed field shows up in a comparison.
    static GroupInformation Distinctive()
    {
        GroupInformation info;
        InitGroupInformation(&info);
        // InitGroupInformation sets just the length byte of the name, and ExpectSameInformation
        // compares the whole array, so the rest needs a known value here.
        std::memset(info.name, 0, sizeof info.name);
        info.coordinateCount = 123;
        info.polygonCount = -7;
        info.thirdCount = 0x01020304;
        // Gives -2.5, -1.5, -0.5, 0.5, 1.5 and 2.5, so the order of the six bounds can be told
        // from their values.
        for (int i = 0; i < 6; ++i)
            info.localBounds[i] = float(i) - 2.5f;
        info.flags = 0x40E00001;
        // The name is a length byte followed by its characters, with no terminating zero: 5, then
        // the five letters of "Wheel".
        info.name[0] = 5;
        std::memcpy(info.name + 1, "Wheel", 5);
        info.timeStamp = 0xB1234567;
        info.groupNumber = -2;
        RotateMatrixAxis(&info.positionMatrix, 1.0, 2.0, 3.0, 0.3);
        // These magnitudes lie far outside the range of a float, so a path that narrowed matrix
        // elements to float would turn them into zero or infinity.
        TranslateMatrix(&info.positionMatrix, 1e-300, -1e300, 0.1);
        ScaleMatrix(&info.normalMatrix, 0.1, -7.0, 3.0);
        // A negative zero does not survive reading: the tests expect a plain zero back at this
        // element.
        info.thirdMatrix.m[2][1] = -0.0;
        // The smallest positive double, a subnormal; it must come back exactly and not be flushed
        // to zero.
        info.fourthMatrix.m[3][0] = 4.9406564584124654e-324;
        info.childCount = 3;
        info.descendantCount = 9;
        info.lastWord = -1;
        return info;
    }

    // Leaves values20to21 at their defaults on purpose: the record does not carry them, and the
    // round trip test relies on that.
    static GroupAttributes DistinctiveAttributes()
    {
        GroupAttributes a;
        InitGroupAttributes(&a);
        a.flags = 0x8081;
        a.groupColour = 0x00112233;
        a.colour2 = 0x44556677;
        a.colour3 = 0x8899AABB;
        a.value1 = 12.5f;
        a.levelColour1 = 0x80FF0000;
        a.value2 = 1.33f;
        a.levelColour2 = 0x01020304;
        a.levelColour3 = 0x20000000;
        a.value3 = -1.0f;
        a.value4 = 1e-20f;
        a.levelColour4 = 0x05060708;
        a.colour4 = 0xA0B0C0D0;
        for (int i = 0; i < 7; ++i) {
            a.values5to11[i] = float(i) * 0.25f;
            // The first of these is -0.0f, which equals 0.0f as a number but not in its bits, so
            // Fields can tell whether the sign was kept.
            a.values13to19[i] = -float(i);
        }
        a.secondFlags = 0xBEEF;
        a.levelColour5 = 0x0A0B0C0D;
        a.value12 = 3.0f;
        a.levelColour6 = 0x7F102030;
        return a;
    }

    std::string fileName;
};

// Every field's bits, in record order (struct padding left out).
std::vector<uint32_t> Fields(const GroupAttributes& a)
{
    // Goes through memcpy to get the bit pattern; a cast to uint32_t would convert the number
    // instead, turning 12.5 into 12.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    std::vector<uint32_t> v = {a.flags, a.groupColour, a.colour2, a.colour3, bits(a.value1),
                               a.levelColour1, bits(a.value2), a.levelColour2, a.levelColour3,
                               bits(a.value3), bits(a.value4), a.levelColour4, a.colour4};
    for (float f : a.values5to11)
        v.push_back(bits(f));
    v.insert(v.end(), {a.secondFlags, a.levelColour5, bits(a.value12), a.levelColour6});
    for (float f : a.values13to19)
        v.push_back(bits(f));
    for (float f : a.values20to21)
        v.push_back(bits(f));
    return v;
}

// Compares the bounds and the name byte by byte but the matrix elements as numbers. A matrix
// element of -0.0 therefore passes for 0.0, and a test that cares about the sign has to check it
// separately.
void ExpectSameInformation(const GroupInformation& a, const GroupInformation& b)
{
    EXPECT_EQ(a.coordinateCount, b.coordinateCount);
    EXPECT_EQ(a.polygonCount, b.polygonCount);
    EXPECT_EQ(a.thirdCount, b.thirdCount);
    EXPECT_EQ(std::memcmp(a.localBounds, b.localBounds, sizeof a.localBounds), 0);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(std::memcmp(a.name, b.name, sizeof a.name), 0);
    EXPECT_EQ(a.timeStamp, b.timeStamp);
    EXPECT_EQ(a.groupNumber, b.groupNumber);
    const ModelMatrix* ma[] = {&a.positionMatrix, &a.normalMatrix, &a.thirdMatrix, &a.fourthMatrix};
    const ModelMatrix* mb[] = {&b.positionMatrix, &b.normalMatrix, &b.thirdMatrix, &b.fourthMatrix};
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(ma[k]->m[r][c], mb[k]->m[r][c]) << "matrix " << k << " " << r << c;
    EXPECT_EQ(a.childCount, b.childCount);
    EXPECT_EQ(a.descendantCount, b.descendantCount);
    EXPECT_EQ(a.lastWord, b.lastWord);
}

TEST_F(GroupRecordIOTest, NewGroupsGetTheDefaults)
{
    GroupInformation info;
    // The filler makes fields the initialiser leaves alone recognisable: they still read 0x5A
    // afterwards.
    std::memset(&info, 0x5A, sizeof info);
    // Taken before the call so that the time stamp can be held between two clock readings; an
    // exact comparison could fail when the clock ticks in between.
    const uint32_t before = MacTime_Now();
    InitGroupInformation(&info);
    EXPECT_EQ(info.coordinateCount, 0);
    EXPECT_EQ(info.flags, 0x40000000u);
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(info.name[1], 0x5A);  // only the length byte is written
    EXPECT_GE(info.timeStamp, before);
    EXPECT_LE(info.timeStamp, MacTime_Now());
    EXPECT_EQ(info.localBounds[5], 0.0f);
    EXPECT_TRUE(IsIdentityMatrix(&info.fourthMatrix));
    EXPECT_EQ(info.positionMatrix.m[3][0], 0.0);
    EXPECT_EQ(info.lastWord, 0);

    GroupAttributes a;
    std::memset(&a, 0x5A, sizeof a);
    InitGroupAttributes(&a);
    EXPECT_EQ(a.flags, 0x2200);
    EXPECT_EQ(a.groupColour, 0xFFFFFFFFu);
    EXPECT_EQ(a.colour3, 0xFFFFFFFFu);
    EXPECT_EQ(a.value1, 200.0f);
    EXPECT_EQ(a.levelColour1, 0xFF000000u);
    EXPECT_EQ(a.value2, 1.0f);
    EXPECT_EQ(a.levelColour3, 0u);
    EXPECT_EQ(a.levelColour4, a.levelColour1);
    EXPECT_EQ(a.values5to11[6], 1.0f);
    EXPECT_EQ(a.secondFlags, 0);
    EXPECT_EQ(a.levelColour6, 0u);
    EXPECT_EQ(a.values13to19[5], 0.0f);
    EXPECT_EQ(a.values13to19[6], 1.0f);
    EXPECT_EQ(a.values20to21[1], 1.0f);

    FACTFileInfo fileInfo;
    std::memset(&fileInfo, 0x5A, sizeof fileInfo);
    ClearFileInfo(&fileInfo);
    const FACTFileInfo zero{};
    // Comparing the whole structure as memory means that ClearFileInfo must zero all of its bytes,
    // not just selected fields.
    EXPECT_EQ(std::memcmp(&fileInfo, &zero, sizeof zero), 0);
}

// An element is two bytes of sign and exponent, two zero bytes, and an eight-byte mantissa whose
// top bit is the explicit leading one. With the bias 0x3FFF, 1.0 has exponent 3FFF; -2.0 has 4000
// plus the sign bit, which gives C000.
TEST_F(GroupRecordIOTest, AMatrixElementOfOneIsWrittenAsTwelveBytes)
{
    BeginFile("one.bin");
    WriteExtended96(1.0);
    WriteExtended96(-2.0);
    WriteExtended96(0.0);
    EXPECT_EQ(EndFile(), FromHex("3FFF 0000 8000000000000000"
                                 "C000 0000 8000000000000000"
                                 "0000 0000 0000000000000000"));
}

TEST_F(GroupRecordIOTest, TheInformationChunkIsLaidOutAsTheFormatSays)
{
    GroupInformation info;
    InitGroupInformation(&info);
    std::memset(info.name, 0, sizeof info.name);
    info.coordinateCount = 8;
    info.localBounds[0] = 1.0f;
    info.flags = 0x40400000;
    info.name[0] = 1;
    info.name[1] = 'A';
    info.timeStamp = 0x01020304;
    info.groupNumber = 7;
    info.childCount = 2;
    BeginFile("ginf.bin");
    WriteGroupInformation(&info);
    const std::string bytes = EndFile();
    // Eight bytes of header, then the body: 12 for the counts, 24 for the bounds, 4 for the flags,
    // 32 for the name, 4 for the time, 2 for the group number, 4 * 192 for the matrices and 12 for
    // the last three words, 858 or 0x35A in all.
    ASSERT_EQ(bytes.size(), 8u + 858u);
    EXPECT_EQ(bytes.substr(0, 8), FromHex("47494E46 0000035A"));
    const std::string body = bytes.substr(8);
    EXPECT_EQ(body.substr(0, 16), FromHex("00000008 00000000 00000000 3F800000"));
    EXPECT_EQ(body.substr(36, 4), FromHex("40400000"));
    EXPECT_EQ(body.substr(40, 3), FromHex("01 41 00"));
    EXPECT_EQ(body.substr(72, 6), FromHex("01020304 0007"));
    // Matrix 0 begins at 78 with element (0, 0) = 1.0; element (0, 1) = 0.0 follows.
    EXPECT_EQ(body.substr(78, 24), FromHex("3FFF0000 80000000 00000000 00000000 00000000 00000000"));
    // A matrix takes 16 * 12 = 192 bytes, so the second one begins at 78 + 192 = 270 with its own
    // 1.0.
    EXPECT_EQ(body.substr(270, 12), FromHex("3FFF0000 80000000 00000000"));
    // The four matrices end at 78 + 4 * 192 = 846, where the child count begins.
    EXPECT_EQ(body.substr(846, 12), FromHex("00000002 00000000 00000000"));
}

TEST_F(GroupRecordIOTest, InformationAndAttributesRoundTrip)
{
    const GroupInformation info = Distinctive();
    const GroupAttributes attributes = DistinctiveAttributes();
    BeginFile("records.bin");
    WriteGroupInformation(&info);
    WriteGroupAttributes(&attributes);
    const std::string bytes = EndFile();
    // The attribute body is 2 bytes of flags, 12 four-byte words, 28 bytes for values5to11, 14
    // from secondFlags to levelColour6 and 28 for values13to19: 120 bytes, or 0x78. No room is
    // left for values20to21.
    ASSERT_EQ(bytes.size(), 8u + 858u + 8u + 120u);
    EXPECT_EQ(bytes.substr(866, 8), FromHex("47415452 00000078"));
    // Colour words travel as their four bytes, flag first.
    EXPECT_EQ(bytes.substr(874, 10), FromHex("8081 00112233 44556677"));

    OpenInputFile(FWFilePath("records.bin"));
    uint32_t id;
    int32_t size;
    GroupInformation back;
    InitGroupInformation(&back);
    // The record readers expect the input to stand behind the header and take the body size from
    // the caller, so the header has to be read first.
    ReadChunkHeader(&id, &size);
    EXPECT_EQ(id, kGroupInformationChunkID);
    ReadGroupInformation(&back, size);
    GroupAttributes backAttributes;
    InitGroupAttributes(&backAttributes);
    // A marker that is not in the file; it must still be there after the read.
    backAttributes.values20to21[0] = 9.0f;
    ReadChunkHeader(&id, &size);
    EXPECT_EQ(id, kGroupAttributesChunkID);
    ReadGroupAttributes(&backAttributes, size);
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_FALSE(IsAborted());
    CloseInput();

    GroupInformation expected = info;
    expected.thirdMatrix.m[2][1] = 0.0;  // a negative zero comes back as zero
    ExpectSameInformation(back, expected);
    // Needed besides the comparison above, because -0.0 == 0.0 would hold there too.
    EXPECT_FALSE(std::signbit(back.thirdMatrix.m[2][1]));

    // The memory-only values are neither written nor read.
    GroupAttributes expectedAttributes = attributes;
    expectedAttributes.values20to21[0] = 9.0f;
    EXPECT_EQ(Fields(backAttributes), Fields(expectedAttributes));
}

TEST_F(GroupRecordIOTest, ShorterAndLongerChunksReadWhatFitsAndSkipTheRest)
{
    const GroupInformation info = Distinctive();
    BeginFile("full.bin");
    WriteGroupInformation(&info);
    // Drops the eight header bytes, since ReadGroupInformation is called here directly with a size
    // of the test's choosing.
    const std::string chunk = EndFile().substr(8);
    // One record is initialised and then copied for both the result and the expectation. Two
    // separate initialisations could carry different time stamps, and fields the reader leaves
    // alone would then fail to match.
    const GroupInformation fresh = [] {
        GroupInformation f;
        InitGroupInformation(&f);
        return f;
    }();

    struct Case {
        int32_t size;
        const char* what;
    } cases[] = {{36, "counts and bounds"}, {39, "a flags word cut short"}, {870, "twelve extra bytes"},
                 {0, "nothing"}, {-4, "a negative size"}, {100, "the name"}, {300, "one matrix"},
                 {462, "two matrices"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test for a positive size comes before the cast, because -4 as a size_t would be a
        // huge length.
        std::string content = chunk.substr(0, size_t(c.size > 0 ? std::min(c.size, 858) : 0));
        // Adds bytes only for size 870, where twelve 0x11 bytes stand for data the reader does not
        // know and must step over.
        content.resize(size_t(std::max(c.size, 0)), '\x11');
        content += "TAIL";
        OpenForReading("partial.bin", content);
        GroupInformation back = fresh;
        ReadGroupInformation(&back, c.size);
        // The reader stands right after the chunk.
        EXPECT_EQ(InputPosition(), std::max(c.size, 0));
        // These are the letters "TAIL" as a big-endian word; they come out whole only if the
        // reader consumed exactly the declared size.
        EXPECT_EQ(ReadInt32BE(), 0x5441494C);
        EXPECT_FALSE(IsAborted());
        CloseInput();

        GroupInformation expected = fresh;
        if (c.size >= 36) {
            expected.coordinateCount = info.coordinateCount;
            expected.polygonCount = info.polygonCount;
            expected.thirdCount = info.thirdCount;
            std::memcpy(expected.localBounds, info.localBounds, sizeof info.localBounds);
        }
        // A field counts only when it fits completely, so size 39 keeps the default flags although
        // three of their bytes are present.
        if (c.size >= 40)
            expected.flags = info.flags;
        if (c.size >= 78) {
            std::memcpy(expected.name, info.name, sizeof info.name);
            expected.timeStamp = info.timeStamp;
            expected.groupNumber = info.groupNumber;
        }
        if (c.size >= 270)
            expected.positionMatrix = info.positionMatrix;
        if (c.size >= 462)
            expected.normalMatrix = info.normalMatrix;
        // None of the sizes lies between 462 and 858, so everything behind the second matrix is
        // expected together.
        if (c.size >= 858) {
            expected.thirdMatrix = info.thirdMatrix;
            expected.thirdMatrix.m[2][1] = 0.0;
            expected.fourthMatrix = info.fourthMatrix;
            expected.childCount = info.childCount;
            expected.descendantCount = info.descendantCount;
            expected.lastWord = info.lastWord;
        }
        ExpectSameInformation(back, expected);
    }
}

TEST_F(GroupRecordIOTest, AShortAttributeChunkSetsTheFlagsOnly)
{
    // The size passed below covers the first two bytes; the FFFF behind them must not reach any
    // field.
    OpenForReading("gatr2.bin", FromHex("8000 FFFF"));
    GroupAttributes a;
    InitGroupAttributes(&a);
    ReadGroupAttributes(&a, 2);
    CloseInput();
    GroupAttributes expected;
    InitGroupAttributes(&expected);
    expected.flags = 0x8000;
    EXPECT_EQ(Fields(a), Fields(expected));
}

TEST_F(GroupRecordIOTest, AnOverlongNameIsCutToItsField)
{
    // Counts, bounds and flags make 40 bytes, and the name's 32 bring the body to 72, so the chunk
    // ends right behind the name. The length byte claims 200 characters where the field has room
    // for 31.
    std::string body = FromHex("00000000 00000000 00000000") + std::string(24, '\0') + FromHex("00000000");
    body += char(200);
    body += std::string(31, 'N');
    OpenForReading("name.bin", body);
    GroupInformation info;
    InitGroupInformation(&info);
    ReadGroupInformation(&info, int32_t(body.size()));
    CloseInput();
    EXPECT_EQ(info.name[0], 31);
    EXPECT_EQ(info.name[31], 'N');
}

TEST_F(GroupRecordIOTest, InfiniteMatrixElementsReadAsZero)
{
    OpenForReading("inf.bin", FromHex("7FFF 0000 8000000000000000 BFFF 0000 8000000000000000"));
    EXPECT_EQ(ReadExtended96(), 0.0);
    // The second value shows that the reader consumed the full twelve bytes of the infinite one
    // before returning zero.
    EXPECT_EQ(ReadExtended96(), -1.0);
    CloseInput();
}

TEST_F(GroupRecordIOTest, WordRunsKeepTheirBits)
{
    const float values[9] = {1.0f, -2.0f, 0.5f, 3.0f, 0.0f, -0.0f, 1e-30f, 7.0f, 8.0f};
    BeginFile("runs.bin");
    WriteThreeLongsBE(values);
    WriteSixLongsBE(values + 3);
    WriteNineLongsBE(values);
    const std::string bytes = EndFile();
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes.substr(0, 8), FromHex("3F800000 C0000000"));
    // Byte 20 is the third float of the run of six: 12 bytes of the first run, then values[3] and
    // values[4]. It is -0.0f, whose sign bit must survive.
    EXPECT_EQ(bytes.substr(20, 4), FromHex("80000000"));

    OpenInputFile(FWFilePath("runs.bin"));
    float three[3], six[6], nine[9];
    ReadThreeLongsBE(three);
    ReadSixLongsBE(six);
    ReadNineLongsBE(nine);
    CloseInput();
    EXPECT_EQ(std::memcmp(three, values, sizeof three), 0);
    EXPECT_EQ(std::memcmp(six, values + 3, sizeof six), 0);
    EXPECT_EQ(std::memcmp(nine, values, sizeof nine), 0);

    float basis[9];
    CopyVertexBasis(basis, values);
    EXPECT_EQ(std::memcmp(basis, values, sizeof basis), 0);
}

TEST_F(GroupRecordIOTest, AfterAnAbortNothingIsWrittenAndZerosAreRead)
{
    BeginFile("aborted.bin");
    WriteExtended96(1.0);
    SetAborted();
    const GroupInformation info = Distinctive();
    WriteGroupInformation(&info);
    // Cleared before the file is closed; what EndFile returns is the one element written ahead of
    // the abort.
    ClearAborted();
    EXPECT_EQ(EndFile(), FromHex("3FFF 0000 8000000000000000"));

    OpenInputFile(FWFilePath("aborted.bin"));
    SetAborted();
    // Starts from the identity, and the file begins with 1.0 as well, so a zero at (0, 0) can come
    // neither from an untouched matrix nor from a read that ignored the flag.
    ModelMatrix m = kIdentityMatrix;
    ReadMatrix96(&m);
    EXPECT_EQ(m.m[0][0], 0.0);
    ClearAborted();
    CloseInput();
}

TEST_F(GroupRecordIOTest, AChunkPastTheEndOfTheFileAborts)
{
    // Two of the three counts are present. They are kept, the third reads as zero, and the missing
    // data sets the abort flag.
    OpenForReading("short.bin", FromHex("00000001 00000002"));
    GroupInformation info;
    InitGroupInformation(&info);
    ReadGroupInformation(&info, 858);
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(info.coordinateCount, 1);
    EXPECT_EQ(info.polygonCount, 2);
    EXPECT_EQ(info.thirdCount, 0);
    CloseInput();
}

} // namespace
