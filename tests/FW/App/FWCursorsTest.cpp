// Standard and colour cursors, the beep and the system text colour.

#include "FrameworkTestApp.h"

#include "FWColor.h"
#include "FWCursors.h"
#include "FWResourceFile.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FrameworkTest;

namespace {

// A 16 x 16 32-bit surface to draw cursors on.
class CursorCanvas {
public:
    // Fills the surface with one known colour, so a pixel the cursor leaves alone can be told from
    // one it paints.
    explicit CursorCanvas(uint32_t background)
    {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        // A negative height makes the bitmap top-down. Row 0 is then the top row, which At relies
        // on; a positive height would turn the cursor upside down in fBits.
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        fDC = CreateCompatibleDC(nullptr);
        fBitmap = CreateDIBSection(fDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&fBits),
                                   nullptr, 0);
        // The previous bitmap is kept because the destructor has to select it back: a bitmap still
        // selected into a DC cannot be deleted.
        fOld = SelectObject(fDC, fBitmap);
        for (int i = 0; i < 256; ++i)
            fBits[i] = background;
    }
    ~CursorCanvas()
    {
        SelectObject(fDC, fOld);
        DeleteObject(fBitmap);
        DeleteDC(fDC);
    }
    void Draw(FWCursor* cursor)
    {
        // The cursor pointer is the Windows handle itself under another type, so a cast is enough.
        // DI_NORMAL applies both mask and image.
        DrawIconEx(fDC, 0, 0, reinterpret_cast<HICON>(cursor), 16, 16, 0, nullptr, DI_NORMAL);
        // GDI may batch its drawing; without the flush At could read fBits before the cursor has
        // reached them.
        GdiFlush();
    }
    // Drops the top byte, which is no part of the colour. Pixel (12, 3) is read from index 3 * 16
    // + 12 = 60.
    uint32_t At(int x, int y) const { return fBits[y * 16 + x] & 0x00FFFFFF; }

private:
    HDC fDC = nullptr;
    HBITMAP fBitmap = nullptr;
    HGDIOBJ fOld = nullptr;
    uint32_t* fBits = nullptr;
};

class ColorCursorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The file is opened once for the whole suite, and the tests share its reference number.
        fResourceFile = FWResOpenResFileCPath("fixtures/Cursors.rsrc");
    }
    static void TearDownTestSuite()
    {
        if (fResourceFile > 0)
            FWResCloseResFile(fResourceFile);
        fResourceFile = 0;
    }
    // A fatal failure here keeps the test body from running, so no test asks for resources from a
    // file that did not open.
    void SetUp() override { ASSERT_GT(fResourceFile, 0) << "fixtures/Cursors.rsrc"; }

    static inline int16_t fResourceFile = 0;
};

void ExpectHotSpot(FWCursor* cursor, DWORD x, DWORD y)
{
    // GetIconInfo hands out new bitmaps that the caller owns, hence the two deletions below.
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(cursor), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, x);
    EXPECT_EQ(info.yHotspot, y);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
}

TEST_F(ColorCursorTest, ShowsItsPixelsInsideTheMaskAndTheScreenOutside)
{
    FWCursor* cursor = FWGetColorCursor(200);
    ASSERT_NE(cursor, nullptr);
    ExpectHotSpot(cursor, 5, 3);
    const uint32_t background = Rgb(0, 200, 0);
    CursorCanvas canvas(background);
    canvas.Draw(cursor);
    // Columns 7 and 8 lie on either side of the mask's edge: the left half is red, the right half
    // keeps the background. The rows are the top, a middle one and the bottom.
    for (int y : {0, 7, 15}) {
        EXPECT_EQ(canvas.At(0, y), Rgb(255, 0, 0)) << "row " << y;
        EXPECT_EQ(canvas.At(7, y), Rgb(255, 0, 0)) << "row " << y;
        EXPECT_EQ(canvas.At(8, y), background) << "row " << y;
        EXPECT_EQ(canvas.At(15, y), background) << "row " << y;
    }
    FWDisposeCursor(cursor);
}

