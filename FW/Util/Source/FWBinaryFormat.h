#ifndef FWBINARYFORMAT_H
#define FWBINARYFORMAT_H

#include <cstdint>

// The layout of one machine's binary records: its byte order and the size and alignment of
// each element type. Typed record streams read and write files in one of these layouts.
struct FWBinaryFormat {
    // Indices into sizes and alignments.
    enum Type : int32_t { kChar = 0, kShort, kInt, kLong, kFloat, kDouble, kTypeCount };

    int32_t byteOrder;               // 0 big-endian, 1 little-endian
    int32_t sizes[kTypeCount];
    int32_t alignments[kTypeCount];
};

// The number of known formats; FWNativeBinaryFormatIndex answers this when the running
// program's layout is none of them.
constexpr int32_t kFWBinaryFormatCount = 6;

// Entries 0 to 5 of the table of known formats. Any other index stands for the running
// program's own layout, so a stream in an unknown format still lays records out as this
// program does.
const FWBinaryFormat& FWGetBinaryFormat(int32_t index);

// The running program's own layout, worked out from the compiler's types.
const FWBinaryFormat& FWDescribeNativeBinaryFormat();

// The index of the first table entry equal to format in all thirteen values, or
// kFWBinaryFormatCount when none is.
int32_t FWFindBinaryFormat(const FWBinaryFormat& format);

// FWFindBinaryFormat of the running program's layout, searched once per run.
int32_t FWNativeBinaryFormatIndex();
const FWBinaryFormat& FWGetNativeBinaryFormat();

#endif
