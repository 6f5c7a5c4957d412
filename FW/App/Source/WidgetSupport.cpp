/*
 * Small free functions that widgets call to draw, to find images and fonts, and to move
 * rectangles, texts and counts through record streams. The one piece of state is the flag that
 * decides whether UnknownVersion raises an assertion or returns at once. ReadText and CheckedCount
 * answer bad data by throwing FWReadFailedException, so a caller's reading of the record stops
 * there.
 */
#include "WidgetSupport.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWAssertion.h"
#include "FWApp.h"
#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWResourceFile.h"
#include "FWStreamExceptions.h"
#include "FWString.h"
#include "SerialStream.h"

#include <string>

namespace {

bool gReportsUnknownVersions = false;

}  // namespace

namespace Widget {

void SetReportsUnknownVersions(bool on)
{
    gReportsUnknownVersions = on;
}

bool ReportsUnknownVersions()
{
    return gReportsUnknownVersions;
}

void UnknownVersion(const char* className, int line)
{
    if (!gReportsUnknownVersions)
        return;
    const std::string text = std::string("Unknown '") + className + "' version";
    FWAssertionFailure(text.c_str(), className, line);
}

void Line(FWDrawContext* context, const FWColor& color, int32_t h0, int32_t v0, int32_t h1, int32_t v1)
{
    context->SetForeColor(color);
    context->MoveTo(h0, v0);
    context->LineTo(h1, v1);
}

void Pixel(FWDrawContext* context, const FWColor& color, int32_t h, int32_t v)
{
    Line(context, color, h, v, h, v);
}

DiskImage* AcquirePlaceholder()
{
    return GetDiskImage(kPlaceholderID, FWResMakeType("argb"));
}

DiskImage* FindImage(int32_t id, const uint32_t* types, int32_t typeCount)
{
    // The order of the types is the order of preference: the first one that yields an image ends
    // the search, and with a typeCount of 0 only the placeholder is asked for.
    for (int32_t i = 0; i < typeCount; ++i)
        if (DiskImage* image = GetDiskImage(id, types[i]))
            return image;
    return AcquirePlaceholder();
}

void ReleaseImage(DiskImage* image)
{
    ReleaseDiskImage(image);
}

int32_t TextWidth(const FWFont& font, const FWString& text)
{
    return text.Length() > 0 ? font.TextWidth(text) : 0;
}

FWFont WindowFont(FWWindow* window)
{
    FWDrawContext context(window);
    return context.GetFont();
}

FWFont LayoutFont(FWWindow* window)
{
    if (!window && FWApp::HasInstance())
        window = FWApp::Instance()->GetFrontWindow();
    return window ? WindowFont(window) : FWFont();
}

void ReadText(SerialStream& stream, FWString& text)
{
    if (stream.ReadCString(text))
        throw FWReadFailedException();
}

// Codes outside 1 to 9, 0 among them, come back unchanged; 3, for example, becomes 5 and 7 becomes
// 9.
int32_t SideHandles(int32_t code)
{
    switch (code) {
    case 2:
    case 4:
    case 6: return 6;
    case 7:
    case 8:
    case 9: return 9;
    case 1:
    case 3:
    case 5: return 5;
    default: return code;
    }
}

void WriteRect(SerialStream& stream, const FWRect& rect)
{
    stream.WriteShort(rect.top);
    stream.WriteShort(rect.left);
    stream.WriteShort(rect.bottom);
    stream.WriteShort(rect.right);
}

void ReadRect(SerialStream& stream, FWRect& rect)
{
    rect.top = stream.ReadShort();
    rect.left = stream.ReadShort();
    rect.bottom = stream.ReadShort();
    rect.right = stream.ReadShort();
}

// Left comes before top here, unlike the top-first order that WriteRect and ReadRect share.
void PrintRect(FILE* file, const FWRect& rect)
{
    std::fprintf(file, "\t\trect.Set(%d, %d, %d, %d);\n", rect.left, rect.top, rect.right, rect.bottom);
}

void PrintString(FILE* file, const char* variable, const FWString& text)
{
    std::fprintf(file, "\t\t%s.Set(\"%s\");\n", variable, text.CStr());
}

// The product is taken in 64 bits, as 70000 items of 40000 bytes (2,800,000,000) would overflow
// 32. A count of 0 passes even at the stream's end, since 0 is not more than the 0 bytes left.
int32_t CheckedCount(SerialStream& stream, int32_t count, int32_t itemBytes)
{
    const int64_t left = static_cast<int64_t>(stream.GetSize()) - stream.GetPosition();
    if (count < 0 || static_cast<int64_t>(count) * itemBytes > left)
        throw FWReadFailedException();
    return count;
}

}  // namespace Widget
