// The typed readers and writers of FWStream, byte order, access checks and the position
// helpers, exercised on memory streams.

#include "FWMemoryStream.h"
#include "FWStream.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Copies the whole content from the first byte to GetStreamSize, whatever the current position is.
// Tests can therefore compare the bytes after a seek or a patch without moving the stream.
std::vector<unsigned char> Bytes(FWMemoryStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(),
                                      stream.GetData() + stream.GetStreamSize());
}

// Takes its argument by value and builds the result from reverse iterators, so the expected table
// row that a caller passes in stays unchanged.
std::vector<unsigned char> Reversed(std::vector<unsigned char> bytes)
{
    return std::vector<unsigned char>(bytes.rbegin(), bytes.rend());
}

} // namespace

// ---- Byte order ---------------------------------------------------------------------

TEST(FWByteOrderTest, NativeOrderIsTheMachinesAndOnlyForeignOrdersSwap)
{
    // The value 1 keeps its only set bit in the lowest-order byte. If the byte at the lowest
    // address reads 1, the machine is little-endian; otherwise it is big-endian. This gives an
    // answer that does not depend on FWNativeByteOrder.
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    const int32_t machine = first == 1 ? FWStream::kLittleEndian : FWStream::kBigEndian;
    EXPECT_EQ(FWNativeByteOrder(), machine);
    EXPECT_EQ(FWNativeByteOrder(), machine);   // kept for the run

    EXPECT_FALSE(FWNeedsSwap(FWStream::kNative));
    EXPECT_FALSE(FWNeedsSwap(machine));
    // The foreign order is chosen as the opposite of the probed one, so the same check holds on
    // either kind of machine.
    EXPECT_TRUE(FWNeedsSwap(machine == FWStream::kBigEndian ? FWStream::kLittleEndian
                                                             : FWStream::kBigEndian));
}

