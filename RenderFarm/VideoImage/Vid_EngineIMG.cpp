/*
 * Reads and writes picture files made of a file header and a series of frames, each a header, a
 * colour block and encoded data. A reader checks the file header and first frame on opening;
 * SelectFrame then finds a frame and builds the decoder that ReadRows and ReadRowsFloat draw from
 * until EndFrame. A writer goes through BeginWrite, WriteRows and EndWrite for each frame, writing
 * provisional headers first and completing them at the end. Both share the stream, the colour
 * table and fFirst, which is the first frame's header on a reader and the current frame's on a
 * writer.
 */
#include "Vid_EngineIMG.h"

#include "Vid_ExceptionX.h"
#include "Vid_RunLengthEncoder.h"

#include "FWRect.h"
#include "FWString.h"
#include "Strm_FileStream.h"

#include <algorithm>
#include <cstring>

using Quarrix::Strm_FileStream;

namespace {

// GetFormatName indexes this by frame type, so the order must follow the type codes up to
// kFWImageDynamic.
const char* const kFormatNames[] = {
    "Halvorn Image Full Color File Format",
    "Halvorn Image Indexed Color File Format",
    "Halvorn Z-Depth File Format",
    "Halvorn Image Dynamic File Format",
};

constexpr int32_t kLargestSide = 32767;

// A float colour component as a byte, truncated; what no byte holds is cut to 0 or 255.
uint8_t ByteOf(float component)
{
    const float scaled = component * 255.0f;
    // Negated so that NaN, which fails the comparison, gives 0 too. An input of 0.5 scales to
    // 127.5 and is cut to 127.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

// A frame's data from the file, read where the last read ended whatever else moved the
// stream meanwhile.
class FrameBytes : public FWImageByteSource {
public:
    FrameBytes(Strm_FileStream& stream, uint32_t start) : fStream(stream), fNext(start) {}
    void Read(uint8_t* bytes, uint32_t count) override
    {
        fStream.SetPosition(fNext);
        fStream.Read(bytes, count);
        fNext += count;
    }

private:
    Strm_FileStream& fStream;
    uint32_t fNext;
};

} // namespace

// Any mode but kWrite opens for reading, where a malformed file throws. A writer's file header
// waits for the first BeginWrite.
Vid_EngineIMG::Vid_EngineIMG(const Quarrix::FS_Locator& file, int32_t mode)
    : fMode(mode == kWrite ? kWrite : kRead),
      fLocator(file),
      fColors{},
      fAlpha(255),
      fRed(0),
      fGreen(0),
      fBlue(0),
      fDuration(0.0f),
      fWidthWanted(0),
      fWriting(false),
      fFrameWritten(false),
      fHeaderPosition(0),
      fRowsWritten(0),
      fRequest24(false)
{
    if (fMode == kWrite) {
        fStream = std::make_unique<Strm_FileStream>(file, 1, true);
        fFile.version = 5;
        fFile.frameCount = 0;
        fDuration = 1.0f / 30.0f;
        fEncoder = std::make_unique<Vid_RunLengthEncoder>(*fStream);
    } else {
        fStream = std::make_unique<Strm_FileStream>(file, 0, true);
        OpenForReading();
    }
}

Vid_EngineIMG::~Vid_EngineIMG() = default;

// ---- reading

FWImageFrameHeader Vid_EngineIMG::ReadFrameHeader()
{
    // Leaves the stream at the colour block. IsSound is given the bytes left behind the header,
    // and a refusal throws before the header's sizes are used to allocate or seek.
    uint8_t bytes[kFWImageFrameHeaderSize];
    fStream->Read(bytes, sizeof bytes);
    FWImageFrameHeader header;
    header.Decode(bytes);
    const uint32_t size = fStream->GetSize();
    const uint32_t position = fStream->GetPosition();
    if (!header.IsSound(position <= size ? size - position : 0))
        throw Vid_ParsingX();
    return header;
}

// Must directly follow ReadFrameHeader, as the block starts where the header ends. A Z-depth frame
// has its range there instead of colours, so fColors keeps its earlier entries.
void Vid_EngineIMG::ReadColorBlock(const FWImageFrameHeader& header)
{
    std::vector<uint8_t> block(header.ColorBlockSize());
    if (!block.empty())
        fStream->Read(block.data(), static_cast<uint32_t>(block.size()));
    if (header.IsDepthFrame())
        fRange.Decode(block.data());
    else
        FWImageDecodeColors(block.data(), header.colorCount, fColors);
}

// Expects fColors to hold this frame's table already. Z-depth frames and an index outside the
// table give opaque black.
void Vid_EngineIMG::SetBackgroundFromTable(const FWImageFrameHeader& header)
{
    fAlpha = 255;
    fRed = fGreen = fBlue = 0;
    if (!header.IsDepthFrame() && header.backgroundIndex >= 0 &&
        header.backgroundIndex < kFWImageMaxColors) {
        const uint32_t entry = fColors[header.backgroundIndex];
        fRed = static_cast<uint8_t>(entry >> 16);
        fGreen = static_cast<uint8_t>(entry >> 8);
        fBlue = static_cast<uint8_t>(entry);
    }
}

void Vid_EngineIMG::OpenForReading()
{
    uint8_t bytes[kFWImageFileHeaderSize];
    fStream->Read(bytes, sizeof bytes);
    fFile.Decode(bytes);
    // Every frame takes a header at least: a count the file cannot hold is no file of ours,
    // and must not size the offset table.
    const uint32_t size = fStream->GetSize();
    // With room for 3 frame headers, a count of 4 is refused. The size test keeps the subtraction
    // from wrapping.
    const uint32_t room = size > kFWImageFileHeaderSize ? size - kFWImageFileHeaderSize : 0;
    if (fFile.frameCount < 0 ||
        static_cast<uint32_t>(fFile.frameCount) > room / kFWImageFrameHeaderSize)
        throw Vid_ParsingX();

    fFirst = ReadFrameHeader();
    ReadColorBlock(fFirst);
    const uint32_t dataStart = fStream->GetPosition();
    if (fFile.frameCount > 1) {
        fStream->SetPosition(dataStart + static_cast<uint32_t>(fFirst.dataSize));
        const FWImageFrameHeader second = ReadFrameHeader();
        // The first two time stamps set the duration for the whole file: 0.0 and 0.04 make 0.04. A
        // file with one frame keeps 0.
        fDuration = second.time - fFirst.time;
        fStream->SetPosition(dataStart);
    }
    fOffsets.reserve(static_cast<size_t>(fFile.frameCount));
    fOffsets.push_back(kFWImageFileHeaderSize);
    SetBackgroundFromTable(fFirst);
}

// Walks from the last known frame start and remembers each start it passes: asking for frame 5
// first reads 4 headers, and frame 3 afterwards reads none. Numbers below 1 mean the first frame;
// those beyond the count throw. The stream position is put back after the walk.
uint32_t Vid_EngineIMG::FrameOffset(int32_t frameNumber)
{
    if (frameNumber < 1)
        frameNumber = 1;
    if (frameNumber > std::max<int32_t>(fFile.frameCount, 1))
        throw Vid_ExceptionX();
    if (fFile.frameCount <= 1)
        return kFWImageFileHeaderSize;
    const uint32_t saved = fStream->GetPosition();
    while (fOffsets.size() < static_cast<size_t>(frameNumber)) {
        fStream->SetPosition(fOffsets.back());
        const FWImageFrameHeader header = ReadFrameHeader();
        // The header was checked against the bytes behind it, so the next start lies in the
        // file.
        fOffsets.push_back(fOffsets.back() + kFWImageFrameHeaderSize + header.ColorBlockSize() +
                           static_cast<uint32_t>(header.dataSize));
    }
    fStream->SetPosition(saved);
    return fOffsets[static_cast<size_t>(frameNumber) - 1];
}

// EndFrame goes first, so a failure on the way leaves no decoder, and later reads give 0 rows
// rather than more of the old frame. A background set by the caller is replaced by the frame's
// own.
void Vid_EngineIMG::SelectFrame(int32_t frameNumber, int32_t width)
{
    if (fMode != kRead)
        return;
    EndFrame();
    fStream->SetPosition(FrameOffset(frameNumber));
    fCurrent = ReadFrameHeader();
    ReadColorBlock(fCurrent);
    fWidthWanted = width;
    SetBackgroundFromTable(fCurrent);

    const uint32_t dataStart = fStream->GetPosition();
    try {
        // A zero flag has the limits measured in a separate pass before decoding. That pass has
        // its own FrameBytes, so the decoder's source still begins at dataStart. If MeasureDepths
        // answers false, the stored range stays.
        if (fCurrent.type == kFWImageZDepth && fRange.flag == 0.0f) {
            float nearest = 0.0f;
            float farthest = 0.0f;
            FrameBytes measured(*fStream, dataStart);
            if (FWImageFrameDecoder::MeasureDepths(fCurrent, measured, nearest, farthest))
                fRange.SetLimits(nearest, farthest);
        }
        fFrameBytes = std::make_unique<FrameBytes>(*fStream, dataStart);
        fDecoder = std::make_unique<FWImageFrameDecoder>(fCurrent, *fFrameBytes);
    } catch (const FWImageDataException&) {
        EndFrame();
        throw Vid_ParsingX();
    }
}

// Gate for both read methods: 0 without a selected frame, which a writer never has, or with a
// negative stride, which would turn huge as size_t. With height 100 and 96 rows decoded, a request
// for 16 gives 4.
int32_t Vid_EngineIMG::RowsToDeliver(int32_t rows, int32_t strideBytes) const
{
    if (!fDecoder || rows <= 0 || strideBytes < 0)
        return 0;
    return std::min(rows, fDecoder->Height() - fDecoder->RowsDecoded());
}

// Decodes each row into fRowPixels and copies no more than the stride, so a short stride crops the
// row: width 640 with stride 1280 copies 320 pixels. Bad data midway throws, with the rows before
// it already in the buffer.
int32_t Vid_EngineIMG::ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes)
{
    rows = RowsToDeliver(rows, strideBytes);
    const int32_t width = rows > 0 ? fDecoder->Width() : 0;
    fRowPixels.resize(static_cast<size_t>(width));
    // With no rows to give, width is 0 and so is copy, even for a negative stride.
    const size_t copy = std::min<size_t>(static_cast<size_t>(strideBytes), size_t(width) * 4);
    uint8_t* row = reinterpret_cast<uint8_t*>(buffer);
    try {
        for (int32_t r = 0; r < rows; ++r, row += strideBytes) {
            fDecoder->NextRow();
            fDecoder->RowPixels(fRowPixels.data(), fColors, fRange, Vid_IsRawDepth());
            std::memcpy(row, fRowPixels.data(), copy);
        }
    } catch (const FWImageDataException&) {
        throw Vid_ParsingX();
    }
    return rows;
}

