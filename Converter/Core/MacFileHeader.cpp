/*
 * Finds out from a stream's first 128 bytes whether it is AppleSingle or MacBinary II, and answers
 * where its data fork lies along with its type and creator codes. AppleSingle is tested first,
 * then MacBinary; whatever matches neither, or fails with a framework exception on the way, is
 * answered as plain. Offsets and lengths that reach past the stream's end are cut back to its
 * size. The stream's position is not restored, so a caller must seek before reading the data.
 */
#include "MacFileHeader.h"

#include "Translation.h"
#include "TranslationStreams.h"

#include "FWException.h"
#include "FWFileStream.h"
#include "FWMacBinary2Rec.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kMacBinaryHeaderBytes = 128;
constexpr uint32_t kAppleSingleMagic = 0x00051600;
constexpr uint32_t kAppleSingleVersion2 = 0x00020000;
constexpr int32_t kAppleSingleHeaderBytes = 26;
constexpr int32_t kAppleSingleEntryBytes = 12;
constexpr uint32_t kDataForkEntry = 1;
constexpr uint32_t kFinderInfoEntry = 9;

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Runs high bit first from 0 with polynomial 0x1021; LooksMacBinary compares the result with a
// stored value, so start value and bit order must stay.
uint16_t MacBinaryCRC(const uint8_t* bytes, int32_t count)
{
    uint16_t crc = 0;
    for (int32_t i = 0; i < count; ++i) {
        crc = uint16_t(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

MacFileHeader Plain(int32_t size)
{
    return MacFileHeader{false, 0, 0, 0, size < 0 ? 0 : size};
}

// The part of [offset, offset + length) that the file holds.
int32_t HeldLength(int64_t offset, int64_t length, int32_t size)
{
    if (offset >= size)
        return 0;
    // With size 1000, offset 900 and length 200 this gives 100. Offset and length come in as
    // 64-bit values, so large unsigned fields are compared without wrapping.
    return int32_t(length < size - offset ? length : size - offset);
}

// The resource reader's looser test would take many a plain binary model for MacBinary (its
// zero bytes are common in such files): an input is taken as MacBinary only when its header
// also carries the CRC that MacBinary II writes.
bool LooksMacBinary(const uint8_t* head, int32_t count)
{
    // The length test comes first, since the later ones read up to byte 125. Byte 1 is the file
    // name's length, 1 to 63.
    if (count < kMacBinaryHeaderBytes || head[0] != 0 || head[1] == 0 || head[1] >= 64 ||
        head[74] != 0 || head[82] != 0)
        return false;
    const uint16_t stored = uint16_t(head[124] << 8 | head[125]);
    return stored == MacBinaryCRC(head, 124);
}

bool LooksAppleSingle(const uint8_t* head, int32_t count)
{
    if (count < kAppleSingleHeaderBytes || Get32(head) != kAppleSingleMagic ||
        Get32(head + 4) != kAppleSingleVersion2)
        return false;
    for (int i = 8; i < 24; ++i)
        if (head[i] != 0)
            return false;
    // A header that announces no entries is refused, and the file can then still count as plain.
    return (head[24] << 8 | head[25]) != 0;
}

MacFileHeader MacBinary(const uint8_t* head, int32_t size)
{
    FWMacBinary2Rec record;
    ExpandMacBinary2Rec(head, record);
    // Rounds up to whole 128-byte blocks: 0 stays 0, 1 gives 128, 200 gives 256.
    const auto padded = [](int64_t n) { return (n + 127) / 128 * 128; };
    MacFileHeader header{true, record.fileType, record.fileCreator, 0, 0};
    const int64_t offset = kMacBinaryHeaderBytes + padded(record.secondaryHeaderLength);
    header.dataOffset = int32_t(offset < size ? offset : size);
    header.dataLength = HeldLength(offset, record.dataForkLength, size);
    return header;
}

// The descriptors must lie in the file; an entry's data is what the file holds of it. No
// data-fork entry: the file's data is empty.
MacFileHeader AppleSingle(FWStream& stream, const uint8_t* head, int32_t size)
{
    const int32_t entries = head[24] << 8 | head[25];
    const int64_t tableEnd = kAppleSingleHeaderBytes + int64_t(kAppleSingleEntryBytes) * entries;
    // Tested before the allocation, so a false entry count cannot ask for more than the file's
    // size: 3 entries need 26 + 36 = 62 bytes.
    if (tableEnd > size)
        return Plain(size);
    std::unique_ptr<uint8_t[]> table(new uint8_t[size_t(tableEnd)]);
    // The table is read again from the start because head holds only 8 whole entries (122 bytes);
    // a ninth ends at 134.
    stream.SetPosition(0);
    stream.Read(table.get(), int32_t(tableEnd));
    MacFileHeader header{true, 0, 0, int32_t(tableEnd), 0};
    bool haveData = false;
    for (int32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = table.get() + kAppleSingleHeaderBytes + kAppleSingleEntryBytes * i;
        const uint32_t id = Get32(entry);
        const uint32_t offset = Get32(entry + 4);
        const uint32_t length = Get32(entry + 8);
        // The first data-fork entry wins; later ones are passed over.
        if (id == kDataForkEntry && !haveData) {
            haveData = true;
            // Compared unsigned, so an offset of 0x80000000 or more becomes size and not a
            // negative number.
            header.dataOffset = int32_t(offset < uint32_t(size) ? offset : uint32_t(size));
            header.dataLength = HeldLength(offset, length, size);
        } else if (id == kFinderInfoEntry && length >= 8 && HeldLength(offset, 8, size) == 8) {
            uint8_t codes[8];
            // All eight bytes were found to lie in the file, so the offset fits the cast. Moving
            // the stream does not disturb the loop, which walks the copy in memory.
            stream.SetPosition(int32_t(offset));
            stream.Read(codes, 8);
            header.fileType = Get32(codes);
            header.creator = Get32(codes + 4);
        }
    }
    return header;
}

}  // namespace

MacFileHeader ReadMacFileHeader(FWStream& stream)
{
    // Declared outside the try so that the fallback still knows the size when a later read fails.
    int32_t size = 0;
    try {
        size = stream.GetStreamSize();
        uint8_t head[kMacBinaryHeaderBytes] = {};
        const int32_t count = size < kMacBinaryHeaderBytes ? size : kMacBinaryHeaderBytes;
        if (count <= 0)
            return Plain(size);
        stream.SetPosition(0);
        stream.Read(head, count);
        if (LooksAppleSingle(head, count))
            return AppleSingle(stream, head, size);
        if (LooksMacBinary(head, count))
            return MacBinary(head, size);
    } catch (const FWException&) {
    }
    return Plain(size);
}

MacFileHeader ReadMacFileHeader(const FWFilePath& path)
{
    std::unique_ptr<FWFileStream> stream(OpenInputStream(path));
    const MacFileHeader header = ReadMacFileHeader(*stream);
    stream->Close();
    return header;
}

void TakeInputFileCodes(const FWFilePath& path)
{
    // Read before the state is touched: an open failure leaves the earlier codes in place.
    const MacFileHeader header = ReadMacFileHeader(path);
    if (TranslationState* state = CurrentState()) {
        state->inputFileType = header.fileType;
        state->inputCreator = header.creator;
    }
}