TEST(FWByteOrderTest, SwapBytesReversesInPlace)
{
    // The rows cover lengths 0, 1, even and odd. With three bytes the middle one stays put: {1, 2,
    // 3} becomes {3, 2, 1}. The empty row may pass a null pointer, because data() of an empty
    // vector can be null, so a count of 0 must be accepted with it.
    struct Case { std::vector<unsigned char> in, out; };
    const Case cases[] = {
        {{}, {}},
        {{7}, {7}},
        {{1, 2}, {2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.in;
        FWSwapBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(bytes, c.out);
    }
}

// Each typed writer, with the bytes it must produce on a big-endian stream; a little-endian
// stream holds them reversed and a native stream as the machine orders them.
TEST(FWStreamTypedTest, WritersProduceTheStreamsByteOrder)
{
    // The writers are lambdas without captures, which convert to plain function pointers. One row
    // can thus be replayed on several streams.
    struct Case {
        const char* what;
        void (*write)(FWStream&);
        std::vector<unsigned char> bigEndian;
    };
    // The expected bytes follow from two's complement and IEEE 754. For example, -2 in 16 bits is
    // 0xFFFE, 1.0f is 0x3F800000 and 1.0 is 0x3FF0 followed by six zero bytes. A long double takes
    // 8 bytes in the stream, in the same layout as a double, whatever its size in memory.
    const Case cases[] = {
        {"WriteLong", [](FWStream& s) { s.WriteLong(0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
        {"WriteULong", [](FWStream& s) { s.WriteULong(0xFFFEFDFCu); }, {0xFF, 0xFE, 0xFD, 0xFC}},
        {"WriteShort", [](FWStream& s) { s.WriteShort(-2); }, {0xFF, 0xFE}},
        {"WriteUShort", [](FWStream& s) { s.WriteUShort(0x0102); }, {0x01, 0x02}},
        {"WriteFloat", [](FWStream& s) { s.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"WriteDouble", [](FWStream& s) { s.WriteDouble(1.0); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"WriteLongDouble", [](FWStream& s) { s.WriteLongDouble(-2.0L); },
         {0xC0, 0x00, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A write-only stream is enough here, because Bytes looks at the memory directly and does
        // not go through the stream's read check.
        FWMemoryStream big(FWStream::kWriteOnly, FWStream::kBigEndian);
        c.write(big);
        EXPECT_EQ(Bytes(big), c.bigEndian) << c.what << " big-endian";

        FWMemoryStream little(FWStream::kWriteOnly, FWStream::kLittleEndian);
        c.write(little);
        EXPECT_EQ(Bytes(little), Reversed(c.bigEndian)) << c.what << " little-endian";

        // A native stream has no fixed expectation, so the row is reversed only when the machine
        // is little-endian.
        FWMemoryStream native(FWStream::kWriteOnly, FWStream::kNative);
        c.write(native);
        EXPECT_EQ(Bytes(native), FWNativeByteOrder() == FWStream::kBigEndian
                                     ? c.bigEndian
                                     : Reversed(c.bigEndian))
            << c.what << " native";
    }
}

// Writes one value of each type, rewinds and reads them back. The stream stores no type tags, so
// the reads must come in exactly the order of the writes; swapping two of them would shift every
// later value.
TEST(FWStreamTypedTest, ReadersGiveTheValuesBackInEveryOrder)
{
    const int32_t orders[] = {FWStream::kBigEndian, FWStream::kLittleEndian, FWStream::kNative};
    for (int32_t order : orders) {
        FWMemoryStream s(FWStream::kReadWrite, order);
        s.WriteLong(0x01020304);
        s.WriteULong(0xDEADBEEFu);
        s.WriteShort(-12345);
        s.WriteUShort(65535);
        // -0.15625 is -5/32, which a float holds exactly, so the read-back can be compared with
        // EXPECT_EQ and needs no tolerance.
        s.WriteFloat(-0.15625f);
        s.WriteDouble(3.141592653589793);
        // -1234.5 fits a double exactly. It therefore survives the 8-byte storage even where long
        // double is wider in memory.
        s.WriteLongDouble(-1234.5L);
        s.WriteBoolean(true);
        s.WriteChar('x');
        s.WriteUChar(200);
        s.WriteSChar(-100);
        // The last 4 stands for the four one-byte values: boolean, char, unsigned char and signed
        // char. The total is 36 bytes, with no padding between the values.
        EXPECT_EQ(s.GetStreamSize(), 4 + 4 + 2 + 2 + 4 + 8 + 8 + 4);

        s.SetPosition(0);
        EXPECT_EQ(s.ReadLong(), 0x01020304) << "order " << order;
        EXPECT_EQ(s.ReadULong(), 0xDEADBEEFu);
        EXPECT_EQ(s.ReadShort(), -12345);
        EXPECT_EQ(s.ReadUShort(), 65535);
        EXPECT_EQ(s.ReadFloat(), -0.15625f);
        EXPECT_EQ(s.ReadDouble(), 3.141592653589793);
        EXPECT_EQ(s.ReadLongDouble(), -1234.5L);
        EXPECT_TRUE(s.ReadBoolean());
        EXPECT_EQ(s.ReadChar(), 'x');
        EXPECT_EQ(s.ReadUChar(), 200);
        EXPECT_EQ(s.ReadSChar(), -100);
        // Ending exactly at the size shows that each reader used up as many bytes as its writer
        // produced.
        EXPECT_EQ(s.GetPosition(), s.GetStreamSize());
    }
}

TEST(FWStreamTypedTest, OneByteValues)
{
    // The same byte 0xFF is read three times to show the sign handling: 255 as unsigned, -1 as
    // char and as signed char. The later 0x02 must read as true, and 0x80 is the lowest signed
    // value, -128.
    const unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x80};
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kLittleEndian, bytes, sizeof bytes);
    EXPECT_EQ(s.ReadUChar(), 255);
    EXPECT_EQ(s.ReadChar(), -1);
    EXPECT_EQ(s.ReadSChar(), -1);
    EXPECT_TRUE(s.ReadBoolean());    // any byte but 0
    EXPECT_FALSE(s.ReadBoolean());
    EXPECT_EQ(s.ReadSChar(), -128);

    FWMemoryStream w(FWStream::kWriteOnly, FWStream::kBigEndian);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteChar(static_cast<char>(-1));
    w.WriteSChar(-128);
    w.WriteUChar(0x7F);
    // Reading accepts any nonzero byte as true, but writing produces exactly 1 for true and 0 for
    // false.
    EXPECT_EQ(Bytes(w), (std::vector<unsigned char>{0x01, 0x00, 0xFF, 0x80, 0x7F}));
}

// Each row opens a stream on only the first few bytes of the shared array, too few for the type
// being read. The 7-byte row, for instance, is one short of a double.
TEST(FWStreamTypedTest, TruncatedValuesFailWithTheStreamsException)
{
    const unsigned char bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    struct Case { int32_t size; void (*read)(FWStream&); const char* what; };
    const Case cases[] = {
        {1, [](FWStream& s) { s.ReadShort(); }, "ReadShort of 1 byte"},
        {3, [](FWStream& s) { s.ReadLong(); }, "ReadLong of 3 bytes"},
        {3, [](FWStream& s) { s.ReadFloat(); }, "ReadFloat of 3 bytes"},
        {7, [](FWStream& s) { s.ReadDouble(); }, "ReadDouble of 7 bytes"},
        {0, [](FWStream& s) { s.ReadBoolean(); }, "ReadBoolean of nothing"},
    };
    for (const Case& c : cases) {
        FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes, c.size);
        EXPECT_THROW(c.read(s), FWReadFailedException) << c.what;
        // A failed read must not consume the bytes that were there. The position stays at the
        // start of the value, so a caller can still tell where the short value began.
        EXPECT_EQ(s.GetPosition(), 0) << c.what;
    }
}

// ---- Access modes -------------------------------------------------------------------

TEST(FWStreamAccessTest, WritingToAReadOnlyStreamIsRefusedBeforeAnythingIsWritten)
{
    const unsigned char bytes[4] = {9, 9, 9, 9};
    // The initial bytes are nonzero, so a write that slipped through before the refusal would show
    // up in the final comparison, even a WriteLong of 0.
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    EXPECT_EQ(s.GetMode(), FWStream::kReadOnly);
    EXPECT_THROW(s.WriteLong(0), FWWriteAccessException);
    EXPECT_THROW(s.WriteChar('a'), FWWriteAccessException);
    EXPECT_THROW(s.WriteDouble(1.0), FWWriteAccessException);
    // At the end of the data a write would have to grow the stream. The refusal must hold there
    // too, leaving the size at 4, and not only for writes over existing bytes.
    s.SetPosition(4);
    EXPECT_THROW(s.WriteShort(1), FWWriteAccessException);
    EXPECT_EQ(s.GetStreamSize(), 4);
    EXPECT_EQ(s.GetPosition(), 4);
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{9, 9, 9, 9}));
}

TEST(FWStreamAccessTest, ReadingFromAWriteOnlyStreamIsRefused)
{
    const unsigned char bytes[4] = {1, 2, 3, 4};
    // The stream is given four bytes on purpose. Data is there to be read, so the exception comes
    // from the mode and not from reaching the end.
    FWMemoryStream s(FWStream::kWriteOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    unsigned char b;
    EXPECT_THROW(s.Read(&b, 1), FWReadAccessException);
    EXPECT_THROW(s.ReadLong(), FWReadAccessException);
    EXPECT_EQ(s.GetPosition(), 0);
    // The check functions can be called on their own, without any transfer, and give the same
    // verdict as Read and the typed readers.
    EXPECT_THROW(s.CheckReadAccess(), FWReadAccessException);
    EXPECT_NO_THROW(s.CheckWriteAccess());
}

TEST(FWStreamAccessTest, ReadWriteStreamsAllowBoth)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kLittleEndian);
    EXPECT_NO_THROW(s.CheckReadAccess());
    EXPECT_NO_THROW(s.CheckWriteAccess());
    EXPECT_EQ(s.GetByteOrder(), FWStream::kLittleEndian);
}

TEST(FWStreamAccessTest, ExceptionsCarryTheirReasons)
{
    // The comparison is on the text of the message, not on the pointer, so rewording either reason
    // means changing this test as well.
    EXPECT_STREQ(FWReadAccessException().GetMessage(),
                 "there was an attempt to read from a write-only stream");
    EXPECT_STREQ(FWWriteAccessException().GetMessage(),
                 "there was an attempt to write to a read-only stream");
}

// ---- Skipping, placeholders and patches ---------------------------------------------

TEST(FWStreamHelpersTest, Skip)
{
    // A null content pointer with a size of 10 gives a stream of that size, which is all that the
    // position checks need.
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, nullptr, 10);
    FWStreamSkip(s, 0);
    EXPECT_EQ(s.GetPosition(), 0);
    FWStreamSkip(s, 7);
    EXPECT_EQ(s.GetPosition(), 7);
    FWStreamSkip(s, -3);
    EXPECT_EQ(s.GetPosition(), 4);
    // 4 + 7 is 11, one past the size of 10. The skip fails and the position stays at 4. Position
    // 10 itself would be the end, not beyond it.
    EXPECT_THROW(FWStreamSkip(s, 7), FWSetPositionFailedException);
    EXPECT_EQ(s.GetPosition(), 4);
    // A length from damaged data must not wrap the position around to a valid one.
    EXPECT_THROW(FWStreamSkip(s, std::numeric_limits<int32_t>::max()),
                 FWSetPositionFailedException);
    // 4 plus the smallest int32_t is -2147483644. This sum does not overflow but is negative, so
    // it covers the other way a bad length can miss the stream.
    EXPECT_THROW(FWStreamSkip(s, std::numeric_limits<int32_t>::min()),
                 FWSetPositionFailedException);
    EXPECT_EQ(s.GetPosition(), 4);
}

// A placeholder reserves room for a value not yet known, such as a length. The Begin functions
// write zeros and return the offset where they start; the Patch functions later fill that offset
// in and return to where writing had got to.
TEST(FWStreamHelpersTest, PlaceholdersArePatchedLater)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    s.WriteChar('A');
    const int32_t longAt = FWStreamBeginPlaceholder(s);
    const int32_t shortAt = FWStreamBeginShortPlaceholder(s);
    const int32_t charAt = FWStreamBeginCharPlaceholder(s);
    // The offsets add up from the sizes: 'A' takes byte 0, the long bytes 1 to 4, the short bytes
    // 5 and 6, and the char byte 7.
    EXPECT_EQ(longAt, 1);
    EXPECT_EQ(shortAt, 5);
    EXPECT_EQ(charAt, 7);
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{'A', 0, 0, 0, 0, 0, 0, 0}));
    // This byte lies right behind the last placeholder, so a patch that wrote too much would
    // damage it.
    s.WriteChar('Z');

    FWStreamPatchLong(s, longAt, 0x11223344);
    // The position was 9 before the patch and must be 9 after it. Otherwise the next ordinary
    // write would land in the middle of earlier data.
    EXPECT_EQ(s.GetPosition(), 9);
    FWStreamPatchShort(s, shortAt, 0x5566);
    FWStreamPatchChar(s, charAt, 0x77);
    EXPECT_EQ(s.GetPosition(), 9);
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{'A', 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                                    0x77, 'Z'}));
}