// Same path at 16 bytes per pixel, without regard to the raw depth mode. The decoder is shared
// with ReadRows, so mixed calls go on from each other's last row.
int32_t Vid_EngineIMG::ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes)
{
    rows = RowsToDeliver(rows, strideBytes);
    const int32_t width = rows > 0 ? fDecoder->Width() : 0;
    fRowFloats.resize(static_cast<size_t>(width) * 4);
    const size_t copy = std::min<size_t>(static_cast<size_t>(strideBytes), size_t(width) * 16);
    uint8_t* row = reinterpret_cast<uint8_t*>(buffer);
    try {
        for (int32_t r = 0; r < rows; ++r, row += strideBytes) {
            fDecoder->NextRow();
            fDecoder->RowFloats(fRowFloats.data(), fColors, fRange);
            std::memcpy(row, fRowFloats.data(), copy);
        }
    } catch (const FWImageDataException&) {
        throw Vid_ParsingX();
    }
    return rows;
}

// The decoder goes before the source it was built on. Swapping with empty vectors gives up their
// memory, which clear() would keep. A second call finds nothing to do.
void Vid_EngineIMG::EndFrame()
{
    fDecoder.reset();
    fFrameBytes.reset();
    std::vector<uint32_t>().swap(fRowPixels);
    std::vector<float>().swap(fRowFloats);
}

