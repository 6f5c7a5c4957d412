/*
 * Tests the conversion of a settings record to and from a fixed block of 150 bytes, in memory and
 * through a stream. The fixture holds one translation state, which most tests fill with values
 * unlike the defaults and encode into a buffer with spare bytes behind the payload. The tests then
 * compare single bytes with expected ones, or decode the block into another record after altering,
 * shortening or keeping it. Encoding that second record again lets two byte blocks be compared
 * instead of two records field by field.
 */
#include "SettingsPayload.h"

#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"
#include "Translation.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class SettingsPayloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The abort flag is cleared before the record is created, so that no test starts from an
        // abort left by an earlier one.
        ClearAborted();
        ASSERT_TRUE(InitTranslation(&fState, false));
    }
    void TearDown() override { FreeTranslation(&fState); }

    // Every stored setting away from its default, each to a different value.
    static void Unusual(TranslationState& s)
    {
        s.weldTolerance = 0.25;
        s.weldScale = 4.0;
        s.smoothingAngle = 33.5;
        s.coplanarAngle = -1.5e-3;
        // 1e300 is beyond the range of a float, so it comes back only if the angle is stored as a
        // full double.
        s.collinearAngle = 1e300;
        // The thirteen flags are listed in payload order and get 0, 1, 0, 1 and so on, so a swap
        // of two neighbours or a shift by one byte changes the result.
        uint8_t* flags[] = {&s.singleGroup, &s.shareCoordinates, &s.exactMatching, &s.fixCones,
                            &s.skipNormals, &s.orientPolygons, &s.smoothing, &s.mergeCoplanar,
                            &s.mergeSameColourOnly, &s.mergeSkipAngleTest, &s.removeDegenerate,
                            &s.removeDuplicates, &s.largePolygonNormals};
        for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i)
            *flags[i] = uint8_t(i % 2);
        s.cyberColumnStep = -7;
        // Four different bytes, so that a wrong byte order cannot go unnoticed.
        s.cyberRowStep = 0x12345678;
        s.cyberTriangles = 1;
        s.cyberAverage = 0;
        s.cyberGridFlag = 0;
        s.cyberOffset = -2.5;
        s.cyberScale = 3.75;
        s.dxfSwapYZ = 0;
        s.dxfGrouping = 2;
        s.dxfPolylineMode = -1;
        s.curveSegments = 0;
        s.overrideSubdivision = 1;
        s.subdivisionMethod = 1;
        s.subdivisionU = 7;
        s.subdivisionV = 9;
        s.subdivisionTolerance = 0.5;
        s.maxPolygonSize = 0;
        s.exportNoProgress = 1;
        s.exportSpareOption = 1;
        s.exportBreakLarge = 1;
        s.exportFaces = 0;
        s.exportLines = 0;
        s.exportPoints = 0;
        s.exportEdges = 1;
        s.exportVertices = 1;
        s.dxfTransformGroups = 1;
        s.dxfFaceMode = 2;
        s.dxfPlatform = 1;
        s.dxfPrecision = 9;
        for (int i = 0; i < 15; ++i)
            s.keyBindings.keys[i] = int8_t(100 + i * 2);  // past 127: negative bytes
        s.keyBindings.useBuiltInKeys = 0;
        s.keyBindings.extraKeyMask = 0x3FF;
        // This lies above the minimum of 0x01400000 that reading enforces, so the value returns
        // unchanged.
        s.memorySize = 0x02000000;
    }

    // The eight bytes of 0xEE behind the payload show whether the encoder writes too far. As each
    // buffer starts out the same, whole vectors can be compared, guard bytes included.
    std::vector<uint8_t> Encoded(const TranslationState& s)
    {
        std::vector<uint8_t> bytes(kSettingsPayloadSize + 8, 0xEE);
        EncodeSettingsPayload(s, bytes.data());
        return bytes;
    }

    TranslationState* fState = nullptr;
};