TEST(FWStreamHelpersTest, PatchAtTheEndGrowsTheStreamAndComesBack)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kLittleEndian);
    s.WriteShort(1);
    // Offset 2 is the end of the stream, which is still a valid position, so the patch appends
    // four bytes and the size goes from 2 to 6.
    FWStreamPatchLong(s, 2, 0x01020304);
    // The position returns to 2, which is no longer the end. The next write would overwrite the
    // patched value unless the caller moves on first.
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(s.GetStreamSize(), 6);
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{1, 0, 4, 3, 2, 1}));
}

TEST(FWStreamHelpersTest, AFailedPatchLeavesTheStreamWhereTheFailureDid)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, nullptr, 4);
    s.SetPosition(2);
    // Offset 10 is beyond the size of 4, so the patch already fails at the seek. Nothing has moved
    // yet and the position is still 2.
    EXPECT_THROW(FWStreamPatchLong(s, 10, 1), FWSetPositionFailedException);
    EXPECT_EQ(s.GetPosition(), 2);

    const unsigned char bytes[8] = {};
    FWMemoryStream readOnly(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    readOnly.SetPosition(6);
    EXPECT_THROW(FWStreamPatchShort(readOnly, 1, 1), FWWriteAccessException);
    // Here the seek to 1 succeeds and only the write is refused. The old position 6 is not
    // restored, so code that catches the exception must set the position itself if it goes on
    // using the stream.
    EXPECT_EQ(readOnly.GetPosition(), 1);
}