// ---- what the file says

float Vid_EngineIMG::GetFrameDuration()
{
    return fMode == kRead ? fDuration : 0.0f;
}

// Taken from the first frame whichever is selected: 24 colour bits and 8 alpha bits give 32.
int32_t Vid_EngineIMG::GetDepth()
{
    return fMode == kRead ? fFirst.depth + fFirst.alphaBits : 0;
}

int32_t Vid_EngineIMG::GetAlphaDepth()
{
    return fMode == kRead ? fFirst.alphaBits : 0;
}

int32_t Vid_EngineIMG::GetFrameCount()
{
    return fFile.frameCount;
}

void Vid_EngineIMG::GetBounds(FWRect& bounds)
{
    if (fMode == kRead)
        bounds = fFirst.bounds;
}

int32_t Vid_EngineIMG::IsDepthImage()
{
    return fFirst.IsDepthFrame() ? 1 : 0;
}

uint32_t Vid_EngineIMG::GetFormatCode()
{
    return Vid_FourCC("IMAG");
}

int32_t Vid_EngineIMG::GetFormatVersion()
{
    return 1000;
}

void Vid_EngineIMG::GetFormatName(FWString& name)
{
    // A type beyond the table leaves the name as it was.
    if (fFirst.type <= kFWImageDynamic)
        name.Set(kFormatNames[fFirst.type]);
}

