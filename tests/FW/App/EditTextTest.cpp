// Text fields: the layout around the label, the reports of typed keys, the disabled face,
// the accessors by ID, the record (both versions, damaged ones), the clipboard commands
// with the Windows clipboard, and the measured-value helpers.
// Screenshot: fields with and without labels, one disabled.

#include "WidgetTestSupport.h"

#include "EditText.h"
#include "FWClipboard.h"
#include "FWClipboardText.h"
#include "FWDrawContext.h"
#include "FWDynamicString.h"
#include "FWLengthUnit.h"
#include "FWNumberParsing.h"
#include "FWStreamExceptions.h"
#include "FWUnitFields.h"
#include "PushButton.h"
#include "TextEditRecord.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace WidgetTest;

namespace {

// The font a window draws with and its vertical measures, from which the tests work out the
// expected layout.
struct Metrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    FWFont font;
};

Metrics WindowMetrics(FWWindow& window)
{
    Metrics m;
    // The font is taken from a draw context on the window, so expected sizes follow the font
    // actually in use and no pixel height is written into the tests.
    FWDrawContext context(&window);
    m.font = context.GetFont();
    // GetMetrics needs a place for the leading, but field heights are built from ascent and
    // descent alone.
    int32_t leading = 0;
    FWFont::GetMetrics(m.font, m.ascent, m.descent, leading);
    return m;
}

std::string StringOf(const EditText& field)
{
    FWDynamicString text;
    field.GetString(text);
    // The length is passed on explicitly, so a zero byte inside the text would not cut the result
    // short.
    return std::string(text.CStr(), static_cast<size_t>(text.Length()));
}

// Builds a key-down event as the window would deliver it. The key is a character code, so besides
// letters the tests pass 13 for Return and 28 for the left arrow.
FWEvent KeyEvent(FWWindow& window, uint8_t c, uint16_t modifiers = 0)
{
    FWEvent event(FWEvent::kKeyDown, &window, 0);
    event.key = c;
    event.modifiers = modifiers;
    return event;
}