TEST(FWStreamHelpersTest, PositionSaverRestoresOnlyWhenArmed)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, nullptr, 10);
    s.SetPosition(3);
    {
        // This saver is not armed, so its destructor leaves the stream at 8. An early exit by
        // exception would have the same effect.
        FWStreamPositionSaver saver(s);
        s.SetPosition(8);
    }
    EXPECT_EQ(s.GetPosition(), 8);
    {
        FWStreamPositionSaver saver(s);
        s.SetPosition(1);
        // The saver restores the position it saw when it was constructed, 8, and not the one at
        // the time of arming, which is 1.
        saver.Arm();
    }
    EXPECT_EQ(s.GetPosition(), 8);
}

// ---- Alignment ----------------------------------------------------------------------

TEST(FWStreamHelpersTest, AlignMovesOrPadsToTheNextMultiple)
{
    // size and position describe the stream before the call and n is the alignment; the last two
    // fields describe it afterwards. The new position is the next multiple of n, and the size
    // changes only if that lies beyond the end.
    struct Case { int32_t size, position, n, newPosition, newSize; };
    const Case cases[] = {
        {4, 4, 4, 4, 4},       // already aligned
        {5, 5, 4, 8, 8},       // at the end: 3 zero bytes written
        {100, 5, 4, 8, 100},   // inside the data: only moved
        {6, 5, 4, 8, 8},       // one byte there, two written
        {1, 1, 16, 16, 16},
        {1, 1, 64, 64, 64},    // more padding than one write of 16 takes
        {0, 0, 8, 0, 0},
        {3, 3, 1, 3, 3},
        {3, 3, 0, 3, 3},       // no alignment at all
    };
    for (const Case& c : cases) {
        // The 0xAB fill tells original content from padding. Bytes below the old size must still
        // be 0xAB, and those added by the alignment must be zero.
        std::vector<unsigned char> content(static_cast<size_t>(c.size), 0xAB);
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, content.data(), c.size);
        s.SetPosition(c.position);
        FWStreamAlign(s, c.n);
        EXPECT_EQ(s.GetPosition(), c.newPosition) << "size " << c.size << " at " << c.position
                                                  << " to " << c.n;
        // This has to be an ASSERT, because the loop below indexes newSize bytes and would read
        // past the data if the stream were smaller.
        ASSERT_EQ(s.GetStreamSize(), c.newSize);
        for (int32_t i = 0; i < c.newSize; ++i)
            EXPECT_EQ(s.GetData()[i], i < c.size ? 0xAB : 0x00) << "byte " << i;
    }
}

