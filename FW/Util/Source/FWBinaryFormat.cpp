#include "FWBinaryFormat.h"

#include <cstddef>
#include <cstring>

namespace {

const FWBinaryFormat kFormats[kFWBinaryFormatCount] = {
    { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 1, 1, 1, 1, 1 } },
    { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 2, 2, 2, 2 } },
    { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 4, 4, 4, 4 } },
    { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 2, 2, 2, 2 } },
    { 1, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 4, 4, 4, 8 } },
    { 0, { 1, 2, 4, 4, 4, 8 }, { 1, 2, 4, 4, 4, 8 } },
};

// alignof would give the alignment of a lone object, which for double on some 32-bit
// targets differs from where a compiler puts it inside a structure; records are structures.
template <typename T>
struct AlignProbe {
    char lead;
    T value;
};

template <typename T>
constexpr int32_t MemberAlignment()
{
    return static_cast<int32_t>(offsetof(AlignProbe<T>, value));
}

FWBinaryFormat MakeNativeFormat()
{
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);

    // The stored layouts' "long" is 32 bits wide on every machine, whatever the
    // compiler's long is; records hold int32_t for it.
    FWBinaryFormat format = {
        first == 0 ? 0 : 1,
        { int32_t(sizeof(char)), int32_t(sizeof(short)), int32_t(sizeof(int)),
          int32_t(sizeof(int32_t)), int32_t(sizeof(float)), int32_t(sizeof(double)) },
        { MemberAlignment<char>(), MemberAlignment<short>(), MemberAlignment<int>(),
          MemberAlignment<int32_t>(), MemberAlignment<float>(), MemberAlignment<double>() },
    };
    return format;
}

bool SameFormat(const FWBinaryFormat& a, const FWBinaryFormat& b)
{
    if (a.byteOrder != b.byteOrder) return false;
    for (int32_t i = 0; i < FWBinaryFormat::kTypeCount; ++i) {
        if (a.sizes[i] != b.sizes[i] || a.alignments[i] != b.alignments[i]) return false;
    }
    return true;
}

}  // namespace

const FWBinaryFormat& FWDescribeNativeBinaryFormat()
{
    static const FWBinaryFormat native = MakeNativeFormat();
    return native;
}

const FWBinaryFormat& FWGetBinaryFormat(int32_t index)
{
    if (index >= 0 && index < kFWBinaryFormatCount) return kFormats[index];
    return FWDescribeNativeBinaryFormat();
}

int32_t FWFindBinaryFormat(const FWBinaryFormat& format)
{
    for (int32_t i = 0; i < kFWBinaryFormatCount; ++i) {
        if (SameFormat(kFormats[i], format)) return i;
    }
    return kFWBinaryFormatCount;
}

int32_t FWNativeBinaryFormatIndex()
{
    static const int32_t index = FWFindBinaryFormat(FWDescribeNativeBinaryFormat());
    return index;
}

const FWBinaryFormat& FWGetNativeBinaryFormat()
{
    return FWGetBinaryFormat(FWNativeBinaryFormatIndex());
}