std::string HexOf(const Bytes& bytes)
{
    std::string out;
    // Two digits and the closing zero; an unsigned char never needs more than two.
    char two[4];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// Each test gets a fresh report window, whose hits list records what the fields report.
class EditTextTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }
    // Focus is dropped while window and fields still exist: the window member is destroyed only
    // after TearDown has run.
    void TearDown() override { window->ViewMngr().SetFocus(nullptr); }

    // A null label reaches Init as a null pointer, which is a different case from an empty string.
    EditText* Make(const FWRect& rect, const char* label)
    {
        EditText* field = AddToTree<EditText>(*window);
        const FWStr<255> text(label ? label : "");
        field->Init(window.get(), &rect, label ? &text : nullptr);
        return field;
    }
    // Sends the characters one by one straight to the field and expects each to be handled, so it
    // suits only keys that the field accepts in its present state.
    void Type(EditText* field, const char* keys)
    {
        for (const char* c = keys; *c; ++c) {
            FWEvent key = KeyEvent(*window, static_cast<uint8_t>(*c));
            EXPECT_TRUE(field->KeyDown(key));
        }
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(EditTextTest, TheBoxFollowsTheLabelAndTheHeightTheFont)
{
    const Metrics m = WindowMetrics(*window);
    // A line of text plus three pixels above and three below. The bottom edge passed to Init is
    // not used: the first field is given a height of 40 and still ends at 10 + line.
    const int16_t line = static_cast<int16_t>(m.ascent + m.descent + 6);
    EditText* bare = Make(FWRect(10, 10, 200, 50), nullptr);
    EXPECT_EQ(bare->Rect(), FWRect(10, 10, 200, static_cast<int16_t>(10 + line)));
    EXPECT_EQ(bare->GetBoxRect(), bare->Rect());
    EXPECT_EQ(bare->GetTextRect(), FWRect(13, 13, 197, static_cast<int16_t>(10 + line - 3)));

    EditText* labelled = Make(FWRect(10, 40, 200, 41), "Name:");
    const int32_t width = WidthOf(m.font, "Name:");
    // The box begins after the label's width and a gap of two pixels, while the outer rectangle
    // keeps the given left edge.
    EXPECT_EQ(labelled->GetBoxRect().left, 10 + width + 2);
    EXPECT_EQ(labelled->Rect().left, 10);
    // The label point is on the baseline: three pixels of margin and the ascent below the top.
    EXPECT_EQ(labelled->GetLabelPoint(), FWPoint(10, static_cast<int16_t>(40 + m.ascent + 3)));
    EXPECT_EQ(labelled->Rect().Height(), line);

    EditText* narrow = Make(FWRect(10, 80, 15, 90), nullptr);
    // The given width of 5 is too small, so the box grows to the minimum of 13 and the right edge
    // moves to 10 + 13 = 23.
    EXPECT_EQ(narrow->GetBoxRect().Width(), 13);
    EXPECT_EQ(narrow->Rect().right, 23);

    // A new label lays the field out around the same box.
    const FWRect box = labelled->GetBoxRect();
    labelled->SetTextAndLayout(FWStr<255>("A much longer label:"));
    EXPECT_EQ(labelled->GetBoxRect(), box);
    // With the box fixed, a longer label can grow only to the left: the left edge is the box's
    // minus the label width and the gap.
    EXPECT_EQ(labelled->Rect().left, box.left - WidthOf(m.font, "A much longer label:") - 2);
}

TEST_F(EditTextTest, KeysReportEachOrOnlyReturnAndTypingLeavesAPendingHit)
{
    EditText* field = Make(FWRect(10, 10, 200, 30), nullptr);
    // Typing needs the focus first, as it also puts the caret into the field.
    window->ViewMngr().SetFocus(field);
    Type(field, "ab");
    // The arrow moves the caret between a and b. That is why "cd" typed later gives "acdb" and not
    // "abcd".
    FWEvent left = KeyEvent(*window, 28);
    field->KeyDown(left);
    EXPECT_EQ(window->hits.size(), 3u) << "every handled key, arrows too";
    EXPECT_EQ(window->GetPendingHit(), field);
    // The flush comes before the clear, so that anything it reports is not counted in the next
    // step.
    window->FlushPendingHit();
    window->hits.clear();

    field->SetReportOnReturnOnly(true);
    Type(field, "cd");
    EXPECT_TRUE(window->hits.empty());
    FWEvent ret = KeyEvent(*window, 13);
    field->KeyDown(ret);
    // Return is the one key that reports in this mode. It adds no character, as the text checked
    // next shows.
    EXPECT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(StringOf(*field), "acdb");
    window->FlushPendingHit();
    window->hits.clear();

    // Not editable: keys go elsewhere; Command keys are the menus' unless undo is on.
    field->SetEditable(false);
    FWEvent x = KeyEvent(*window, 'x');
    EXPECT_FALSE(field->KeyDown(x));
    field->SetEditable(true);
    FWEvent undo = KeyEvent(*window, 'z', FWEvent::kCommandKey);
    // KeyDown returning false means the field left the key for others. The same event is sent
    // again after EnableUndo and is then taken.
    EXPECT_FALSE(field->KeyDown(undo));
    field->EnableUndo();
    EXPECT_TRUE(field->KeyDown(undo));
    // The last key left a pending hit on the field; it is flushed before the window goes away.
    window->FlushPendingHit();
}

TEST_F(EditTextTest, ADisabledFieldIsGreyAndTakesNoCaret)
{
    EditText* on = Make(FWRect(20, 20, 200, 40), "On:");
    on->SetText("WWWW");
    EditText* off = Make(FWRect(20, 60, 200, 80), "Off:");
    off->SetText("WWWW");
    off->SetDisabled(true);
    Make(FWRect(20, 100, 200, 120), nullptr)->SetText("no label");
    // Setting the focus on a disabled field is allowed, but its text record must stay inactive and
    // so show no caret.
    window->ViewMngr().SetFocus(off);
    EXPECT_FALSE(off->GetRecord()->IsActive());
    FrameworkTest::WindowPixels pixels = Shoot(*window, "EditTextTest.Fields");

    const uint32_t grey = FrameworkTest::Rgb(144, 144, 144);
    const uint32_t black = FrameworkTest::Rgb(0, 0, 0);
    const FWRect frame = off->GetBoxRect();
    EXPECT_EQ(PixelAt(pixels, *window, frame.left + 1, (frame.top + frame.bottom) / 2), grey);
    // The two fields differ only by 40 pixels in height on the page, so taking 40 from the middle
    // of the lower frame gives the middle of the upper one.
    EXPECT_EQ(PixelAt(pixels, *window, on->GetBoxRect().left + 1, (frame.top + frame.bottom) / 2 - 40), black);
    int32_t greyText = 0, blackText = 0;
    // The text rectangle lies three pixels inside the box, so the frame's own pixels are not
    // counted as text.
    const FWRect text = off->GetTextRect();
    for (int32_t v = text.top; v < text.bottom; ++v)
        for (int32_t h = text.left; h < text.right; ++h) {
            const uint32_t pixel = PixelAt(pixels, *window, h, v);
            greyText += pixel == grey;
            blackText += pixel == black;
        }
    // Some pure grey must be found as well: without this check a field that drew no text at all
    // would pass the test for black.
    EXPECT_GT(greyText, 0);
    EXPECT_EQ(blackText, 0);
}

TEST_F(EditTextTest, AccessorsByIDTouchOnlyFields)
{
    EditText* field = Make(FWRect(10, 10, 200, 30), nullptr);
    field->SetID(7);
    PushButton* button = AddToTree<PushButton>(*window);
    button->Init(window.get(), FWRect(10, 50, 90, 70), nullptr, 0);
    button->SetID(8);

    GSetLong(window.get(), 7, -42);
    EXPECT_EQ(StringOf(*field), "-42");
    EXPECT_EQ(GGetLong(window.get(), 7), -42);
    // The precision is static, shared by all fields, so it is set to 6 again before other fields
    // are filled.
    EditText::SetFloatPrecision(3);
    GSetFloat(window.get(), 7, 2.5f);
    EditText::SetFloatPrecision(6);
    EXPECT_EQ(StringOf(*field), "2.5");
    GSetString(window.get(), 7, FWStr<255>("-"));
    // A lone minus sign is a possible start of a number but not a number; it reads as zero.
    EXPECT_EQ(GGetFloat(window.get(), 7), 0.0f);
    // With the field passed directly, neither window nor ID is needed to find it. Its text is
    // still "-", hence zero again.
    EXPECT_EQ(GGetFloat(nullptr, 0, field), 0.0f);

    FWStr<255> untouched("kept");
    // ID 8 belongs to a push button and 99 to no view. In both cases setting does nothing, getting
    // a number gives zero and getting a string leaves the caller's string alone.
    for (int32_t id : {8, 99}) {
        GSetString(window.get(), id, FWStr<255>("x"));
        GGetString(window.get(), id, &untouched);
        EXPECT_EQ(GGetLong(window.get(), id), 0);
        EXPECT_EQ(GGetFloat(window.get(), id), 0.0f);
    }
    EXPECT_STREQ(untouched.CStr(), "kept");
    // The set calls above must not have changed the button's label either.
    EXPECT_STREQ(button->GetLabel().CStr(), "");
}

TEST_F(EditTextTest, TheRecordIsExactAndTheOldOneIsLaidOutAnew)
{
    EditText* field = Make(FWRect(10, 20, 200, 30), "Size:");
    field->SetNumberEntry(true, 3, true);
    field->SetFieldSetting(0x01020304);
    Bytes base = BaseRecordOf(*field);
    base.back() = 1;   // a field is a tab stop
    const FWRect box = field->GetBoxRect();
    // The record stores a rectangle as top, left, bottom, right, unlike the constructor's left,
    // top, right, bottom. Each value takes two bytes, high byte first; the high bytes are written
    // as 0 here, so the coordinates of this test must stay below 256.
    const Bytes boxBytes = {0, static_cast<unsigned char>(box.top), 0, static_cast<unsigned char>(box.left), 0,
                            static_cast<unsigned char>(box.bottom), 0, static_cast<unsigned char>(box.right)};
    const Bytes record = RecordOf(*field);
    // After the version byte come the view's block, the box, the label, four bytes of settings
    // ending in the number kind 3, and the field setting with its high byte first.
    EXPECT_EQ(record, Concat({Hex("02"), base, boxBytes, Text("Size:"), Hex("00 01 01 03 01020304")}))
        << HexOf(record);

    std::unique_ptr<EditText> read = ReadBack<EditText>(record);
    EXPECT_EQ(read->GetBoxRect(), box);
    EXPECT_STREQ(read->GetLabel().CStr(), "Size:");
    EXPECT_TRUE(read->IsNumberEntry());
    EXPECT_EQ(read->GetNumberKind(), 3);
    // No pattern is in the record: it is found again from the number kind and the relative flag.
    EXPECT_EQ(read->GetInputPattern(), FWGetNumberPattern(3, true));
    EXPECT_EQ(read->GetFieldSetting(), 0x01020304);
    // Writing what was read must give the same bytes, which also covers values without a check of
    // their own.
    EXPECT_EQ(RecordOf(*read), record);

    // Version 1: a stored text rectangle and label point of nonsense are not used.
    const Bytes old = Concat({Hex("01"), base, boxBytes, Hex("0000 0000 0001 0001  7777 7777"), Text("Size:"),
                              Hex("00 01 01 03  00  0000000000000000 0000000000000000  0000000000000000"),
                              Hex("01020304")});
    std::unique_ptr<EditText> older = ReadBack<EditText>(old);
    EXPECT_EQ(older->Rect(), field->Rect());
    EXPECT_EQ(older->GetTextRect(), field->GetTextRect());
    EXPECT_EQ(older->GetLabelPoint(), field->GetLabelPoint());
    EXPECT_EQ(older->GetFieldSetting(), 0x01020304);
}

TEST_F(EditTextTest, DamagedRecordsGiveTheReadErrorOrASoundField)
{
    EditText* field = Make(FWRect(10, 20, 200, 30), "Label");
    const Bytes record = RecordOf(*field);
    // Tries every shorter length from 0 up. A cut record may be refused or give a field, but such
    // a field must still have the minimum box width of 13. Any other exception fails the test.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            std::unique_ptr<EditText> read = ReadBack<EditText>(cut);
            EXPECT_GE(read->GetBoxRect().Width(), 13) << size;
        } catch (const FWReadFailedException&) {
        }
    }
    // A label without its zero byte: the record ends inside it.
    const Bytes base = BaseRecordOf(*field);
    // The box here is 16 high and 256 wide. The 300 letters are more than a 255-character string
    // holds, so the reader must cope with both the excess and the missing end.
    const Bytes noZero = Concat({Hex("02"), base, Hex("0000 0000 0010 0100"), Bytes(300, 'a')});
    EXPECT_THROW(ReadBack<EditText>(noZero), FWReadFailedException);
    // Another version reads nothing past the view's block.
    Bytes other = record;
    // Byte 0 is the version; with 9 the label is not read and stays empty.
    other[0] = 9;
    EXPECT_EQ(ReadBack<EditText>(other)->GetLabel().Length(), 0);
    // Every byte flipped in turn: a field or the read error, never a crash.
    for (size_t i = 0; i < record.size(); ++i) {
        Bytes flipped = record;
        flipped[i] = static_cast<unsigned char>(flipped[i] ^ 0xFF);
        try {
            // The result is dropped at once, so destroying a field read from damaged data is tried
            // as well.
            ReadBack<EditText>(flipped);
        } catch (const FWReadFailedException&) {
        }
    }
}

