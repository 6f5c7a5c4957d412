// A framed window opened from a 'WINT' record, painted through the platform's paint path,
// captured through GDI and kept as FramedWindow.png in the test's working folder.

#include "FrameTestSupport.h"

#include "FWDrawContext.h"
#include "FWView.h"
#include "FWViewFactories.h"
#include "FWViewMngr.h"
#include "PreorderTraversal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace FrameTest;
using FrameworkTest::Rgb;
using FrameworkTest::WindowPixels;

namespace {

// The framework's base views draw nothing; this window outlines each view and writes its
// name, so that the screenshot shows where the record put them.
class OutliningWindow : public FWWindow {
public:
    OutliningWindow() : FWWindow(Document) {}

    bool Draw(FWEvent* event, FWDrawContext* context) override
    {
        const bool drawn = FWWindow::Draw(event, context);
        PreorderTraversal<FWView> walk(ViewMngr().GetViewTree(), false);
        walk.First();   // the root: the whole content
        while (FWView* view = walk.Next()) {
            const FWRect rect = view->WindowRect();
            context->FrameRect(rect, FWColor(255, 90, 90, 110));
            context->SetForeColor(gFWBlack);
            context->DrawStringAt(rect.left + 6, rect.top + 14, view->GetName()->CStr());
        }
        ++paints;
        return drawn;
    }

    int32_t paints = 0;
};

// --- a minimal PNG writer: 8-bit RGB, stored (uncompressed) deflate blocks ---------------

uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(file, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    PutBig32(file, Crc32(body.data(), body.size()));
}

bool WritePng(const std::string& path, const WindowPixels& pixels)
{
    const int32_t width = pixels.Width();
    const int32_t height = pixels.Height();
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);   // no filter
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = pixels.At(x, y);
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }

    std::vector<uint8_t> zlib = {0x78, 0x01};
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    size_t offset = 0;
    do {
        const size_t count = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + count == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(count));
        zlib.push_back(static_cast<uint8_t>(count >> 8));
        zlib.push_back(static_cast<uint8_t>(~count));
        zlib.push_back(static_cast<uint8_t>(~count >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + count));
        offset += count;
    } while (offset < raw.size());
    PutBig32(zlib, (b << 16) | a);

    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", zlib);
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

TEST(FrameScreenshotTest, AFramedWindowFromAWindowRecord)
{
    OpenFrameResources();
    FWRegisterFrameworkViews();

    WindowPtr<OutliningWindow> window(new OutliningWindow);
    window->SetTitleString("Framed window");
    window->SetZoomable(true);
    window->SetResizing(true, nullptr, FWWindow::kAllEdges);
    window->SetBevel(true);
    window->SetGrowBox(16, 16);
    ASSERT_TRUE(window->OpenWithDefaultRect(nullptr, 128));
    ASSERT_NE(window->ViewMngr().GetViewTree(), nullptr);

    // The root is 320 x 180; the window adds the frame: 3 on three sides, 25 above.
    const FWRect content = window->GetContentRect();
    EXPECT_EQ(content.Width(), 326);
    EXPECT_EQ(content.Height(), 208);

    window->Show();
    window->Activate(true);
    HWND native = window->GetHWND();
    ::InvalidateRect(native, nullptr, FALSE);
    FrameworkTest::PaintNow(native);
    ASSERT_GT(window->paints, 0) << "the paint reached the window";

    const WindowPixels shot(native, true);
    ASSERT_EQ(shot.Width(), 328);
    ASSERT_EQ(shot.Height(), 210);
    EXPECT_TRUE(WritePng("FramedWindow.png", shot));

    // Client pixels are one in from the native border. The active strip, the close and
    // zoom boxes, the grow box's frame and the outline of the first view.
    const auto at = [&](int32_t x, int32_t y) { return shot.At(x + 1, y + 1); };
    const FWColor strip = window->GetSecondColor();
    EXPECT_EQ(at(200, 8), Rgb(strip.red, strip.green, strip.blue));
    EXPECT_EQ(at(15, 13), Rgb(0xE0, 0x40, 0x40));
    EXPECT_EQ(at(308, 13), Rgb(0x40, 0xC0, 0x40));
    EXPECT_EQ(at(308, 190), 0u) << "the grow box, moved out by the bevel";
    EXPECT_EQ(at(3 + 12, 25 + 20), Rgb(90, 90, 110));
}
