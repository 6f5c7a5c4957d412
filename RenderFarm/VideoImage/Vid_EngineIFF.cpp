/*
 * Reads one ILBM picture and delivers its rows as 32-bit or float pixels. The constructor walks
 * the chunks once, keeping the header values, the colour map and the body's extent; pixel data
 * stays in the file until rows are asked for. SelectFrame must come before the reading calls, as
 * it sets the body position and the wanted width. ReadRows then works through DecodeRow,
 * ReadPlaneRow and NextByte, which share one forward-moving position and run state. The writing
 * calls answer -1, and the inventory methods at the end recognise such files and create the
 * engine.
 */
#include "Vid_EngineIFF.h"
#include "Vid_Engine_InventoryIFF.h"

#include "Vid_ExceptionX.h"
#include "Vid_FloatPixels.h"

#include "FS_Exception.h"
#include "FWRect.h"
#include "FWString.h"
#include "Strm_FileStream.h"

#include <algorithm>
#include <cstring>

using Quarrix::Strm_FileStream;

namespace {

constexpr uint32_t kForm = Vid_FourCC("FORM");
constexpr uint32_t kILBM = Vid_FourCC("ILBM");
constexpr uint32_t kBMHD = Vid_FourCC("BMHD");
constexpr uint32_t kBODY = Vid_FourCC("BODY");
constexpr uint32_t kCMAP = Vid_FourCC("CMAP");
constexpr uint32_t kBlockSize = 64 * 1024;
constexpr int32_t kMaxPlanes = 32;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

uint32_t Big32(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

uint16_t Big16(const uint8_t* b)
{
    return uint16_t((b[0] << 8) | b[1]);
}

} // namespace

Vid_EngineIFF::Vid_EngineIFF(const Quarrix::FS_Locator& file, int32_t mode)
    : fBodyStart(0), fBodyEnd(0), fHasHeader(false), fHasBody(false), fWidth(0), fHeight(0),
      fPlanes(0), fMasking(0), fCompression(0), fCurrentRow(0), fWidthWanted(0),
      fBlockStart(0), fBlockLength(0), fPosition(0), fPending(0), fRepeating(false),
      fRepeated(0)
{
    if (mode != kRead)
        throw Vid_ParsingX();
    fStream = std::make_unique<Strm_FileStream>(file, 0, true);
    const uint32_t size = fStream->GetSize();
    uint8_t head[12];
    fStream->Read(head, sizeof head);
    if (Big32(head) != kForm || Big32(head + 8) != kILBM)
        throw Vid_ParsingX();
    // The FORM length leaves out its own 8-byte head. The 64-bit sums keep a huge length from
    // wrapping round to a small position.
    const uint64_t formEnd = 8 + uint64_t(Big32(head + 4));
    uint64_t position = 12;
    // Chunks may come in any order, and a repeated one replaces the earlier.
    while (position < size && position + 8 < formEnd) {
        fStream->SetPosition(uint32_t(position));
        uint8_t chunk[8];
        fStream->Read(chunk, sizeof chunk);
        const uint32_t id = Big32(chunk);
        const uint32_t length = Big32(chunk + 4);
        const uint64_t start = position + 8;
        const uint64_t room = size > start ? size - start : 0;
        if (id == kBMHD) {
            if (length < 20)
                throw Vid_ParsingX();
            uint8_t b[20];
            fStream->Read(b, sizeof b);
            fWidth = Big16(b);
            fHeight = Big16(b + 2);
            fPlanes = b[8];
            fMasking = b[9];
            fCompression = b[10];
            fHasHeader = true;
        } else if (id == kBODY) {
            // Only the extent is kept, cut to the file size; NextByte stops at it.
            fBodyStart = uint32_t(start);
            fBodyEnd = uint32_t(std::min<uint64_t>(start + length, size));
            fHasBody = true;
        } else if (id == kCMAP) {
            // Indices are taken & 255: entries beyond 256 are never looked up.
            const uint32_t entries = uint32_t(std::min<uint64_t>(std::min<uint64_t>(length, room) / 3, 256));
            std::vector<uint8_t> b(size_t(entries) * 3);
            if (!b.empty())
                fStream->Read(b.data(), uint32_t(b.size()));
            fColorMap.assign(entries, kOpaqueBlack);
            for (uint32_t i = 0; i < entries; ++i)
                fColorMap[i] = kOpaqueBlack | (uint32_t(b[3 * i]) << 16) |
                               (uint32_t(b[3 * i + 1]) << 8) | b[3 * i + 2];
        }
        // Chunks are padded to an even length: one at 12 with 5 bytes has its data at 20 and its
        // successor at 26.
        position = start + length + (length & 1);
    }
    // The picture's edges are 16-bit signed.
    if (!fHasHeader || !fHasBody || fPlanes == 0 || fPlanes > kMaxPlanes || fWidth > 32767 ||
        fHeight > 32767)
        throw Vid_ParsingX();
    // The alpha planes follow the colour planes of a 24-bit row; 32 planes in all at most.
    if (fPlanes == 24 && fMasking > 8)
        throw Vid_ParsingX();
    const int32_t masking = fPlanes == 24 ? fMasking : 0;
    // Widens an alpha value to 0-255: with 4 planes top is 15, and 10 becomes 10 * 255 / 15 = 170.
    // Without alpha planes each entry is 255, so the zero alpha bits gathered by DecodeRow come
    // out opaque.
    for (int32_t a = 0; a < 256; ++a) {
        if (masking == 8)
            fAlphaScale[a] = uint8_t(a);
        else if (masking == 0)
            fAlphaScale[a] = 255;
        else {
            const int32_t top = (1 << masking) - 1;
            fAlphaScale[a] = uint8_t(a <= top ? a * 255 / top : 255);
        }
    }
    fRow.assign(fWidth, 0);
    // A plane's row is padded to a 16-bit word, so 17 pixels take 4 bytes; rounding to bytes would
    // misplace the planes that follow.
    fPlaneRow.assign(size_t((fWidth + 15) / 16) * 2, 0);
}

Vid_EngineIFF::~Vid_EngineIFF() = default;

// An exception on the way, as from a file under 12 bytes, counts as no.
bool Vid_EngineIFF::IsILBM(const Quarrix::FS_Locator& file)
{
    try {
        Strm_FileStream stream(file, 0, false);
        uint8_t head[12];
        stream.Read(head, sizeof head);
        return Big32(head) == kForm && Big32(head + 8) == kILBM;
    } catch (...) {
        return false;
    }
}

float Vid_EngineIFF::GetFrameDuration() { return 1.0f; }
int32_t Vid_EngineIFF::GetDepth() { return fPlanes; }
int32_t Vid_EngineIFF::GetAlphaDepth() { return fPlanes == 24 ? fMasking : 0; }
int32_t Vid_EngineIFF::GetFrameCount() { return 1; }

void Vid_EngineIFF::GetBounds(FWRect& bounds)
{
    bounds = FWRect(0, 0, int16_t(std::min<int32_t>(fWidth, 32767)),
                    int16_t(std::min<int32_t>(fHeight, 32767)));
}

int32_t Vid_EngineIFF::IsDepthImage() { return 0; }
uint32_t Vid_EngineIFF::GetFormatCode() { return Vid_FourCC("IFF "); }
int32_t Vid_EngineIFF::GetFormatVersion() { return 1000; }
void Vid_EngineIFF::GetFormatName(FWString& name) { name.Set("Interchange File Format"); }
void Vid_EngineIFF::SetBackgroundColor(const float*) {}
void Vid_EngineIFF::SetBackgroundPixel(const uint8_t*) {}

void Vid_EngineIFF::GetBackgroundColor(float color[4])
{
    std::fill(color, color + 4, 0.0f);
}

void Vid_EngineIFF::GetBackgroundPixel(uint8_t pixel[4])
{
    std::fill(pixel, pixel + 4, uint8_t(0));
}

// Rewinds to the body whichever frame is asked for. The run state must be cleared with the
// position, or the rest of an interrupted run would spill into the first row.
void Vid_EngineIFF::SelectFrame(int32_t, int32_t width)
{
    fCurrentRow = 0;
    fWidthWanted = width;
    fPosition = fBodyStart;
    fBlockLength = 0;
    fPending = 0;
    fRepeating = false;
}

// Serves the body through a block of up to 64 KiB, refilled when the position leaves it. At the
// body's end it throws instead of reading on into the next chunk.
uint8_t Vid_EngineIFF::NextByte()
{
    if (fPosition >= fBodyEnd)
        throw Vid_ParsingX();
    if (fPosition < fBlockStart || fPosition >= fBlockStart + fBlockLength) {
        fBlockStart = fPosition;
        fBlockLength = std::min(kBlockSize, fBodyEnd - fPosition);
        fBlock.resize(fBlockLength);
        fStream->SetPosition(fBlockStart);
        fStream->Read(fBlock.data(), fBlockLength);
    }
    return fBlock[fPosition++ - fBlockStart];
}

// Any nonzero compression is taken as ByteRun1. The run state lives in members, so a run crossing
// a plane or row boundary goes on in the next call.
void Vid_EngineIFF::ReadPlaneRow(uint8_t* row, int32_t bytes)
{
    for (int32_t i = 0; i < bytes;) {
        if (fCompression == 0) {
            row[i++] = NextByte();
            continue;
        }
        if (fPending == 0) {
            const int8_t header = int8_t(NextByte());
            // -128 stands for no data: i is unchanged and the loop takes another header.
            if (header == -128)
                continue;
            // Header 2 announces 3 literal bytes; header -3 announces 4 copies of the byte after
            // it.
            if (header >= 0) {
                fPending = header + 1;
                fRepeating = false;
            } else {
                fPending = 1 - header;
                fRepeating = true;
                fRepeated = NextByte();
            }
        }
        row[i++] = fRepeating ? fRepeated : NextByte();
        --fPending;
    }
}

// Gathers one bit per pixel from each plane into fRow, then turns the bits into colours. It
// consumes just one row's planes, so rows can only be decoded in order.
void Vid_EngineIFF::DecodeRow()
{
    const int32_t bytes = int32_t(fPlaneRow.size());
    std::fill(fRow.begin(), fRow.end(), 0u);
    const bool full = fPlanes == 24;
    const int32_t planes = full ? 24 + fMasking : fPlanes;
    for (int32_t j = 0; j < planes; ++j) {
        ReadPlaneRow(fPlaneRow.data(), bytes);
        // Colour planes come red, green, blue, each from its lowest bit, while the pixel has blue
        // lowest: plane 0 goes to bit 16, plane 8 to bit 8, plane 16 to bit 0. Alpha and index
        // planes use their number as the bit.
        int32_t bit;
        if (!full || j >= 24)
            bit = j;
        else if (j < 8)
            bit = 16 + j;
        else if (j < 16)
            bit = j;
        else
            bit = j - 16;
        for (int32_t x = 0; x < fWidth; ++x) {
            // The leftmost pixel is the top bit of its byte: x = 10 tests 0x20 in byte 1.
            if (fPlaneRow[size_t(x >> 3)] & (0x80 >> (x & 7)))
                fRow[size_t(x)] |= 1u << bit;
        }
    }
    // Read only to move past it; otherwise the next row would start on mask bytes.
    if (!full && fMasking == 1)
        ReadPlaneRow(fPlaneRow.data(), bytes);
    for (uint32_t& pixel : fRow) {
        if (full) {
            if (fMasking != 8)
                pixel = (pixel & 0x00FFFFFFu) | (uint32_t(fAlphaScale[(pixel >> 24) & 0xFF]) << 24);
        } else {
            const uint32_t index = pixel & 255;
            pixel = index < fColorMap.size() ? fColorMap[index] : kOpaqueBlack;
        }
    }
}

// Rows are decoded at full width whatever the caller wants, because the planes lie one after
// another in the body. The wanted width only limits what is copied; pixels beyond it are left as
// they were.
int32_t Vid_EngineIFF::ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes)
{
    if (fCurrentRow >= fHeight || rows <= 0)
        return 0;
    rows = std::min<int32_t>(rows, fHeight - fCurrentRow);
    const int32_t count = std::min<int32_t>(fWidth, std::max(fWidthWanted, 0));
    const bool keepAlpha = GetAlphaDepth() != 0;
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer);
    for (int32_t r = 0; r < rows; ++r, out += strideBytes) {
        DecodeRow();
        uint32_t* pixels = reinterpret_cast<uint32_t*>(out);
        for (int32_t x = 0; x < count; ++x)
            pixels[x] = keepAlpha ? fRow[size_t(x)] : (fRow[size_t(x)] | 0xFF000000u);
        ++fCurrentRow;
    }
    return rows;
}