TEST(FWStreamHelpersTest, AlignNeedingPaddingOnAReadOnlyStreamFails)
{
    // Going from 5 to the next multiple of 4 needs three new bytes, up to 8. The write is refused
    // and the size stays at 5.
    const unsigned char bytes[5] = {};
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    s.SetPosition(5);
    EXPECT_THROW(FWStreamAlign(s, 4), FWWriteAccessException);
    EXPECT_EQ(s.GetStreamSize(), 5);
}

// ---- Copying ------------------------------------------------------------------------

TEST(FWStreamHelpersTest, CopyMovesTheWholeSourceAndRestoresItsPosition)
{
    // Sizes around the 4096-byte block that the copy moves at a time.
    const int32_t sizes[] = {1, 4095, 4096, 4097, 8192, 10000};
    // The factor 7 alone would repeat every 256 bytes; adding i / 256 shifts the pattern each
    // time. Byte 0 is 0 while byte 4096 is 16, so a repeated or misplaced block changes the
    // comparison.
    for (int32_t size : sizes) {
        std::vector<unsigned char> content(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            content[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + i / 256);
        FWMemoryStream source(FWStream::kReadOnly, FWStream::kBigEndian, content.data(), size);
        // Starting the source in its middle shows that the copy begins at byte 0 regardless, and
        // that it afterwards puts the source back.
        source.SetPosition(size / 2);
        FWMemoryStream destination(FWStream::kReadWrite, FWStream::kBigEndian);
        // Leaves the destination at position 4 with four bytes in it. The copy must still start at
        // 0 and overwrite them.
        destination.WriteLong(0);

        EXPECT_EQ(FWStreamCopy(source, destination), size);
        EXPECT_EQ(source.GetPosition(), size / 2) << size;
        EXPECT_EQ(destination.GetPosition(), size);
        // The copy does not shorten the destination. With a one-byte source the four bytes written
        // before it remain, so the size is 4 and not 1.
        ASSERT_EQ(destination.GetStreamSize(), size < 4 ? 4 : size);
        EXPECT_EQ(std::memcmp(destination.GetData(), content.data(), static_cast<size_t>(size)), 0)
            << size;
    }
}

TEST(FWStreamHelpersTest, CopyLeavesTheDestinationsTailAlone)
{
    const unsigned char source[3] = {1, 2, 3};
    const unsigned char longer[6] = {9, 9, 9, 9, 9, 9};
    FWMemoryStream from(FWStream::kReadOnly, FWStream::kBigEndian, source, sizeof source);
    FWMemoryStream to(FWStream::kReadWrite, FWStream::kBigEndian, longer, sizeof longer);
    // The destination starts at its end, yet the three bytes go to the front. The position
    // afterwards is 3, just behind the copied part, and the longer old content stays beyond it.
    to.SetPosition(6);
    EXPECT_EQ(FWStreamCopy(from, to), 3);
    EXPECT_EQ(to.GetPosition(), 3);
    EXPECT_EQ(Bytes(to), (std::vector<unsigned char>{1, 2, 3, 9, 9, 9}));
}

TEST(FWStreamHelpersTest, CopyOfAnEmptySourceWritesNothing)
{
    FWMemoryStream from(FWStream::kReadOnly, FWStream::kBigEndian);
    FWMemoryStream to(FWStream::kReadWrite, FWStream::kBigEndian);
    // An empty source is a normal case: the result is 0 and no exception is thrown.
    EXPECT_EQ(FWStreamCopy(from, to), 0);
    EXPECT_EQ(to.GetPosition(), 0);
    EXPECT_EQ(to.GetStreamSize(), 0);
}

TEST(FWStreamHelpersTest, AFailedCopyLeavesTheSourceWhereTheFailureDid)
{
    const unsigned char source[10] = {};
    FWMemoryStream from(FWStream::kReadOnly, FWStream::kBigEndian, source, sizeof source);
    from.SetPosition(7);
    FWMemoryStream readOnly(FWStream::kReadOnly, FWStream::kBigEndian, source, sizeof source);
    EXPECT_THROW(FWStreamCopy(from, readOnly), FWWriteAccessException);
    // The source's ten bytes were read before the write to the destination was refused, so it
    // stands at 10. The saved position 7 comes back only after a complete copy.
    EXPECT_EQ(from.GetPosition(), 10);
}
