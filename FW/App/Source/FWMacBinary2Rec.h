#ifndef FWMACBINARY2REC_H
#define FWMACBINARY2REC_H

#include <cstdint>

// The 128-byte MacBinary II header, kept as a record of its fields in their order, each at
// its natural alignment and in native byte order. Bytes 126..127 (reserved) are not kept.
struct FWMacBinary2Rec {
    uint8_t oldVersion;
    uint8_t nameLength;  // 0..63
    char name[63];
    uint32_t fileType;
    uint32_t fileCreator;
    uint8_t finderFlagsHigh;
    uint8_t zero1;
    int16_t vertical;
    int16_t horizontal;
    int16_t windowID;
    uint8_t protectedFlag;
    uint8_t zero2;
    uint32_t dataForkLength;
    uint32_t resourceForkLength;
    uint32_t creationDate;
    uint32_t modificationDate;
    uint16_t commentLength;
    uint8_t finderFlagsLow;
    uint8_t zero3[14];
    uint32_t unpackedLength;
    uint16_t secondaryHeaderLength;
    uint8_t writerVersion;
    uint8_t readerVersion;
    uint16_t crc;
};

constexpr int kFWMacBinaryHeaderSize = 128;

// Spreads the big-endian 128-byte layout into the record, and packs it back (bytes 126..127
// are left as they are).
void ExpandMacBinary2Rec(const uint8_t* bytes, FWMacBinary2Rec& record);
void CompactMacBinary2Rec(const FWMacBinary2Rec& record, uint8_t* bytes);

#endif
