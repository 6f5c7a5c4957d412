/*
 * Converts between the packed 128-byte header, whose numbers are big-endian at fixed and partly
 * odd offsets, and the native record. Both directions go through the byte helpers below, so
 * neither the host's byte order nor its alignment rules matter. The two functions mirror each
 * other offset by offset: a field moved in one must move in the other, or a header no longer
 * survives the round trip. Lengths and crc are copied, not checked.
 */
#include "FWMacBinary2Rec.h"

#include <cstring>

namespace {

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t Get32(const uint8_t* p)
{
    // Widened before the shift: as a plain int, a first byte of 0x80 or more shifted by 24 would
    // not fit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v >> 16));
    Put16(p + 2, uint16_t(v));
}

}  // namespace

void ExpandMacBinary2Rec(const uint8_t* b, FWMacBinary2Rec& r)
{
    r.oldVersion = b[0];
    r.nameLength = b[1];
    // All 63 bytes are copied whatever nameLength says, and no terminator is added.
    std::memcpy(r.name, b + 2, sizeof r.name);
    r.fileType = Get32(b + 65);
    r.fileCreator = Get32(b + 69);
    r.finderFlagsHigh = b[73];
    r.zero1 = b[74];
    // Bytes FF FF are read as 65535 and become -1.
    r.vertical = int16_t(Get16(b + 75));
    r.horizontal = int16_t(Get16(b + 77));
    r.windowID = int16_t(Get16(b + 79));
    r.protectedFlag = b[81];
    r.zero2 = b[82];
    r.dataForkLength = Get32(b + 83);
    r.resourceForkLength = Get32(b + 87);
    r.creationDate = Get32(b + 91);
    r.modificationDate = Get32(b + 95);
    r.commentLength = Get16(b + 99);
    r.finderFlagsLow = b[101];
    std::memcpy(r.zero3, b + 102, sizeof r.zero3);
    r.unpackedLength = Get32(b + 116);
    r.secondaryHeaderLength = Get16(b + 120);
    r.writerVersion = b[122];
    r.readerVersion = b[123];
    r.crc = Get16(b + 124);
}

void CompactMacBinary2Rec(const FWMacBinary2Rec& r, uint8_t* b)
{
    b[0] = r.oldVersion;
    b[1] = r.nameLength;
    std::memcpy(b + 2, r.name, sizeof r.name);
    Put32(b + 65, r.fileType);
    Put32(b + 69, r.fileCreator);
    b[73] = r.finderFlagsHigh;
    b[74] = r.zero1;
    Put16(b + 75, uint16_t(r.vertical));
    Put16(b + 77, uint16_t(r.horizontal));
    Put16(b + 79, uint16_t(r.windowID));
    b[81] = r.protectedFlag;
    b[82] = r.zero2;
    Put32(b + 83, r.dataForkLength);
    Put32(b + 87, r.resourceForkLength);
    Put32(b + 91, r.creationDate);
    Put32(b + 95, r.modificationDate);
    Put16(b + 99, r.commentLength);
    b[101] = r.finderFlagsLow;
    std::memcpy(b + 102, r.zero3, sizeof r.zero3);
    Put32(b + 116, r.unpackedLength);
    Put16(b + 120, r.secondaryHeaderLength);
    b[122] = r.writerVersion;
    b[123] = r.readerVersion;
    Put16(b + 124, r.crc);
}