// ---- background and colour tables

void Vid_EngineIMG::SetBackgroundColor(const float color[4])
{
    // Float colours come blue first, so red is color[2]. On a writer the colour is used at the
    // next BeginWrite.
    fRed = ByteOf(color[2]);
    fGreen = ByteOf(color[1]);
    fBlue = ByteOf(color[0]);
    fAlpha = ByteOf(color[3]);
}

void Vid_EngineIMG::SetBackgroundPixel(const uint8_t pixel[4])
{
    fRed = pixel[2];
    fGreen = pixel[1];
    fBlue = pixel[0];
    fAlpha = pixel[3];
}

void Vid_EngineIMG::GetBackgroundColor(float color[4])
{
    color[0] = fBlue / 255.0f;
    color[1] = fGreen / 255.0f;
    color[2] = fRed / 255.0f;
    color[3] = 0.0f;
}

void Vid_EngineIMG::GetBackgroundPixel(uint8_t pixel[4])
{
    pixel[0] = fBlue;
    pixel[1] = fGreen;
    pixel[2] = fRed;
    pixel[3] = 0;
}

void Vid_EngineIMG::SetTableEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    fColors[index] = 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}

// Counts are cut to the table's size, and entries past count keep their old colours. BeginWrite
// puts the background in entry 255 of an 8-bit frame, replacing the caller's colour there.
void Vid_EngineIMG::SetColorTableFloat(int32_t count, const float* colors)
{
    count = std::min(std::max(count, 0), int32_t(kFWImageMaxColors));
    for (int32_t i = 0; i < count; ++i) {
        const float* c = colors + 4 * i;
        fColors[i] = (uint32_t(ByteOf(c[3])) << 24) | (uint32_t(ByteOf(c[2])) << 16) |
                     (uint32_t(ByteOf(c[1])) << 8) | ByteOf(c[0]);
    }
    if (fMode == kWrite)
        fFirst.colorCount = static_cast<int16_t>(count);
}

void Vid_EngineIMG::SetColorTable(int32_t count, const uint32_t* colors)
{
    count = std::min(std::max(count, 0), int32_t(kFWImageMaxColors));
    std::copy(colors, colors + count, fColors);
    if (fMode == kWrite)
        fFirst.colorCount = static_cast<int16_t>(count);
}

