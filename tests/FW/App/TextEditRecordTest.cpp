// The text engine of the fields: words, the caret's steps and selections by key, undo runs,
// refused keys, double-byte characters (a double-byte code page set for the process, since
// the test machine's is single-byte) and texts that end inside a character.

#include "WidgetTestSupport.h"

#include "EditTextFilter.h"
#include "FWDynamicString.h"
#include "FWEvent.h"
#include "FWNumberParsing.h"
#include "TextEditRecord.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace WidgetTest;

namespace {

// Arrows and deleting keys arrive in the same field as typed characters and are told apart by
// these codes alone. The tests below also send 1 for Home and 4 for End.
constexpr uint8_t kLeft = 28;
constexpr uint8_t kRight = 29;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;

// The event has no window, since the record is handed its keys directly. The key is an unsigned
// byte so that both halves of a double-byte character fit; callers cast, because char may be
// signed.
FWEvent Key(uint8_t c, uint16_t modifiers = 0)
{
    FWEvent event(FWEvent::kKeyDown, nullptr, 0);
    event.key = c;
    event.modifiers = modifiers;
    return event;
}

// Copies by the record's length and not up to the first zero byte, so the result has exactly the
// bytes the record counts.
std::string TextOf(const TextEditRecord& record)
{
    return std::string(record.Text().CStr(), static_cast<size_t>(record.Length()));
}

// The length is in bytes, so a double-byte character counts as two.
void SetText(TextEditRecord& record, const char* text)
{
    record.SetText(static_cast<int32_t>(std::strlen(text)), text);
}

// Byte offsets into the text. When start and end are equal there is only a caret.
struct Selection {
    int32_t start;
    int32_t end;
};

Selection SelectionOf(const TextEditRecord& record)
{
    Selection s{0, 0};
    record.GetSelection(s.start, s.end);
    return s;
}

// Sets a double-byte code page for one test and the system's again afterwards.
class CodePageScope {
public:
    explicit CodePageScope(uint32_t codePage) { FWSetTextCodePage(codePage); }
    // Runs also when a failed ASSERT leaves the test early, so the code page, which holds for the
    // whole process, does not reach the tests that follow.
    ~CodePageScope() { FWSetTextCodePage(0); }
};

// Two bytes of one character in code page 932.
const char kWide[] = "\x82\xA0";

}  // namespace

TEST(TextEditRecordTest, WordsOfNumbersContractionsAndHyphensAreWhole)
{
    // All offsets from "from" to "to", both included, must give the word that runs from start up
    // to, but not including, end.
    struct Case {
        const char* text;
        int32_t from;
        int32_t to;
        int32_t start;
        int32_t end;
    };
    // In "cost 12.5% more" the offset 4 just after "cost" still finds that word. Offset 5, just
    // before the number, finds the space in front of it, and 6 to 9 find the number with its point
    // and percent sign. At the end of the text the word is empty.
    const Case cases[] = {
        {"cost 12.5% more", 0, 4, 0, 4},   {"cost 12.5% more", 5, 5, 4, 5},
        {"cost 12.5% more", 6, 9, 5, 10},  {"cost 12.5% more", 10, 10, 10, 11},
        {"cost 12.5% more", 11, 14, 11, 15}, {"cost 12.5% more", 15, 15, 15, 15},
        {"don't stop", 3, 3, 0, 5},        {"$1,000.50 ok", 3, 3, 0, 9},
        {"a-b c", 1, 1, 0, 3},
    };
    // Finding words needs neither a window nor a rectangle, and one record serves for all the
    // cases.
    TextEditRecord record(FWRect(), nullptr, false);
    for (const Case& c : cases) {
        SetText(record, c.text);
        for (int32_t offset = c.from; offset <= c.to; ++offset) {
            // No offset is -1, so a result that FindWord failed to write would show up.
            int32_t start = -1, end = -1;
            record.FindWord(offset, start, end);
            EXPECT_EQ(start, c.start) << c.text << " at " << offset;
            EXPECT_EQ(end, c.end) << c.text << " at " << offset;
        }
    }
}

