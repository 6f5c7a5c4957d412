/*
 * Fills a 32-bit bitmap from resource data or from one frame of an image file. Load prepares the
 * depth and mask, then picks the source from the id and type. Resource bytes are wrapped in a
 * memory stream and sent to the decoder for their type; file frames have their header checked
 * first and are then decoded row by row. Both paths write their pixels through a DiskImageCanvas.
 * Load lets exceptions through, while the loading constructor turns the framework's own into
 * DiskImageAllocateFailureX.
 */
#include "DiskImage.h"

#include "DiskImageAllocateFailureX.h"
#include "DiskImageCanvas.h"
#include "DiskImageDecoders.h"
#include "FWException.h"
#include "FWFileStream.h"
#include "FWImageFile.h"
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

// A type that matches no branch leaves the bitmap untouched and raises no error.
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

// The bytes left behind the stream's position.
uint32_t BytesLeft(FWStream& stream)
{
    const int32_t size = stream.GetStreamSize();
    const int32_t position = stream.GetPosition();
    // Without the comparison, a position past the end would wrap: size 100 and position 120 would
    // give over four billion bytes instead of 0.
    return position >= 0 && size > position ? static_cast<uint32_t>(size - position) : 0;
}

// A frame's header, checked against the bytes behind it before anything it counts is read.
FWImageFrameHeader ReadFrameHeader(FWStream& stream)
{
    uint8_t bytes[kFWImageFrameHeaderSize];
    stream.Read(bytes, kFWImageFrameHeaderSize);
    FWImageFrameHeader header;
    header.Decode(bytes);
    // The stream now stands just behind the header, so the bytes left are those the frame's
    // colours and pixels must fit in.
    if (!header.IsSound(BytesLeft(stream)))
        throw FWImageDataException();
    return header;
}

void SkipFileImage(FWStream& stream)
{
    const FWImageFrameHeader header = ReadFrameHeader(stream);
    // A frame is its header, its colour block and its pixel data. The sum is made in 64 bits so
    // that two large sizes cannot overflow.
    DiskImageSkip(stream, static_cast<int64_t>(header.ColorBlockSize()) + header.dataSize);
}

uint8_t Flatten(uint8_t c, uint8_t a, uint8_t background)
{
    // A weighted mean, rounded down: c 200 with alpha 128 over 100 gives (25600 + 12700) / 255 =
    // 150. Alpha 255 returns c and alpha 0 the background.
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
    // Only FWException is turned into the failure below; anything else, such as running out of
    // memory, passes to the caller as it is.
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
    // Nothing is read here, and a resource id other than 0 still takes precedence over the file in
    // Load.
    fFilePath.Set(path);
    fFlatten = true;
}

void DiskImage::SetResID(int32_t id)
{
    fResID = id;
}

