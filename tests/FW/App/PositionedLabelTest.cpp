// The caption record: its stored form byte for byte, and records cut short.

#include "PositionedLabel.h"

#include "FWStreamExceptions.h"
#include "SerialStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes into a stream given no buffer of its own and copies the bytes out before the stream goes
// out of scope. A null data pointer becomes an empty vector, so a failed comparison prints instead
// of crashing.
Bytes Written(const PositionedLabel& label)
{
    SerialStream stream(nullptr, 0, SerialStream::kWriting);
    label.Write(stream);
    const unsigned char* data = stream.GetMemoryData();
    return data ? Bytes(data, data + stream.GetSize()) : Bytes();
}

TEST(PositionedLabelTest, StartsAtTheOriginWithoutText)
{
    const PositionedLabel label;
    EXPECT_EQ(FWPoint(0, 0), label.position);
    EXPECT_EQ(0, label.text.Length());
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0}), Written(label));
}

TEST(PositionedLabelTest, StoredAsVerticalHorizontalAndTheTextWithItsZero)
{
    PositionedLabel label;
    // The vertical coordinate goes out first, high byte first: 0x0102 gives 01 02, then -2 as a
    // 16-bit two's complement number gives FF FE.
    label.position = FWPoint(-2, 0x0102);  // h -2, v 0x0102
    label.text.Set("Ab");
    EXPECT_EQ((Bytes{0x01, 0x02, 0xFF, 0xFE, 'A', 'b', 0}), Written(label));
}

TEST(PositionedLabelTest, ReadsBackWhatItWrote)
{
    PositionedLabel label;
    label.position = FWPoint(300, -40);
    label.text.Set("Caption text");
    const Bytes bytes = Written(label);
    SerialStream stream(bytes.data(), int32_t(bytes.size()), SerialStream::kReading);
    PositionedLabel copy;
    // The old text must be replaced, not appended to.
    copy.text.Set("old");
    copy.Read(stream);
    EXPECT_EQ(label.position, copy.position);
    EXPECT_TRUE(copy.text == "Caption text");
    // The text's closing zero has to be consumed too, or whatever follows the record would be read
    // one byte early.
    EXPECT_EQ(int32_t(bytes.size()), stream.GetPosition());
}

TEST(PositionedLabelTest, RecordsCutShortAreErrors)
{
    // The cuts fall inside the vertical coordinate, inside the horizontal one, right before the
    // text, and inside a text that lacks its zero.
    const Bytes cases[] = {
        {0x00},
        {0x00, 0x01, 0x00},
        {0x00, 0x01, 0x00, 0x02},
        {0x00, 0x01, 0x00, 0x02, 'N', 'o'},
    };
    for (const Bytes& bytes : cases) {
        SerialStream stream(bytes.data(), int32_t(bytes.size()), SerialStream::kReading);
        PositionedLabel label;
        EXPECT_THROW(label.Read(stream), FWStreamException) << bytes.size() << " bytes";
    }
}

} // namespace