TEST(TextEditRecordTest, ShiftArrowsGrowAndShrinkFromTheAnchor)
{
    ReportWindowPtr window = OpenReportWindow();
    // Declared after the window, so the record is destroyed first and its window pointer stays
    // good for as long as it lives.
    TextEditRecord record(FWRect(), window.get(), false);
    record.SetRect(FWRect(10, 10, 200, 30));
    SetText(record, "abcdefgh");
    record.SetActive(true);
    record.SetSelection(5, 5);
    // The anchor stays at 5 and the other end moves to 4. Shift-Right then moves that same end
    // back, which closes the range instead of extending it to 6.
    EXPECT_TRUE(record.HandleKey(Key(kLeft, FWEvent::kShiftKey), nullptr, false, nullptr));
    EXPECT_EQ(SelectionOf(record).start, 4);
    EXPECT_EQ(SelectionOf(record).end, 5);
    EXPECT_EQ(record.GetAnchor(), 5);
    record.HandleKey(Key(kRight, FWEvent::kShiftKey), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).start, 5);
    EXPECT_EQ(SelectionOf(record).end, 5) << "the caret comes back";

    // From the caret at 5 this selects 4 to 5 again. The plain Left after it only drops the range
    // and stays at 4; it does not go one further to 3.
    record.HandleKey(Key(kLeft, FWEvent::kShiftKey), nullptr, false, nullptr);
    record.HandleKey(Key(kLeft), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).start, 4);
    EXPECT_EQ(SelectionOf(record).end, 4) << "Left on a range leaves a caret at its start";

    // Home and End, and the arrows at the ends, which change nothing.
    record.HandleKey(Key(1), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).end, 0);
    record.HandleKey(Key(kLeft), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).end, 0);
    record.HandleKey(Key(4), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).start, 8);
    record.HandleKey(Key(kRight), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).start, 8);
    // Command keys other than Command-Z are the menus'.
    EXPECT_FALSE(record.HandleKey(Key('c', FWEvent::kCommandKey), nullptr, false, nullptr));
    record.SetActive(false);
}

TEST(TextEditRecordTest, CommandZRestoresTheTextFromBeforeTheCurrentRun)
{
    TextEditRecord record(FWRect(), nullptr, false);
    SetText(record, "ab");
    record.SetSelection(2, 2);
    for (char c : std::string("cd"))
        record.HandleKey(Key(static_cast<uint8_t>(c)), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "abcd");
    // The first Backspace ends the typing run and begins a deleting one. The text is kept as it
    // was at that moment, "abcd", and the two Backspaces after it belong to the same run.
    record.HandleKey(Key(kBackspace), nullptr, false, nullptr);
    record.HandleKey(Key(kBackspace), nullptr, false, nullptr);
    record.HandleKey(Key(kBackspace), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "a");
    record.HandleKey(Key('z', FWEvent::kCommandKey), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "abcd") << "the text as the deleting run found it";
    EXPECT_EQ(SelectionOf(record).start, 4);
    // Undo swaps the present text with the kept one, so there is one level that goes back and
    // forth. The capital letter works as well.
    record.HandleKey(Key('Z', FWEvent::kCommandKey), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "a") << "a second undo takes the undo back";
}

TEST(TextEditRecordTest, ARefusedKeyLeavesTextAndCaretAndIsStillHandled)
{
    TextEditRecord record(FWRect(), nullptr, false);
    RETokenizer* unsignedWhole = FWGetNumberPattern(0, false);
    // Has to stop the test here: without a pattern nothing would refuse the keys below.
    ASSERT_NE(unsignedWhole, nullptr);
    SetText(record, "12");
    record.SetSelection(1, 1);
    // The pattern is tried on the whole text the key would give, "1-2" and then "1x2", and not on
    // the key alone. True means the key was dealt with, even though nothing was typed.
    EXPECT_TRUE(record.HandleKey(Key('-'), unsignedWhole, false, nullptr));
    EXPECT_TRUE(record.HandleKey(Key('x'), unsignedWhole, false, nullptr));
    EXPECT_EQ(TextOf(record), "12");
    EXPECT_EQ(SelectionOf(record).start, 1);
    EXPECT_EQ(SelectionOf(record).end, 1);
    EXPECT_TRUE(record.HandleKey(Key('5'), unsignedWhole, false, nullptr));
    // The accepted 5 goes in at the caret between 1 and 2, and the caret moves on behind it.
    EXPECT_EQ(TextOf(record), "152");

    // A filter decides when there is no pattern; a pattern wins over it.
    struct NoSpaces : EditTextFilter {
        // Gets the whole text as it would be after the key, so a filter can judge the result and
        // not only the new character.
        bool Accept(const FWString& candidate) override
        {
            return std::memchr(candidate.CStr(), ' ', static_cast<size_t>(candidate.Length())) == nullptr;
        }
    } noSpaces;
    record.HandleKey(Key(' '), nullptr, false, &noSpaces);
    EXPECT_EQ(TextOf(record), "152");
    // The filter is passed too but is not the one that decides. The 7 goes in behind the 5, where
    // the caret has stayed since the refused space.
    record.HandleKey(Key('7'), unsignedWhole, false, &noSpaces);
    EXPECT_EQ(TextOf(record), "1572");
    // Tab and Return are the window's: handled, nothing typed.
    EXPECT_TRUE(record.HandleKey(Key(9), nullptr, false, nullptr));
    EXPECT_TRUE(record.HandleKey(Key(13), nullptr, false, nullptr));
    EXPECT_EQ(TextOf(record), "1572");
}

