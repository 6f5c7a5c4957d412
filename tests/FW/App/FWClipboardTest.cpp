// The framework clipboard (one item per exact class) and its exchange with the Windows
// clipboard: text as CF_TEXT, pictures as bitmaps, text winning over a picture, and only
// what changed since the last exchange going out.

#include "FrameworkTestApp.h"

#include "FWClipboard.h"
#include "FWClipboardImage.h"
#include "FWClipboardText.h"
#include "ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class DerivedText : public FWClipboardText {
public:
    DerivedText() : FWClipboardText("derived") {}
};

// Adds a text to the open Windows clipboard.
void SetSystemText(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
}

// Puts data on the Windows clipboard as another program would.
void PutSystemText(const char* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetSystemText(text);
    CloseClipboard();
}

// A 4 x 3 bitmap, red on the left column and blue elsewhere; with text too when asked.
void PutSystemBitmap(const char* alsoText)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 4, 3};
    RECT left = {0, 0, 1, 3};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &all, blue);
    FillRect(memory, &left, red);
    SelectObject(memory, old);
    DeleteObject(blue);
    DeleteObject(red);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    if (alsoText)
        SetSystemText(alsoText);
    CloseClipboard();
}

std::string SystemText(size_t* blockSize = nullptr)
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "<not open>";
    if (HANDLE handle = GetClipboardData(CF_TEXT)) {
        if (blockSize)
            *blockSize = GlobalSize(handle);
        const char* bytes = static_cast<const char*>(GlobalLock(handle));
        if (bytes) {
            text = bytes;
            if (blockSize && *blockSize > 0 && bytes[*blockSize - 1] != '\0')
                *blockSize = 0;   // not terminated inside its block
        }
        GlobalUnlock(handle);
    } else {
        text = "<none>";
    }
    CloseClipboard();
    return text;
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start from an exchange with an empty Windows clipboard and nothing of ours.
        Board().Clear();
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        Board().ExportToSystem();
    }
    static FWClipboard& Board() { return FWClipboard::Instance(); }
    static std::string OurText()
    {
        FWClipboardText* text = Board().FindData<FWClipboardText>();
        return text ? text->fText.CStr() : "<none>";
    }
};

TEST_F(ClipboardTest, ItemsAreKeyedByTheirExactClass)
{
    FWClipboard& board = Board();
    board.PutData(new FWClipboardText("first"));
    board.PutData(new FWClipboardText("second"));
    ASSERT_EQ(board.GetItems().size(), 1u);
    EXPECT_EQ(OurText(), "second");
    EXPECT_EQ(board.FindData<FWClipboardImage>(), nullptr);
    EXPECT_EQ(board.GetItem(1), nullptr);

    ImageBuffer image(FWRect(0, 0, 8, 8), 32);
    image.Fill(FWColor(255, 10, 20, 30));
    board.PutData(new FWClipboardImage(&image));
    ASSERT_EQ(board.GetItems().size(), 2u);
    EXPECT_NE(dynamic_cast<FWClipboardText*>(board.GetItem(0)), nullptr) << "text stays first";
    FWClipboardImage* copy = board.FindData<FWClipboardImage>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetImage(), &image);
    EXPECT_EQ(copy->GetImage()->GetRow32(7)[7], FWColor(255, 10, 20, 30));

    // A subclass is another class: it neither finds nor replaces the text item.
    EXPECT_FALSE(board.HasData<DerivedText>());
    board.PutData(new DerivedText);
    EXPECT_EQ(board.GetItems().size(), 3u);
    EXPECT_EQ(OurText(), "second");
    board.Clear();
    EXPECT_TRUE(board.GetItems().empty());
    board.Clear();
}

TEST_F(ClipboardTest, ExportedTextIsTerminatedInABlockOneLonger)
{
    Board().PutData(new FWClipboardText("Hello"));
    Board().ExportToSystem();
    size_t size = 0;
    EXPECT_EQ(SystemText(&size), "Hello");
    EXPECT_EQ(size, 6u);
}

TEST_F(ClipboardTest, ImportTakesTextOverAPictureAndReplacesTheOldItem)
{
    PutSystemBitmap("both");
    Board().ImportFromSystem();
    EXPECT_EQ(OurText(), "both");
    EXPECT_FALSE(Board().HasData<FWClipboardImage>());
    PutSystemText("again");
    Board().ImportFromSystem();
    EXPECT_EQ(OurText(), "again");
    EXPECT_EQ(Board().GetItems().size(), 1u);

    // A picture alone comes in whole, pixels included.
    Board().Clear();
    PutSystemBitmap(nullptr);
    Board().ImportFromSystem();
    FWClipboardImage* picture = Board().FindData<FWClipboardImage>();
    ASSERT_NE(picture, nullptr);
    ImageBuffer* image = picture->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetRow32(2)[0], FWColor(255, 255, 0, 0));
    EXPECT_EQ(image->GetRow32(0)[3], FWColor(255, 0, 0, 255));
}

TEST_F(ClipboardTest, OnlyWhatChangedSinceTheLastExchangeGoesOut)
{
    // Something of another program's, and nothing of ours: deactivating keeps it.
    PutSystemText("theirs");
    Board().ExportToSystem();
    EXPECT_EQ(SystemText(), "theirs");

    // Ours went out; then the user copied elsewhere: our old text does not come back.
    Board().PutData(new FWClipboardText("ours"));
    Board().ExportToSystem();
    EXPECT_EQ(SystemText(), "ours");
    PutSystemText("newer");
    Board().ExportToSystem();
    EXPECT_EQ(SystemText(), "newer");

    // What came in on activation is not sent back out either; a new copy is.
    Board().ImportFromSystem();
    PutSystemText("newest");
    Board().ExportToSystem();
    EXPECT_EQ(SystemText(), "newest");
    Board().PutData(new FWClipboardText("copied here"));
    Board().ExportToSystem();
    EXPECT_EQ(SystemText(), "copied here");

    // Only formats the framework does not read: ours stays as it was.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const UINT private_format = RegisterClipboardFormatA("SomeoneElsesFormat");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(private_format, block);
    CloseClipboard();
    Board().ImportFromSystem();
    EXPECT_EQ(OurText(), "copied here");
}

} // namespace
