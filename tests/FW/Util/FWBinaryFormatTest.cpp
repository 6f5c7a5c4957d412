/*
 * Compares the table of binary record formats, each a byte order with a size and an alignment per
 * type, with expected values and with the running program's own layout. Lookup by index, the
 * search for an equal entry and the native description are tested against each other. Several
 * checks compare addresses, because callers are to get the same stored description and not an
 * equal copy.
 */
#include "FWBinaryFormat.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

struct FormatCase {
    int32_t index;
    FWBinaryFormat expected;
};

// Each row gives the index, the byte order, the six sizes and the six alignments. The sizes are
// the same in all rows, so only byte order and alignment tell the formats apart, and rows 1 and 3
// do not differ at all.
const FormatCase kTable[] = {
    { 0, { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 1, 1, 1, 1, 1 } } },
    { 1, { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 2, 2, 2, 2 } } },
    { 2, { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 4, 4, 4, 4 } } },
    { 3, { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 2, 2, 2, 2 } } },
    { 4, { 1, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 4, 4, 4, 8 } } },
    { 5, { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 4, 4, 4, 8 } } },
};

// Compares type by type, so that a failure names the type and says whether size or alignment is
// wrong.
void ExpectSameFormat(const FWBinaryFormat& expected, const FWBinaryFormat& actual)
{
    EXPECT_EQ(expected.byteOrder, actual.byteOrder);
    for (int32_t t = 0; t < FWBinaryFormat::kTypeCount; ++t) {
        EXPECT_EQ(expected.sizes[t], actual.sizes[t]) << "size of type " << t;
        EXPECT_EQ(expected.alignments[t], actual.alignments[t]) << "alignment of type " << t;
    }
}

// The single leading char forces the compiler to pad up to the next boundary, so the offset of
// value is the alignment of T in a structure: 2 for a type aligned to 2, 8 for one aligned to 8.
template <typename T>
struct Probe {
    char lead;
    T value;
};

}  // namespace

TEST(FWBinaryFormat, TableHoldsTheSixKnownFormats)
{
    for (const FormatCase& c : kTable) {
        SCOPED_TRACE(c.index);
        ExpectSameFormat(c.expected, FWGetBinaryFormat(c.index));
    }
}

TEST(FWBinaryFormat, NativeFormatIsTheLittleEndianNaturallyAlignedEntry)
{
    EXPECT_EQ(4, FWNativeBinaryFormatIndex());
    // Asking twice must give the same index.
    EXPECT_EQ(FWNativeBinaryFormatIndex(), FWNativeBinaryFormatIndex());
    EXPECT_EQ(&FWGetBinaryFormat(4), &FWGetNativeBinaryFormat());
}

// The description must be where this compiler really puts each type inside a structure,
// because records are read into such structures.
TEST(FWBinaryFormat, NativeDescriptionMatchesTheCompilersStructureLayout)
{
    const FWBinaryFormat& native = FWDescribeNativeBinaryFormat();
    const uint16_t one = 1;
    // The first byte in memory of a 16-bit 1 is 1 on a little-endian machine, for which the format
    // uses byte order 1.
    EXPECT_EQ(*reinterpret_cast<const unsigned char*>(&one) == 1 ? 1 : 0, native.byteOrder);
    EXPECT_EQ(int32_t(offsetof(Probe<short>, value)), native.alignments[FWBinaryFormat::kShort]);
    EXPECT_EQ(int32_t(offsetof(Probe<int32_t>, value)), native.alignments[FWBinaryFormat::kLong]);
    EXPECT_EQ(int32_t(offsetof(Probe<float>, value)), native.alignments[FWBinaryFormat::kFloat]);
    EXPECT_EQ(int32_t(offsetof(Probe<double>, value)), native.alignments[FWBinaryFormat::kDouble]);
    EXPECT_EQ(4, native.sizes[FWBinaryFormat::kLong]);
}

TEST(FWBinaryFormat, FindAnswersTheFirstEqualEntry)
{
    // Entries 1 and 3 are equal; the search finds 1.
    EXPECT_EQ(1, FWFindBinaryFormat(FWGetBinaryFormat(3)));
    // Entry 3 is left out, as its search ends at 1; these four have no equal before them.
    for (int32_t i : { 0, 2, 4, 5 }) EXPECT_EQ(i, FWFindBinaryFormat(FWGetBinaryFormat(i)));
}

TEST(FWBinaryFormat, FindAnswersPastTheTableForAnUnknownLayout)
{
    // A copy, so the changes below do not reach the table.
    FWBinaryFormat wideLong = FWGetBinaryFormat(4);
    wideLong.sizes[FWBinaryFormat::kLong] = 8;
    wideLong.alignments[FWBinaryFormat::kLong] = 8;
    // No entry has a size of 8 for this type. The count is one past the last index, so it cannot
    // be taken for a hit.
    EXPECT_EQ(kFWBinaryFormatCount, FWFindBinaryFormat(wideLong));

    FWBinaryFormat bigEndianFour = FWGetBinaryFormat(4);
    bigEndianFour.byteOrder = 0;
    // Entries 4 and 5 differ only in byte order, so changing that one field turns the copy of 4
    // into 5.
    EXPECT_EQ(5, FWFindBinaryFormat(bigEndianFour));
    bigEndianFour.alignments[FWBinaryFormat::kChar] = 2;
    EXPECT_EQ(kFWBinaryFormatCount, FWFindBinaryFormat(bigEndianFour));
}

TEST(FWBinaryFormat, IndexOutsideTheTableStandsForTheRunningProgram)
{
    // Just below the table, just past it and far past it: all three answer the native description
    // itself.
    for (int32_t index : { -1, kFWBinaryFormatCount, 100 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(&FWDescribeNativeBinaryFormat(), &FWGetBinaryFormat(index));
    }
}