TEST_F(EditTextTest, CutCopyAndPasteGoThroughTheFrameworkClipboardAndWindows)
{
    EditText* field = Make(FWRect(10, 10, 200, 30), nullptr);
    window->ViewMngr().SetFocus(field);
    field->SetText("hello world");
    // Characters 0 up to but not including 5: "hello".
    field->SetSelection(0, 5);
    EXPECT_TRUE(EditTextCanCopy(window.get()));
    EditTextCopy(window.get());
    // Read through the Windows calls to show that the copy leaves the framework. Another window
    // cannot open the clipboard while it is open here, so it is closed before the cut.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE handle = GetClipboardData(CF_TEXT);
    ASSERT_NE(handle, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(handle)), "hello");
    GlobalUnlock(handle);
    CloseClipboard();

    EditTextCut(window.get());
    EXPECT_EQ(StringOf(*field), " world");
    // The caret goes to the end of " world" with nothing selected: there is nothing to cut, but a
    // paste needs only a place to insert.
    field->SetSelection(6, 6);
    EXPECT_FALSE(EditTextCanCut(window.get()));
    EXPECT_TRUE(EditTextCanPaste(window.get()));
    EditTextPaste(window.get());
    EXPECT_EQ(StringOf(*field), " worldhello");
    int32_t start = 0, end = 0;
    field->GetSelection(start, end);
    // The caret ends after the pasted text: 6 + 5 = 11.
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 11);

    // A pattern refuses what it cannot take; the text stays.
    field->SetNumberEntry(true, 0, false);
    // The clipboard still holds "hello" from the cut, which a number pattern cannot take.
    field->SetText("12");
    field->SetSelection(2, 2);
    EXPECT_FALSE(EditTextCanPaste(window.get()));
    FWEvent none;
    // Called directly although EditTextCanPaste said no: the field itself must refuse, not just
    // the menu command.
    field->Paste(none);
    EXPECT_EQ(StringOf(*field), "12");
    // No focus field: nothing happens.
    window->ViewMngr().SetFocus(nullptr);
    EXPECT_FALSE(EditTextCanCopy(window.get()));
    // Without a focused field the command has no target and must return without harm.
    EditTextClear(window.get());
    window->FlushPendingHit();
}

