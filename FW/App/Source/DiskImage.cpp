#include "DiskImage.h"

#include "DiskImageAllocateFailureX.h"
#include "DiskImageCanvas.h"
#include "DiskImageDecoders.h"
#include "FWException.h"
#include "FWFileStream.h"
#include "FWMemoryStream.h"
#include "FWResourceFile.h"

#include <limits>
#include <vector>

namespace {

constexpr uint32_t kHVPV = FWResMakeType("HVPV");
constexpr uint32_t kPICT = FWResMakeType("PICT");
constexpr uint32_t kCicn = FWResMakeType("cicn");
constexpr uint32_t kPpat = FWResMakeType("ppat");
constexpr uint32_t kArgb = FWResMakeType("argb");

// Image file layout: fixed bytes before an image's data length.
constexpr int32_t kImageHeaderBytes = 24;

void Decode(DiskImageCanvas& canvas, uint32_t type, int16_t id, FWStream& data)
{
    if (DiskImageIsIconType(type))
        DiskImageDecodeIcon(canvas, type, id, data);
    else if (type == kCicn)
        DiskImageDecodeColorIcon(canvas, data);
    else if (type == kPpat)
        DiskImageDecodePixelPattern(canvas, data);
    else if (type == kArgb)
        DiskImageDecodeRunLength(canvas, data);
    else if (type == kPICT || type == kHVPV)
        DiskImageDecodePicture(canvas, data);
}

// Lengths are unsigned, so a skip never moves backwards.
void SkipFileImage(FWStream& stream)
{
    FWStreamSkip(stream, kImageHeaderBytes);
    const uint32_t length = stream.ReadULong();
    const uint16_t colors = stream.ReadUShort();
    FWStreamSkip(stream, 2);
    DiskImageSkip(stream, static_cast<int64_t>(length) + 3 * static_cast<int64_t>(colors));
}

uint8_t Flatten(uint8_t c, uint8_t a, uint8_t background)
{
    return static_cast<uint8_t>((c * a + (255 - a) * background) / 255);
}

} // namespace

DiskImage::DiskImage()
    : fResID(0), fResType(kNoResourceType), fSourceDepth(0), fFlatten(false)
{
}

DiskImage::DiskImage(const FWString& path)
    : fResID(0), fResType(kNoResourceType), fSourceDepth(0), fFilePath(path), fFlatten(true)
{
}

DiskImage::DiskImage(int32_t id, uint32_t type)
    : fResID(id), fResType(type), fSourceDepth(0), fFlatten(true)
{
    bool loaded = false;
    try {
        loaded = Load(0, 0);
    } catch (const FWException&) {
        // Damaged data counts as an image that cannot be had.
    }
    if (!loaded)
        throw DiskImageAllocateFailureX();
}

DiskImage::~DiskImage() = default;

void DiskImage::SetFile(const FWString& path)
{
    fFilePath.Set(path);
    fFlatten = true;
}

void DiskImage::SetResID(int32_t id)
{
    fResID = id;
}

bool DiskImage::Load(int32_t index, int32_t offset)
{
    SetDepth(32);
    // A mask of earlier pixels would outlive them: a new bitmap rebuilds it from its fresh
    // (clear) pixels, and an opaque result builds none of its own.
    SetMask(nullptr);
    if (fResID != 0 || fResType == kHVPV)
        return LoadFromResources();
    LoadFromFile(index, offset);
    return true;
}

bool DiskImage::LoadFromResources()
{
    // Resource ids are 16-bit; no other id names a resource.
    const bool validID = fResID >= std::numeric_limits<int16_t>::min() &&
                         fResID <= std::numeric_limits<int16_t>::max();
    const int16_t id = static_cast<int16_t>(fResID);
    FWHandle handle = validID ? FWResGetResource(fResType, id) : nullptr;
    if (!handle && fResType == kHVPV)
        handle = FWResGetIndResource(kHVPV, 1);
    if (!handle)
        return false;

    FWHLock(handle);
    try {
        FWMemoryStream data(FWStream::kReadOnly, FWStream::kBigEndian, *handle,
                            FWGetHandleSize(handle));
        DiskImageCanvas canvas(*this);
        Decode(canvas, fResType, id, data);
        BuildMask();
    } catch (...) {
        FWHUnlock(handle);
        FWResReleaseResource(handle);
        throw;
    }
    FWHUnlock(handle);
    FWResReleaseResource(handle);
    return true;
}

void DiskImage::LoadFromFile(int32_t index, int32_t offset)
{
    FWFileStream stream(FWStream::kReadOnly, FWStream::kBigEndian, FWFilePath(fFilePath.CStr()));
    stream.ReadShort();
    const int32_t count = stream.ReadLong();
    if (offset > 0) {
        stream.SetPosition(offset);
    } else if (count > 0 && index > 0) {
        for (int32_t i = 0; i < index; ++i)
            SkipFileImage(stream);
    }
    ReadFileImage(stream);
}

void DiskImage::ReadFileImage(FWStream& stream)
{
    FWStreamSkip(stream, 4);
    FWRect bounds;
    FWReadRect(stream, bounds);
    int32_t depth = stream.ReadUChar();
    FWStreamSkip(stream, 9);
    const uint8_t hasPixels = stream.ReadUChar();
    DiskImageCanvas canvas(*this);
    canvas.Create(bounds);
    fSourceDepth = depth;
    if (hasPixels == 0)
        return;

    const uint8_t alphaBits = stream.ReadUChar();
    if (alphaBits == 8 && depth == 24)
        depth = 32;
    fSourceDepth = depth;
    stream.ReadULong();  // the pixel data's length: the run-length data ends by itself
    const uint16_t colorCount = stream.ReadUShort();
    const uint16_t backgroundIndex = stream.ReadUShort();
    std::vector<uint8_t> rgb;
    DiskImageReadBytes(stream, rgb, 3 * static_cast<int64_t>(colorCount));
    std::vector<FWColor> table(colorCount);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = FWColor(255, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    // An index past the table names no colour: the background stays clear and such a
    // pixel is left as it is.
    fBackground = backgroundIndex < colorCount ? table[backgroundIndex] : FWColor();

    const int32_t width = canvas.Width();
    const int32_t height = canvas.Height();
    if (width == 0 || height == 0 || width != bounds.Width() || height != bounds.Height())
        return;
    const int64_t count = static_cast<int64_t>(width) * height;
    auto at = [&](int64_t n) { return canvas.At(static_cast<int32_t>(n % width),
                                                static_cast<int32_t>(n / width)); };
    const FWColor background = fBackground;
    switch (depth) {
    case 8:
        DiskImageReadRunLength(stream, count, 1, [&](int64_t n, const uint8_t* v) {
            if (v[0] < table.size())
                *at(n) = table[v[0]];
        });
        break;
    case 24:
        DiskImageReadRunLength(stream, count, 3, [&](int64_t n, const uint8_t* v) {
            *at(n) = FWColor(255, v[0], v[1], v[2]);
        });
        break;
    case 32: {
        const bool flatten = fFlatten;
        DiskImageReadRunLength(stream, count, 4, [&](int64_t n, const uint8_t* v) {
            FWColor color(v[0], v[1], v[2], v[3]);
            if (flatten) {
                if (color.alpha == 0) {
                    color = background;
                } else {
                    color.red = Flatten(color.red, color.alpha, background.red);
                    color.green = Flatten(color.green, color.alpha, background.green);
                    color.blue = Flatten(color.blue, color.alpha, background.blue);
                }
                color.alpha = 0;
            }
            *at(n) = color;
        });
        break;
    }
    default:
        break;  // a depth the format does not have: no pixels
    }
}