void Vid_EngineIMG::SetColorTableBytes(int32_t count, const uint8_t* colors)
{
    count = std::min(std::max(count, 0), int32_t(kFWImageMaxColors));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = colors + 4 * i;
        fColors[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    if (fMode == kWrite)
        fFirst.colorCount = static_cast<int16_t>(count);
}

// ---- writing

void Vid_EngineIMG::WriteFrameHeader()
{
    // Runs twice per frame, from BeginWrite with a data size of 0 and from EndWrite with the final
    // one. The length is fixed, so the second write covers the first exactly.
    uint8_t bytes[kFWImageFrameHeaderSize];
    fFirst.Encode(bytes);
    // A Z-depth frame's depth byte tells its 32-bit units.
    if (fFirst.type == kFWImageZDepth)
        bytes[12] = 32;
    fStream->Write(bytes, sizeof bytes);
}

// Starts a frame at the stream's position, which EndWrite leaves at the end of the frame before. A
// frame still open, a side outside 1 to 32767 or another depth throws before anything is written.
int32_t Vid_EngineIMG::BeginWrite(int32_t width, int32_t height, int32_t depth, float time)
{
    if (fMode != kWrite)
        return fMode - 1;
    if (fWriting || width < 1 || width > kLargestSide || height < 1 || height > kLargestSide ||
        !(depth == 1 || depth == 8 || depth == 24 || depth == 32))
        throw Vid_ExceptionX();
    // Written once here, with a count that leaves this frame out; EndWrite raises the count, so an
    // unfinished frame is not counted.
    if (!fFrameWritten) {
        uint8_t bytes[kFWImageFileHeaderSize];
        fFile.Encode(bytes);
        fStream->SetPosition(0);
        fStream->Write(bytes, sizeof bytes);
    }
    fHeaderPosition = fStream->GetPosition();
    fFrameWritten = true;
    fWriting = true;
    fRowsWritten = 0;

    FWImageFrameHeader& h = fFirst;
    h.time = time;
    h.bounds.Set(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
    // Starts with no rows; WriteRows raises data.bottom for each one taken, so padding can be told
    // from delivered rows.
    h.data.Set(0, 0, static_cast<int16_t>(width), 0);
    h.compression = 1;
    h.dataSize = 0;
    std::vector<uint8_t> block;
    auto put = [&](uint32_t entry) {
        block.push_back(static_cast<uint8_t>(entry >> 16));
        block.push_back(static_cast<uint8_t>(entry >> 8));
        block.push_back(static_cast<uint8_t>(entry));
    };
    const uint32_t background =
        0xFF000000u | (uint32_t(fRed) << 16) | (uint32_t(fGreen) << 8) | fBlue;
    int32_t unitSize = 4;
    // A 1-bit frame has a fixed table, black for 0 and the background for 1, and is encoded in
    // whole bytes.
    if (depth == 1) {
        h.depth = 1;
        h.type = kFWImageIndexedColor;
        h.colorCount = 2;
        h.backgroundIndex = 1;
        h.alphaBits = 0;
        fColors[0] = 0xFF000000u;
        fColors[1] = background;
        unitSize = 1;
    } else if (depth == 8) {
        h.depth = 8;
        h.type = kFWImageIndexedColor;
        h.colorCount = kFWImageMaxColors;
        h.backgroundIndex = 255;
        h.alphaBits = 0;
        fColors[255] = background;
        unitSize = 1;
    } else {
        // Depths 24 and 32 are both stored as four-byte units; fRequest24 remembers that the
        // caller's top byte carries no alpha. The raw depth mode is asked only here, so switching
        // it later does not change the type of a frame already begun.
        h.depth = 24;
        h.backgroundIndex = 0;
        fColors[0] = background;
        fRequest24 = depth == 24;
        if (Vid_IsRawDepth()) {
            h.type = kFWImageZDepth;
            h.colorCount = kFWImageDepthColorCount;
            h.alphaBits = 0;
        } else {
            h.type = kFWImageFullColor;
            h.colorCount = 1;
            h.alphaBits = 8;
        }
    }
    // The Z-depth block is four entries of three bytes, 12 in all, whatever colorCount says.
    if (h.type == kFWImageZDepth) {
        for (int32_t i = 0; i < 4; ++i)
            put(fColors[0]);
    } else {
        for (int32_t i = 0; i < h.colorCount; ++i)
            put(fColors[i]);
    }
    WriteFrameHeader();
    fStream->Write(block.data(), static_cast<uint32_t>(block.size()));
    fEncoder->Reset(unitSize, 1);
    return 0;
}

// Rows beyond the frame's height are dropped: with 98 of 100 written, 5 more store only 2.
int32_t Vid_EngineIMG::WriteRows(const void* data, int32_t rows, int32_t strideBytes)
{
    if (fMode != kWrite)
        return fMode - 1;
    if (!fWriting || rows <= 0)
        return 0;
    const int32_t height = fFirst.bounds.Height();
    const int32_t width = fFirst.bounds.Width();
    rows = std::min(rows, height - fRowsWritten);
    const uint8_t* row = static_cast<const uint8_t*>(data);
    for (int32_t r = 0; r < rows; ++r, row += strideBytes) {
        if (fFirst.type == kFWImageIndexedColor) {
            // Packed bits take whole bytes: 10 pixels need (10 + 7) / 8 = 2.
            const int32_t bytes = fFirst.depth == 1 ? (width + 7) / 8 : width;
            for (int32_t i = 0; i < bytes; ++i)
                fEncoder->Add(row + i);
        } else {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, 4);
                // A 24-bit caller's 0x00102030 becomes 0xFF102030 and goes out as FF 10 20 30.
                // Z-depth units stay untouched, since their top byte is part of the float.
                if (fRequest24 && fFirst.type == kFWImageFullColor)
                    pixel |= 0xFF000000u;
                const uint8_t unit[4] = {static_cast<uint8_t>(pixel >> 24),
                                         static_cast<uint8_t>(pixel >> 16),
                                         static_cast<uint8_t>(pixel >> 8),
                                         static_cast<uint8_t>(pixel)};
                fEncoder->Add(unit);
            }
        }
        ++fRowsWritten;
        ++fFirst.data.bottom;
    }
    return 0;
}