bool DiskImage::Load(int32_t index, int32_t offset)
{
    // The canvas accepts pixels only for a 32-bit bitmap, so this must come before any decoding.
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
    // Used for lookup only when validID holds. Otherwise 65664 would be cut to 128 and fetch a
    // different resource.
    const int16_t id = static_cast<int16_t>(fResID);
    FWHandle handle = validID ? FWResGetResource(fResType, id) : nullptr;
    // A picture of this type that is not found by its id falls back to the first one there is.
    if (!handle && fResType == kHVPV)
        handle = FWResGetIndResource(kHVPV, 1);
    if (!handle)
        return false;

    // The stream reads through a raw pointer into the handle's block, which must stay in place
    // until decoding ends.
    FWHLock(handle);
    try {
        FWMemoryStream data(FWStream::kReadOnly, FWStream::kBigEndian, *handle,
                            FWGetHandleSize(handle));
        DiskImageCanvas canvas(*this);
        Decode(canvas, fResType, id, data);
        // The mask is made from the decoded pixels, so it has to follow Decode.
        BuildMask();
    } catch (...) {
        // The same unlock and release as on the normal path, so a decoder's exception leaves no
        // locked handle behind.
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
    uint8_t bytes[kFWImageFileHeaderSize];
    stream.Read(bytes, kFWImageFileHeaderSize);
    FWImageFileHeader file;
    file.Decode(bytes);
    // A position given by the caller wins over the index and counts from the start of the file.
    if (offset > 0) {
        stream.SetPosition(offset);
    } else if (file.frameCount > 0 && index > 0) {
        // Frames differ in size, so the only way to the index-th is through the headers before it:
        // index 2 skips two frames.
        for (int32_t i = 0; i < index; ++i)
            SkipFileImage(stream);
    }
    ReadFileImage(stream);
}

// The frame is read as the image engine reads it (FWImageFile): the rows of its data
// rectangle land where that rectangle lies in the bounds, and the rest of the bitmap stays
// clear. A frame without pixel data (data size 0) gives the bitmap only.
void DiskImage::ReadFileImage(FWStream& stream)
{
    const FWImageFrameHeader header = ReadFrameHeader(stream);
    DiskImageCanvas canvas(*this);
    canvas.Create(header.bounds);
    // Depth frames come as 32-bit pixels, as from the image engine.
    fSourceDepth = header.IsDepthFrame() ? 32 : header.depth + header.alphaBits;

    std::vector<uint8_t> block;
    DiskImageReadBytes(stream, block, header.ColorBlockSize());
    uint32_t table[kFWImageMaxColors] = {};
    FWImageDepthRange range;
    if (header.IsDepthFrame())
        range.Decode(block.data());
    else
        FWImageDecodeColors(block.data(), header.colorCount, table);
    // An index past the table names no colour: the background stays clear.
    fBackground = FWColor();
    if (!header.IsDepthFrame() && header.backgroundIndex >= 0 &&
        header.backgroundIndex < header.colorCount) {
        // The entry's top byte is ignored and the background made opaque: 0x00336699 gives red
        // 0x33, green 0x66 and blue 0x99.
        const uint32_t entry = table[header.backgroundIndex];
        fBackground = FWColor(255, uint8_t(entry >> 16), uint8_t(entry >> 8), uint8_t(entry));
    }
    if (header.dataSize == 0)
        return;
    std::vector<uint8_t> data;
    DiskImageReadBytes(stream, data, header.dataSize);
    const int32_t width = canvas.Width();
    // The canvas has no size when the bounds were empty or too large, and then there is nothing to
    // draw into.
    if (width == 0 || canvas.Height() == 0)
        return;

    // With flag 0 the limits come from a pass over the depths themselves. This has to precede the
    // row loop, which converts every row with the same range; if measuring fails, the range stays
    // as decoded.
    if (header.type == kFWImageZDepth && range.flag == 0.0f) {
        float nearest = 0.0f;
        float farthest = 0.0f;
        if (FWImageFrameDecoder::MeasureDepths(header, data.data(),
                                                static_cast<uint32_t>(data.size()), nearest,
                                                farthest))
            range.SetLimits(nearest, farthest);
    }
    FWImageFrameDecoder decoder(header, data.data(), static_cast<uint32_t>(data.size()));
    std::vector<uint32_t> row(static_cast<size_t>(decoder.Width()));
    // With bounds starting at 10 and data at 14, the rows begin at column 4 of the bitmap.
    const int32_t x0 = header.data.left - header.bounds.left;
    const int32_t y0 = header.data.top - header.bounds.top;
    // Frames without alpha bits, such as 24-bit ones, keep their pixels unblended.
    const bool flatten = fFlatten && fSourceDepth == 32;
    const FWColor background = fBackground;
    while (decoder.NextRow()) {
        decoder.RowPixels(row.data(), table, range, false);
        // RowsDecoded already counts the row just read, so the first row lands on y0.
        const int32_t y = y0 + decoder.RowsDecoded() - 1;
        for (int32_t x = 0; x < decoder.Width(); ++x) {
            const uint32_t pixel = row[static_cast<size_t>(x)];
            FWColor color(uint8_t(pixel >> 24), uint8_t(pixel >> 16), uint8_t(pixel >> 8),
                          uint8_t(pixel));
            if (flatten) {
                if (color.alpha == 0) {
                    color = background;
                } else {
                    color.red = Flatten(color.red, color.alpha, background.red);
                    color.green = Flatten(color.green, color.alpha, background.green);
                    color.blue = Flatten(color.blue, color.alpha, background.blue);
                }
                // Flattened pixels all end with alpha 0, opaque ones included, so their alpha no
                // longer tells anything about transparency.
                color.alpha = 0;
            }
            canvas.Set(x0 + x, y, color);
        }
    }
}