TEST_F(EditTextTest, AMegabytePasteIntoAPatternFieldStaysBounded)
{
    EditText* field = Make(FWRect(10, 10, 200, 30), nullptr);
    field->SetNumberEntry(true, 0, false);
    FWClipboard& clipboard = FWClipboard::Instance();
    const auto started = std::chrono::steady_clock::now();
    // Digits are accepted and give 1 << 20 = 1048576 characters; letters are refused and leave the
    // field empty. Both paths must cope with the full megabyte.
    for (char fill : {'7', 'x'}) {
        const std::string big(1 << 20, fill);
        clipboard.Clear();
        clipboard.PutData(new FWClipboardText(FWDynamicString(static_cast<int32_t>(big.size()), big.data())));
        // Emptied before each paste, so the length afterwards comes from this paste alone and not
        // from the digits of the round before.
        field->SetText("");
        FWEvent none;
        field->Paste(none);
        EXPECT_EQ(field->TextLength(), fill == '7' ? 1 << 20 : 0);
    }
    Repaint(*window);
    // One limit for both pastes and the repaint of the window. A steady clock is used, as changes
    // to the system time cannot disturb it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // The clipboard is one shared instance, so the megabyte is removed before other tests use it.
    clipboard.Clear();
    window->FlushPendingHit();
}

