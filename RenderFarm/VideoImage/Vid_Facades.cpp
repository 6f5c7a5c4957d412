/*
 * Implements the reading and writing facades: each constructor picks one engine through the
 * inventory list and owns it, and the methods hand their work to that engine. Reading a frame is a
 * bracket of calls: SelectFrame sets the frame and width, ReadRows or ReadRowsFloat delivers rows,
 * and EndFrame closes it. Writing a frame goes BeginWrite, WriteRows, EndWrite. The whole-image
 * and plane methods make these calls themselves; callers of the row methods have to keep the
 * order.
 */
#include "Vid_Input.h"
#include "Vid_Output.h"

#include "Vid_Engine.h"
#include "Vid_ExceptionX.h"
#include "Vid_InventoryList.h"

#include "FS_Locator.h"
#include "FWRect.h"
#include "ImageBuffer.h"

#include <vector>

namespace {

// Searches in three passes, from the strongest evidence to the weakest: type and content agree,
// then the last inventory by content, then the others by content alone. The caller owns the engine
// returned.
Vid_Engine* OpenReader(const Quarrix::FS_Locator& file)
{
    const uint32_t type = file.GetFileType();
    if (type == 0 || type == Vid_FourCC("????"))
        throw Vid_ExceptionX();
    const int32_t count = Vid_InventoryCount();
    for (int32_t i = 0; i < count; ++i) {
        // The type test comes first and short-circuits, so the content test, which may open the
        // file, runs only for kinds that take the type.
        if (Vid_InventoryAcceptsType(i, type) && Vid_InventoryCanRead(i, file))
            return Vid_InventoryCreateEngine(i, file, Vid_Engine::kRead);
    }
    if (Vid_LastInventoryCanRead(file))
        return Vid_LastInventoryCreateEngine(file, Vid_Engine::kRead);
    // The bound i + 1 < count leaves out the last inventory, which has just been asked. With three
    // kinds this tries 0 and 1; with an empty list it tries none.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (Vid_InventoryCanRead(i, file))
            return Vid_InventoryCreateEngine(i, file, Vid_Engine::kRead);
    }
    throw Vid_ExceptionX();
}

Vid_Engine* OpenWriter(const Quarrix::FS_Locator& file)
{
    const int32_t count = Vid_InventoryCount();
    for (int32_t i = 0; i < count; ++i) {
        if (Vid_InventoryOutputType(i) == file.GetFileType())
            return Vid_InventoryCreateEngine(i, file, Vid_Engine::kWrite);
    }
    // No kind claims the type, so the last one writes it. The result is null when no inventory is
    // registered, hence the check below.
    Vid_Engine* engine = Vid_LastInventoryCreateEngine(file, Vid_Engine::kWrite);
    if (!engine)
        throw Vid_ExceptionX();
    return engine;
}

} // namespace

Vid_Input::Vid_Input(const Quarrix::FS_Locator& file) : fEngine(OpenReader(file))
{
    if (!fEngine)
        throw Vid_ExceptionX();
}

Vid_Input::~Vid_Input()
{
    // An exception leaving a destructor would end the program, so one from EndFrame is dropped
    // here. The engine itself is deleted after this body, when fEngine is destroyed.
    try {
        fEngine->EndFrame();
    } catch (...) {
    }
}

float Vid_Input::GetFrameDuration() { return fEngine->GetFrameDuration(); }
int32_t Vid_Input::GetDepth() { return fEngine->GetDepth(); }
int32_t Vid_Input::GetAlphaDepth() { return fEngine->GetAlphaDepth(); }
int32_t Vid_Input::GetFrameCount() { return fEngine->GetFrameCount(); }

int32_t Vid_Input::GetWidth()
{
    FWRect bounds;
    fEngine->GetBounds(bounds);
    return bounds.Width();
}

int32_t Vid_Input::GetHeight()
{
    FWRect bounds;
    fEngine->GetBounds(bounds);
    return bounds.Height();
}