TEST(TextEditRecordTest, ALoneSignIsTheBeginningOfASignedNumber)
{
    // Fields are typed character by character: every beginning of a number is taken.
    TextEditRecord record(FWRect(), nullptr, false);
    RETokenizer* signedWhole = FWGetNumberPattern(1, false);
    ASSERT_NE(signedWhole, nullptr);
    // A sign alone is not yet a number, but refusing it would make it impossible to type -4 from
    // the left.
    record.HandleKey(Key('-'), signedWhole, false, nullptr);
    record.HandleKey(Key('4'), signedWhole, false, nullptr);
    EXPECT_EQ(TextOf(record), "-4");
    // The caret is after the 4, so the text would be "-4-", which no signed number begins with.
    record.HandleKey(Key('-'), signedWhole, false, nullptr);
    EXPECT_EQ(TextOf(record), "-4");
}

TEST(TextEditRecordTest, ADoubleByteCharacterIsTypedDeletedAndSteppedOverWhole)
{
    // Declared first, so the code page is set before the record sees any text and is put back
    // after the record and the window are gone.
    CodePageScope codePage(932);
    ReportWindowPtr window = OpenReportWindow();
    TextEditRecord record(FWRect(), window.get(), false);
    record.SetRect(FWRect(10, 10, 200, 30));
    SetText(record, "ab");
    record.SetActive(true);
    record.SetSelection(1, 1);

    // The lead byte is held back until its second byte comes, and the text stays as it was. The
    // caret's blinking is off for that time.
    record.HandleKey(Key(static_cast<uint8_t>(kWide[0])), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "ab") << "a lead byte alone shows nothing";
    EXPECT_FALSE(record.IsBlinkEnabled());
    // Both bytes go in together at offset 1, which puts the caret at 1 + 2 = 3 and turns the
    // blinking on again.
    record.HandleKey(Key(static_cast<uint8_t>(kWide[1])), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), std::string("a") + kWide + "b");
    EXPECT_TRUE(record.IsBlinkEnabled());
    EXPECT_EQ(SelectionOf(record).start, 3);

    // No position between the two bytes: by key and by mouse.
    record.HandleKey(Key(kLeft), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).start, 1);
    record.HandleKey(Key(kRight), nullptr, false, nullptr);
    EXPECT_EQ(SelectionOf(record).start, 3);
    // The character takes offsets 1 and 2, so a caret at 2 would split it. The mouse positions run
    // from the left edge to well past the short text.
    for (int32_t x = 0; x < 60; ++x)
        ASSERT_NE(record.PositionFromX(x), 2) << x;

    // Backspace after the character and Delete before it take both bytes.
    record.HandleKey(Key(kBackspace), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "ab");
    EXPECT_EQ(SelectionOf(record).start, 1);
    // The same text is set afresh to try the deletion from the other side, with the caret before
    // the character.
    SetText(record, (std::string("a") + kWide + "b").c_str());
    record.SetSelection(1, 1);
    record.HandleKey(Key(kDelete), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "ab");
    record.SetActive(false);
}

TEST(TextEditRecordTest, ATextEndingInALeadByteStaysWithinItsBytes)
{
    CodePageScope codePage(932);
    TextEditRecord record(FWRect(), nullptr, false);
    // The last byte announces a second one that is not there. Code that steps over two bytes here
    // would run past the end of the text.
    const std::string text = std::string("ab") + kWide[0];
    SetText(record, text.c_str());
    record.SetSelection(3, 3);
    // Only the one byte that exists is removed, and the "b" before it stays.
    record.HandleKey(Key(kBackspace), nullptr, false, nullptr);
    EXPECT_EQ(TextOf(record), "ab");
    SetText(record, text.c_str());
    record.SetSelection(2, 2);
    record.HandleKey(Key(kDelete), nullptr, false, nullptr);
    // Only the limit is checked, because what matters is that deleting at the half character does
    // not leave a length beyond the three bytes.
    EXPECT_LE(record.Length(), 3);
    for (int32_t x = 0; x < 100; x += 3) {
        const int32_t p = record.PositionFromX(x);
        EXPECT_GE(p, 0);
        EXPECT_LE(p, record.Length());
    }
    int32_t start = 0, end = 0;
    // Looking for a word at the very end must also stop at the last byte, as the mouse positions
    // above do.
    record.FindWord(record.Length(), start, end);
    EXPECT_LE(end, record.Length());
}