TEST_F(EditTextTest, MeasuredFieldsShowTheUnitAndReadTermSequences)
{
    EditText* field = Make(FWRect(10, 10, 200, 30), nullptr);
    field->SetID(5);
    const FWLengthUnit* feet = FWFindLengthUnit("foot");
    ASSERT_NE(feet, nullptr);
    // The field functions take lengths in internal units: 2.5 feet are converted first, and the
    // field shows them in feet again.
    FWSetLengthField(window.get(), 5, feet->ToInternal(2.5), feet);
    FWDynamicString expected;
    feet->Format(2.5, expected);
    EXPECT_EQ(StringOf(*field), std::string(expected.CStr()));
    EXPECT_EQ(field->GetInputPattern(), FWGetLengthTokenizer());
    // Sequence mode goes with the length tokenizer and lets one entry hold several terms, as in
    // the text set next.
    EXPECT_TRUE(field->GetSequenceMode());

    field->SetText("5ft 3in");
    double value = 0;
    const FWLengthUnit* unit = nullptr;
    FWParseLengthField(window.get(), 5, value, unit);
    EXPECT_EQ(unit, feet);
    // 5 feet and 3 of 12 inches make 5.25, given in the unit that is returned with it.
    EXPECT_DOUBLE_EQ(value, 5.25);

    // Another class or no view with the ID: nothing is touched.
    PushButton* button = AddToTree<PushButton>(*window);
    button->Init(window.get(), FWRect(10, 50, 90, 70), nullptr, 0);
    button->SetID(6);
    for (int32_t id : {6, 99}) {
        // The starting values are chosen to be recognisable: if parsing wrote to its outputs, even
        // a zero, the checks below would show it.
        double kept = 1.5;
        const FWLengthUnit* keptUnit = feet;
        FWSetLengthField(window.get(), id, 1.0, nullptr);
        FWParseLengthField(window.get(), id, kept, keptUnit);
        EXPECT_EQ(kept, 1.5);
        EXPECT_EQ(keptUnit, feet);
        double angle = 2.0;
        const FWAngleUnit* angleUnit = nullptr;
        FWSetAngleField(window.get(), id, 1.0, nullptr);
        FWParseAngleField(window.get(), id, angle, angleUnit);
        EXPECT_EQ(angle, 2.0);
        EXPECT_EQ(angleUnit, nullptr);
    }
}