TEST_F(ColorCursorTest, EightBitPixelsGoThroughTheirColourTable)
{
    FWCursor* cursor = FWGetColorCursor(201);
    ASSERT_NE(cursor, nullptr);
    ExpectHotSpot(cursor, 15, 0);
    CursorCanvas canvas(Rgb(50, 50, 50));
    canvas.Draw(cursor);
    // The colour changes between rows 7 and 8, so green is checked up to (15, 7) and yellow from
    // (0, 8).
    EXPECT_EQ(canvas.At(0, 0), Rgb(0, 255, 0));
    EXPECT_EQ(canvas.At(15, 7), Rgb(0, 255, 0));
    EXPECT_EQ(canvas.At(0, 8), Rgb(255, 255, 0));
    EXPECT_EQ(canvas.At(15, 15), Rgb(255, 255, 0));
    FWDisposeCursor(cursor);
}

TEST_F(ColorCursorTest, ACopyDrawsTheSame)
{
    FWCursor* cursor = FWGetColorCursor(200);
    ASSERT_NE(cursor, nullptr);
    FWCursor* copy = FWCopyCursor(cursor);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cursor);
    // The source goes before the copy is drawn, so a copy that merely shared its handle would fail
    // here.
    FWDisposeCursor(cursor);
    CursorCanvas canvas(Rgb(0, 0, 90));
    canvas.Draw(copy);
    EXPECT_EQ(canvas.At(3, 3), Rgb(255, 0, 0));
    EXPECT_EQ(canvas.At(12, 3), Rgb(0, 0, 90));
    FWDisposeCursor(copy);
    EXPECT_EQ(FWCopyCursor(nullptr), nullptr);
}

TEST_F(ColorCursorTest, AMissingResourceGivesNoCursor)
{
    EXPECT_EQ(FWGetColorCursor(199), nullptr);
    FWDisposeCursor(nullptr);
}

TEST_F(ColorCursorTest, ATruncatedResourceThrowsTheStreamsException)
{
    // Damaged data is told apart from an absent resource: 202 throws, while 199 above gives null.
    EXPECT_THROW(FWGetColorCursor(202), FWStreamException);
}

TEST(StandardCursor, EachNumberSetsItsCursorAndOthersDoNothing)
{
    struct Case {
        int32_t number;
        LPCSTR system;
    };
    const Case cases[] = {
        {kFWArrowCursor, IDC_ARROW}, {kFWWaitCursor, IDC_WAIT}, {kFWIBeamCursor, IDC_IBEAM}};
    for (const Case& c : cases) {
        FWSetStandardCursor(c.number);
        // System cursors are shared, so loading one again gives the same handle and the two can be
        // compared.
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.system)) << "cursor " << c.number;
    }
    // Puts a known cursor in place first, so an unlisted number that changed anything would be
    // noticed.
    FWSetStandardCursor(kFWWaitCursor);
    const HCURSOR wait = GetCursor();
    for (int32_t other : {3, -1, 100}) {
        FWSetStandardCursor(other);
        EXPECT_EQ(GetCursor(), wait) << "cursor " << other;
    }
    FWSetCursor(nullptr);
    EXPECT_EQ(GetCursor(), wait);
    FWSetCursor(reinterpret_cast<FWCursor*>(LoadCursorA(nullptr, IDC_IBEAM)));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
    FWSetStandardCursor(kFWArrowCursor);
}

TEST(CursorDisplayCount, HideAndShowStepTheSystemsCount)
{
    // ShowCursor returns the count after its step. From 0 the first call returns 1, which makes
    // original 0, and the next call undoes the step.
    const int original = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    FWHideCursor();
    // Hiding took the count to original - 1, so this step up returns original. The second pair
    // mirrors it and leaves the count as it was found.
    EXPECT_EQ(ShowCursor(TRUE), original);
    FWShowCursor();
    EXPECT_EQ(ShowCursor(FALSE), original);
}

TEST(Feedback, EveryBeepIsCounted)
{
    // The count runs on through the whole program, so only the difference is tested.
    const int32_t before = FWBeepCount();
    FWBeep();
    FWBeep();
    EXPECT_EQ(FWBeepCount(), before + 2);
}

TEST(Feedback, SystemTextColourIsTheWindowTextColourOpaque)
{
    FWColor color;
    FWGetSystemTextColor(color);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(color, FWColor(255, GetRValue(text), GetGValue(text), GetBValue(text)));
}

} // namespace