void Vid_Input::GetBounds(FWRect& bounds) { fEngine->GetBounds(bounds); }
int32_t Vid_Input::IsDepthImage() { return fEngine->IsDepthImage(); }
uint32_t Vid_Input::GetFormatCode() { return fEngine->GetFormatCode(); }
int32_t Vid_Input::GetFormatVersion() { return fEngine->GetFormatVersion(); }
void Vid_Input::GetFormatName(FWString& name) { fEngine->GetFormatName(name); }
void Vid_Input::GetBackgroundColor(float color[4]) { fEngine->GetBackgroundColor(color); }
void Vid_Input::GetBackgroundPixel(uint8_t pixel[4]) { fEngine->GetBackgroundPixel(pixel); }

// Reads the frame one row at a time through a buffer of 32-bit pixels and reduces each pixel to
// one float. An empty plane returns before the engine is touched, so no frame is selected.
void Vid_Input::ReadPlane(int32_t frameNumber, Vid_Plane& plane)
{
    const int32_t width = plane.GetWidth();
    const int32_t height = plane.GetHeight();
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> row(static_cast<size_t>(width), 0);
    Vid_PixelConverter* converter = plane.GetConverter();
    float* out = plane.GetBase();
    fEngine->SelectFrame(frameNumber, width);
    for (int32_t y = 0; y < height; ++y) {
        // The stride is in bytes at 4 per pixel: a width of 640 gives 2560.
        fEngine->ReadRows(row.data(), 1, width * 4);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = row[static_cast<size_t>(x)];
            // Without a converter, bits 8 to 15 are used: 0xFF336699 gives 0x66, which is 102, and
            // 102 / 255 = 0.4.
            out[x] = converter ? converter->Convert(pixel)
                               : static_cast<float>((pixel >> 8) & 0xFF) / 255.0f;
        }
        // This stride counts floats, not bytes. Where it exceeds the width, the floats between
        // rows stay untouched.
        out += plane.GetStrideFloats();
    }
    fEngine->EndFrame();
}

void Vid_Input::ReadImageFloat(int32_t frameNumber, Vid_FloatImage& image)
{
    fEngine->SelectFrame(frameNumber, image.GetWidth());
    fEngine->ReadRowsFloat(image.GetBase(), image.GetHeight(), image.GetStrideBytes());
    fEngine->EndFrame();
}

void Vid_Input::ReadImage(int32_t frameNumber, ImageBuffer& image)
{
    fEngine->SelectFrame(frameNumber, image.GetWidth());
    fEngine->ReadRows(reinterpret_cast<uint32_t*>(image.GetPixels()), image.GetHeight(),
                      image.GetRowBytes());
    fEngine->EndFrame();
}

void Vid_Input::SelectFrame(int32_t frameNumber, int32_t width)
{
    fEngine->SelectFrame(frameNumber, width);
}

int32_t Vid_Input::ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes)
{
    return fEngine->ReadRowsFloat(buffer, rows, strideBytes);
}

int32_t Vid_Input::ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes)
{
    return fEngine->ReadRows(buffer, rows, strideBytes);
}

void Vid_Input::EndFrame() { fEngine->EndFrame(); }
void Vid_Input::EnableRawDepth() { fEngine->EnableRawDepth(); }
void Vid_Input::DisableRawDepth() { fEngine->DisableRawDepth(); }

Vid_Output::Vid_Output(const Quarrix::FS_Locator& file) : fEngine(OpenWriter(file))
{
}

Vid_Output::~Vid_Output() = default;

void Vid_Output::SetBackgroundColor(const float color[4]) { fEngine->SetBackgroundColor(color); }
void Vid_Output::SetBackgroundPixel(const uint8_t pixel[4]) { fEngine->SetBackgroundPixel(pixel); }

int32_t Vid_Output::WriteImage(const ImageBuffer& image, float time)
{
    fEngine->BeginWrite(image.GetWidth(), image.GetHeight(), image.GetDepth(), time);
    fEngine->WriteRows(image.GetPixels(), image.GetHeight(), image.GetRowBytes());
    return fEngine->EndWrite();
}

int32_t Vid_Output::BeginWrite(int32_t width, int32_t height, int32_t depth, float time)
{
    return fEngine->BeginWrite(width, height, depth, time);
}

int32_t Vid_Output::WriteRows(const void* data, int32_t rows, int32_t strideBytes)
{
    return fEngine->WriteRows(data, rows, strideBytes);
}

int32_t Vid_Output::EndWrite() { return fEngine->EndWrite(); }