TEST_F(EditTextTest, AWindowDescriptionGivesTheLabelAndTheNumberKind)
{
    // Wraps the view text in a window description and compiles it to a record. On failure it
    // returns false and error holds the message with file and line.
    const auto build = [](const std::string& views, Bytes& record, std::string& error) {
        return DescriptionRecord(DescribedWindow(views), record, error);
    };
    Bytes record;
    std::string error;
    EXPECT_FALSE(build("view EditText { rect 10 10 200 0 relative }", record, error));
    EXPECT_EQ(error, "w.wintdef:3: an EditText takes \"relative\" only with \"number\"");
    // Without a valid kind there is no record at all; the message names the keyword and the
    // refused value.
    EXPECT_FALSE(build("view EditText { number 6 }", record, error));
    EXPECT_EQ(error, "w.wintdef:3: the value 6 is out of range for number");

    ASSERT_TRUE(build("view EditText { id 20 rect 10 10 200 0 label \"Count:\" number 1 relative }", record, error))
        << error;
    // The window is never opened: loading the views and laying them out must work without it being
    // on the screen.
    FWWindow closed(FWWindow::Document);
    ASSERT_TRUE(closed.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    // The cast gives null both for a missing view and for one of another class, so one check
    // covers the two.
    EditText* field = dynamic_cast<EditText*>(closed.ViewMngr().FindViewByID(20));
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->GetLabel().CStr(), "Count:");
    EXPECT_EQ(field->GetNumberKind(), 1);
    EXPECT_TRUE(field->IsRelativeEntry());
    EXPECT_EQ(field->GetInputPattern(), FWGetNumberPattern(1, true));
    // The label takes its room on the left, so the right edge of the box stays at the 200 of the
    // description.
    EXPECT_EQ(field->GetBoxRect().right, 200);
}

TEST_F(EditTextTest, TheSettingsOnlyTheDialogUsesStartAtZeroAndStayOutOfTheRecord)
{
    EditText* field = Make(FWRect(10, 20, 200, 30), "Size:");
    EXPECT_FALSE(field->GetHideControls());
    EXPECT_FALSE(field->GetEventHandling());
    // The integer and the decimal values have the same number of slots, and each starts at zero.
    for (int32_t i = 0; i < EditText::kAutoValueCount; ++i) {
        EXPECT_EQ(field->GetAutoValue(i), 0);
        EXPECT_EQ(field->GetDecimalAutoValue(i), 0.0f);
    }
    const Bytes before = RecordOf(*field);
    field->SetHideControls(true);
    field->SetEventHandling(true);
    field->SetAutoValue(2, -5);
    field->SetDecimalAutoValue(1, 2.5f);
    EXPECT_TRUE(field->GetHideControls());
    EXPECT_TRUE(field->GetEventHandling());
    EXPECT_EQ(field->GetAutoValue(2), -5);
    EXPECT_EQ(field->GetDecimalAutoValue(1), 2.5f);
    // Setting slot 2 must not touch its neighbours.
    EXPECT_EQ(field->GetAutoValue(0), 0);
    // All four settings now differ from their defaults, yet the bytes are the same as before. They
    // are lost when a field is written and read back.
    EXPECT_EQ(RecordOf(*field), before);
    std::unique_ptr<EditText> read = ReadBack<EditText>(before);
    EXPECT_FALSE(read->GetHideControls());
    EXPECT_EQ(read->GetAutoValue(2), 0);
}