int32_t Vid_EngineIMG::EndWrite()
{
    if (fMode != kWrite)
        return fMode - 1;
    if (!fWriting)
        return 0;
    const int32_t height = fFirst.bounds.Height();
    const int32_t width = fFirst.bounds.Width();
    // Short frames are padded to their height; the data rectangle keeps the rows written.
    if (fFirst.type == kFWImageIndexedColor) {
        const int32_t bytes = fFirst.depth == 1 ? (width + 7) / 8 : width;
        const uint8_t zero = 0;
        for (int32_t r = fRowsWritten; r < height; ++r)
            for (int32_t i = 0; i < bytes; ++i)
                fEncoder->Add(&zero);
    } else {
        const uint8_t black[4] = {0xFF, 0, 0, 0};
        for (int32_t r = fRowsWritten; r < height; ++r)
            for (int32_t x = 0; x < width; ++x)
                fEncoder->Add(black);
    }
    fEncoder->Finish();
    fWriting = false;
    // Taken after Finish, so that whatever the encoder writes there lies before the end.
    const uint32_t end = fStream->GetPosition();
    ++fFile.frameCount;
    uint8_t bytes[kFWImageFileHeaderSize];
    fFile.Encode(bytes);
    fStream->SetPosition(0);
    fStream->Write(bytes, sizeof bytes);
    // The encoded length is known only now; rewriting the header also stores the data rectangle
    // grown by WriteRows.
    fFirst.dataSize = static_cast<int32_t>(fEncoder->GetByteCount());
    fStream->SetPosition(fHeaderPosition);
    WriteFrameHeader();
    // Without this the next BeginWrite would start its frame over this one's data.
    fStream->SetPosition(end);
    fStream->Flush();
    return 0;
}

// The flag is module-wide, so other engines of this kind follow it too.
void Vid_EngineIMG::EnableRawDepth()
{
    Vid_SetRawDepth(true);
}

void Vid_EngineIMG::DisableRawDepth()
{
    Vid_SetRawDepth(false);
}