TEST_F(SettingsPayloadTest, ThePayloadIs150BytesAndRoundTrips)
{
    Unusual(*fState);
    const std::vector<uint8_t> bytes = Encoded(*fState);
    for (size_t i = kSettingsPayloadSize; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0xEE) << "written past the payload at " << i;

    TranslationState* other = nullptr;
    // The second record never passes through Unusual, so the unusual values found in it later must
    // come from the payload.
    ASSERT_TRUE(InitTranslation(&other, false));
    DecodeSettingsPayload(bytes.data(), *other);
    const std::vector<uint8_t> again = Encoded(*other);
    EXPECT_EQ(again, bytes);
    // Key 14 was set to 100 + 14 * 2 = 128, which is -128 as a signed byte.
    EXPECT_EQ(other->keyBindings.keys[14], int8_t(-128));
    EXPECT_EQ(other->collinearAngle, 1e300);
    FreeTranslation(&other);
    // The fixture's record is made current again once the second one is gone, before TearDown
    // frees it.
    SetCurrentState(fState);
}

TEST_F(SettingsPayloadTest, ValuesSitAtTheirOffsetsMostSignificantByteFirst)
{
    Unusual(*fState);
    const std::vector<uint8_t> b = Encoded(*fState);
    struct Field {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // Doubles are in IEEE 754 form: 0.25 is 2^-2, its biased exponent is 1021 or 0x3FD, and the
    // bytes start 3F D0. Offsets missing from the table, 16 to 39, 64 to 71 and 127 to 139, are
    // covered by the round trip above.
    const Field fields[] = {
        {"weldTolerance 0.25", 0, {0x3F, 0xD0, 0, 0, 0, 0, 0, 0}},
        {"weldScale 4.0", 8, {0x40, 0x10, 0, 0, 0, 0, 0, 0}},
        {"flags", 40, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"cyberColumnStep -7", 53, {0xFF, 0xFF, 0xFF, 0xF9}},
        {"cyberRowStep", 57, {0x12, 0x34, 0x56, 0x78}},
        {"cyber flags", 61, {1, 0, 0}},
        {"cyberScale 3.75", 72, {0x40, 0x0E, 0, 0, 0, 0, 0, 0}},
        {"dxfSwapYZ, dxfGrouping, dxfPolylineMode", 80, {0, 0, 2, 0xFF, 0xFF}},
        {"curveSegments", 85, {0, 0, 0, 0}},
        {"subdivision", 89, {1, 1, 0, 0, 0, 7, 0, 0, 0, 9}},
        {"subdivisionTolerance 0.5", 99, {0x3F, 0xE0, 0, 0, 0, 0, 0, 0}},
        {"maxPolygonSize", 107, {0, 0, 0, 0}},
        {"export flags", 111, {1, 1, 1, 0, 0, 0, 1, 1, 1}},
        {"dxfFaceMode, dxfPlatform, dxfPrecision", 120, {0, 2, 0, 1, 0, 9}},
        {"first key", 126, {100}},
        {"last key", 140, {128}},
        {"key flag and mask", 141, {0, 0, 0, 0x03, 0xFF}},
        {"memorySize", 146, {0x02, 0, 0, 0}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        // The buffer is longer than the payload, so without this check an entry could match
        // against guard bytes.
        ASSERT_LE(f.offset + f.bytes.size(), size_t(kSettingsPayloadSize));
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + f.offset, b.begin() + f.offset + f.bytes.size()),
                  f.bytes);
    }
}

