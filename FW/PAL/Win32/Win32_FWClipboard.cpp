// The exchange between the framework clipboard and the Windows clipboard: text as CF_TEXT,
// pictures as bitmaps.

#include "FWClipboard.h"

#include "FWClipboardImage.h"
#include "FWClipboardText.h"
#include "FWRect.h"
#include "ImageBuffer.h"
#include "Win32_Windows.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The Windows clipboard, open for one exchange.
class OpenClipboardScope {
public:
    // OpenClipboard fails while another program has the clipboard open; the destructor closes only
    // what was opened here.
    OpenClipboardScope() : fOpen(OpenClipboard(nullptr) != FALSE) {}
    ~OpenClipboardScope()
    {
        if (fOpen)
            CloseClipboard();
    }
    bool IsOpen() const { return fOpen; }

private:
    bool fOpen;
};

bool ImportText(FWClipboard& clipboard)
{
    if (!IsClipboardFormatAvailable(CF_TEXT))
        return false;
    HANDLE handle = GetClipboardData(CF_TEXT);
    if (!handle)
        return false;
    // The handle stays the clipboard's property, so the text is copied while it is locked and the
    // handle is not freed.
    const char* text = static_cast<const char*>(GlobalLock(handle));
    if (!text)
        return false;
    // The text ends at its zero byte, or with the block when another program left it out.
    const size_t size = GlobalSize(handle);
    clipboard.PutData(new FWClipboardText(std::string(text, strnlen(text, size)).c_str()));
    GlobalUnlock(handle);
    return true;
}

bool ImportBitmap(FWClipboard& clipboard)
{
    if (!IsClipboardFormatAvailable(CF_BITMAP))
        return false;
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP description;
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description))
        return false;
    // A side above 32767 would not survive the casts to int16_t below.
    if (description.bmWidth <= 0 || description.bmHeight <= 0 || description.bmWidth > 32767 ||
        description.bmHeight > 32767)
        return false;
    ImageBuffer image(FWRect(0, 0, static_cast<int16_t>(description.bmWidth),
                             static_cast<int16_t>(description.bmHeight)),
                      32);
    if (!image.IsValid())
        return false;
    // The picture's pixels, top row first, as the image keeps them.
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = description.bmWidth;
    // A negative height asks GetDIBits for the top row first; with a positive one the picture
    // would arrive upside down.
    info.bmiHeader.biHeight = -description.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(description.bmWidth) * description.bmHeight);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(description.bmHeight),
                                pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines == description.bmHeight) {
        for (int32_t y = 0; y < description.bmHeight; ++y) {
            // The copy goes row by row, because the image finds its rows through GetRow while the
            // vector packs them without gaps: with a width of 100, pixel 5 of row 2 is element
            // 205. BI_RGB does not define the top byte, so it is set to give every pixel full
            // alpha.
            uint32_t* row = reinterpret_cast<uint32_t*>(image.GetRow(y));
            for (int32_t x = 0; x < description.bmWidth; ++x)
                row[x] = pixels[static_cast<size_t>(y) * description.bmWidth + x] | 0xFF000000u;
        }
    }
    clipboard.PutData(new FWClipboardImage(&image));
    return true;
}

void ExportText(const FWClipboardText& item)
{
    const size_t length = static_cast<size_t>(item.fText.Length());
    // SetClipboardData takes movable memory. The block starts zeroed, so that it reads as empty
    // text if it cannot be locked.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (!block)
        return;
    if (char* bytes = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(bytes, item.fText.CStr(), length);
        bytes[length] = '\0';
        GlobalUnlock(block);
    }
    // From here on the block is the clipboard's; it is ours again only when refused.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
}

void ExportImage(const FWClipboardImage& item)
{
    ImageBuffer* image = item.GetImage();
    HBITMAP source = image ? static_cast<HBITMAP>(image->GetBitmapHandle()) : nullptr;
    BITMAP description;
    if (!source || !GetObjectA(source, sizeof description, &description))
        return;
    // The clipboard takes over the bitmap it is given, so it gets a copy and the item's image
    // keeps its own. For a DIB section GetObjectA fills in bmBits, and CreateBitmapIndirect copies
    // the pixels it points to. A refused copy is deleted here.
    HBITMAP copy = CreateBitmapIndirect(&description);
    if (copy && !SetClipboardData(CF_BITMAP, copy))
        DeleteObject(copy);
}

} // namespace

void FWClipboard::PlatformInit() {}

void FWClipboard::ImportFromSystem()
{
    // Text wins when Windows offers both, as the bitmap is tried only after ImportText has failed.
    OpenClipboardScope scope;
    if (!scope.IsOpen())
        return;
    // What came in is what both clipboards hold now: nothing to give back on deactivation.
    if (ImportText(*this) || ImportBitmap(*this))
        fExchanged = fChanges;
}

void FWClipboard::ExportToSystem()
{
    // Equal counts mean no change since the last exchange, and what other programs have put on the
    // Windows clipboard stays there.
    if (fChanges == fExchanged)
        return;
    OpenClipboardScope scope;
    // When the clipboard cannot be opened the counts stay different, so a later call can try
    // again.
    if (!scope.IsOpen())
        return;
    EmptyClipboard();
    if (const FWClipboardText* text = FindData<FWClipboardText>())
        ExportText(*text);
    else if (const FWClipboardImage* image = FindData<FWClipboardImage>())
        ExportImage(*image);
    fExchanged = fChanges;
}