// The 32-bit pixels are first placed in the float buffer itself and expanded there, so the caller
// must provide 16 bytes per pixel.
int32_t Vid_EngineIFF::ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes)
{
    const int32_t read = ReadRows(reinterpret_cast<uint32_t*>(buffer), rows, strideBytes);
    Vid_ExpandToFloats(buffer, read, strideBytes, std::min<int32_t>(fWidth, std::max(fWidthWanted, 0)));
    return read;
}

void Vid_EngineIFF::EndFrame() {}
void Vid_EngineIFF::SetColorTableFloat(int32_t, const float*) {}
void Vid_EngineIFF::SetColorTable(int32_t, const uint32_t*) {}
void Vid_EngineIFF::SetColorTableBytes(int32_t, const uint8_t*) {}
int32_t Vid_EngineIFF::BeginWrite(int32_t, int32_t, int32_t, float) { return kRead - 1; }
int32_t Vid_EngineIFF::WriteRows(const void*, int32_t, int32_t) { return kRead - 1; }
int32_t Vid_EngineIFF::EndWrite() { return kRead - 1; }
void Vid_EngineIFF::EnableRawDepth() {}
void Vid_EngineIFF::DisableRawDepth() {}

uint32_t Vid_Engine_InventoryIFF::GetOutputType()
{
    return Vid_FourCC("IFF ");
}

Vid_Compressor* Vid_Engine_InventoryIFF::GetCompressor()
{
    return nullptr;
}

bool Vid_Engine_InventoryIFF::AcceptsType(uint32_t fileType)
{
    return fileType == Vid_FourCC("IFF ") || fileType == Vid_FourCC("ILBM") ||
           fileType == Vid_FourCC("TEXT");
}

bool Vid_Engine_InventoryIFF::CanRead(const Quarrix::FS_Locator& file)
{
    return Vid_EngineIFF::IsILBM(file);
}

// Nothing here keeps the pointer, so the caller owns it. Write mode or a malformed file ends in
// the constructor's Vid_ParsingX.
Vid_Engine* Vid_Engine_InventoryIFF::CreateEngine(const Quarrix::FS_Locator& file, int32_t mode)
{
    return new Vid_EngineIFF(file, mode);
}