TEST_F(SettingsPayloadTest, AnyNonZeroFlagByteReadsBackAsOne)
{
    // These are the offsets of the one-byte settings that hold 0 or 1. A new flag in the payload
    // needs its offset added here.
    const size_t flagOffsets[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                  61, 62, 63, 80, 89, 90, 111, 112, 113, 114, 115, 116,
                                  117, 118, 119, 141};
    const uint8_t values[] = {2, 0x80, 0xFF};
    for (size_t offset : flagOffsets) {
        for (uint8_t value : values) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " value " << int(value));
            std::vector<uint8_t> b = Encoded(*fState);
            // With the other flags at zero, the loop below also catches a flag that is decoded
            // into a neighbour's field.
            for (size_t o : flagOffsets)
                b[o] = 0;
            b[offset] = value;
            TranslationState s = *fState;
            DecodeSettingsPayload(b.data(), s);
            const std::vector<uint8_t> again = Encoded(s);
            for (size_t o : flagOffsets)
                EXPECT_EQ(again[o], o == offset ? 1 : 0) << "at " << o;
        }
    }
}

TEST_F(SettingsPayloadTest, AMemorySizeBelowTheMinimumIsRaised)
{
    struct Case {
        int32_t stored;
        int32_t read;
    };
    // The minimum is 0x01400000, or 20 MB. The comparison is signed: 0x80000000 is a negative
    // number here and is raised, while 0x7FFFFFFF stays.
    const Case cases[] = {
        {0x00100000, 0x01400000}, {0x013FFFFF, 0x01400000}, {0x01400000, 0x01400000},
        {0x01400001, 0x01400001}, {0, 0x01400000},          {-1, 0x01400000},
        {int32_t(0x80000000), 0x01400000},                  {0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fState->memorySize = c.stored;
        const std::vector<uint8_t> b = Encoded(*fState);
        TranslationState s = *fState;
        DecodeSettingsPayload(b.data(), s);
        EXPECT_EQ(s.memorySize, c.read);
    }
}

TEST_F(SettingsPayloadTest, TheStreamFormWritesThePayloadAndReadsItBack)
{
    Unusual(*fState);
    // The payload does not depend on the order the stream carries.
    FWMemoryStream stream(FWStream::kReadWrite, FWStream::kLittleEndian);
    WriteSettingsPayload(stream, *fState);
    ASSERT_EQ(stream.GetStreamSize(), kSettingsPayloadSize);
    std::vector<uint8_t> expected = Encoded(*fState);
    // The guard bytes are cut off, since the stream holds the payload alone.
    expected.resize(kSettingsPayloadSize);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + kSettingsPayloadSize),
              expected);

    // Writing left the position at the end, so reading has to start over from the beginning.
    stream.SetPosition(0);
    TranslationState s;
    SetDefaultSettings(&s, false);
    ReadSettingsPayload(stream, s);
    EXPECT_EQ(s.smoothingAngle, 33.5);
    EXPECT_EQ(s.keyBindings.extraKeyMask, 0x3FF);
    EXPECT_EQ(s.memorySize, 0x02000000);
}

TEST_F(SettingsPayloadTest, ATruncatedPayloadThrowsAndLeavesTheRecordAsItWas)
{
    Unusual(*fState);
    const std::vector<uint8_t> b = Encoded(*fState);
    // No bytes, a single byte, and one byte short of the whole, where only the last byte of
    // memorySize is missing.
    const int32_t lengths[] = {0, 1, 149};
    for (int32_t length : lengths) {
        SCOPED_TRACE(length);
        FWMemoryStream stream(FWStream::kReadOnly, FWStream::kBigEndian, b.data(), length);
        TranslationState s;
        SetDefaultSettings(&s, false);
        EXPECT_THROW(ReadSettingsPayload(stream, s), FWReadFailedException);
        // The payload holds 33.5, 0x02000000 and 0 for these three settings. With 149 bytes the
        // angle and exportFaces were there to be read, so finding the defaults shows that nothing
        // is stored before the whole payload has arrived.
        EXPECT_EQ(s.smoothingAngle, 40.0);
        EXPECT_EQ(s.memorySize, 0xF000000);
        EXPECT_EQ(s.exportFaces, 1);
    }
}

}  // namespace
