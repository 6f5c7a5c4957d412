// The text-entry dialog: its layout with and without a prompt, the validator that keeps it
// open, Return, OK and Escape. Each dialog runs its real modal loop; a driver in the loop's
// idle passes acts as the user.
// Screenshot: the dialog with a prompt.

#include "WidgetTestSupport.h"
#include "ViewsInArea.h"

#include "CancelButton.h"
#include "EditText.h"
#include "FWDynamicString.h"
#include "FWGetTextDlog.h"
#include "FWIdleProcess.h"
#include "OKButton.h"
#include "StaticText.h"
#include "Win32_Private.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// Acts in each idle pass in which the dialog is shown on top, until the action answers
// that it is done.
class Driver : public FWIdleProcess {
public:
    // The action is stored before Start, so no idle pass can find it unset. A test builds its
    // driver before calling AskText, because that call returns only once the dialog has closed.
    explicit Driver(std::function<bool(FWGetTextDlog&, int32_t)> action) : fAction(std::move(action)) { Start(); }
    // Leaves the idle list while fAction still exists.
    ~Driver() override { Stop(); }

    void Idle() override
    {
        // The cast gives null both when no dialog is on top and when the top one is of another
        // kind. Such passes return early and do not count, so the action sees pass 0 on the first
        // pass with the dialog showing.
        FWGetTextDlog* dialog = dynamic_cast<FWGetTextDlog*>(FWModalDialog::GetTopDialog());
        if (fDone || !dialog || !dialog->IsShown())
            return;
        // A bound on the passes, so that a dialog that never closes still ends the test.
        if (++fPasses > 200 || fAction(*dialog, fPasses - 1)) {
            fDone = true;
            Stop();
        }
    }
    int32_t Passes() const { return fPasses; }

private:
    std::function<bool(FWGetTextDlog&, int32_t)> fAction;
    bool fDone = false;
    int32_t fPasses = 0;
};

std::string FieldText(FWGetTextDlog& dialog)
{
    FWDynamicString text;
    dialog.GetTextField()->GetString(text);
    return text.CStr();
}

// Refuses texts with a space in them, counting its calls.
class NoSpaces : public FWGetTextDlog::Validator {
public:
    // strchr answers null when it finds no space, so "ab" and an empty text pass while "a b" is
    // refused.
    bool IsValid(const FWString& text) override
    {
        ++calls;
        return std::strchr(text.CStr(), ' ') == nullptr;
    }
    // Public so that a driver can tell from outside whether the dialog has asked yet.
    int32_t calls = 0;
};

class GetTextDlogTest : public ::testing::Test {
protected:
    void SetUp() override { FWRegisterFrameworkViews(); }
};

}  // namespace

TEST_F(GetTextDlogTest, WithoutAPromptTheFieldIsAtTenAndOKAndCancelFollowIt)
{
    FWDynamicString text("first");
    // The driver copies its readings into these locals, since the dialog can be examined only
    // while AskText runs; the checks follow afterwards.
    FWRect field, ok, cancel;
    int32_t height = 0, width = 0, top = 0, left = 0;
    bool focused = false, selected = false;
    Driver driver([&](FWGetTextDlog& dialog, int32_t) {
        EXPECT_TRUE(ViewsOf<StaticText>(dialog).empty());
        field = dialog.GetTextField()->Rect();
        ok = ViewsOf<OKButton>(dialog).at(0)->Rect();
        cancel = ViewsOf<CancelButton>(dialog).at(0)->Rect();
        const FWRect content = dialog.GetContentRect();
        height = content.Height();
        width = content.Width();
        top = dialog.GetContentTop();
        left = dialog.GetContentLeft();
        focused = dialog.ViewMngr().FocusView() == dialog.GetTextField();
        int32_t start = 0, end = 0;
        dialog.GetTextField()->GetSelection(start, end);
        // "first" has five characters, so a selection of the whole text runs from 0 to 5.
        selected = start == 0 && end == 5;
        // The key is posted, not handled here: the modal loop takes it after this idle pass, so
        // the dialog is still open while the action runs.
        PostKey(dialog, VK_RETURN);
        return true;
    });
    EXPECT_TRUE(FWGetTextDlog::AskText(nullptr, &text, nullptr));
    EXPECT_STREQ(text.CStr(), "first");
    EXPECT_EQ(field.top, 10);
    EXPECT_EQ(field.left, 10);
    EXPECT_EQ(width, 320);
    // The view area holds the field, the buttons 33 below it and a margin of 10 under them.
    EXPECT_EQ(height, 10 + 17 + 33 + 10 + top + left);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(selected) << "the whole text is selected";
    // With the field from 10 to 27, OK runs from 34 to 60: 26 high, 71 wide and flush with the
    // field's right edge.
    EXPECT_EQ(ok, FWRect(static_cast<int16_t>(field.right - 71), static_cast<int16_t>(field.bottom + 7),
                         field.right, static_cast<int16_t>(field.bottom + 33)));
    // OK's rectangle reaches 3 further out than Cancel's on each side: 71 wide against 65, which
    // turns a gap of 10 into 13.
    EXPECT_EQ(cancel.right, ok.left - 10 - 3);
    EXPECT_EQ(cancel.Width(), ok.Width() - 6);
}

TEST_F(GetTextDlogTest, APromptGoesAboveTheFieldAndTheTypedTextIsTheAnswer)
{
    FWDynamicString text("Render slave");
    // The start values differ, so the comparison below fails if the driver never ran.
    int32_t promptBottom = -1, fieldTop = -2;
    Driver driver([&](FWGetTextDlog& dialog, int32_t pass) {
        EditText* field = dialog.GetTextField();
        if (pass == 0) {
            promptBottom = ViewsOf<StaticText>(dialog).at(0)->Rect().bottom;
            fieldTop = field->Rect().top;
            // The characters go straight to the field, so all of them are in before the posted
            // Return is handled. The first replaces the selected text, the others follow it.
            for (char c : std::string("Port 4000")) {
                FWEvent key(FWEvent::kKeyDown, &dialog, 0);
                // Going through uint8_t keeps a char above 127 from becoming a negative key code
                // where char is signed.
                key.key = static_cast<uint8_t>(c);
                field->KeyDown(key);
            }
            dialog.InvalidateRect(nullptr);
            // Paints at once instead of waiting for the loop's next paint message, so the pixels
            // read below show the typed text.
            RedrawWindow(dialog.GetHWND(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            FrameworkTest::WindowPixels pixels(dialog.GetHWND(), true);
            EXPECT_TRUE(Screenshot::Save("GetTextDlogTest.WithPrompt", pixels.Width(), pixels.Height(),
                                         pixels.Pixels()));
            PostKey(dialog, VK_RETURN);
            return true;
        }
        return false;
    });
    EXPECT_TRUE(FWGetTextDlog::AskText("Enter the name of the render slave:", &text, nullptr));
    EXPECT_EQ(fieldTop, promptBottom);
    EXPECT_STREQ(text.CStr(), "Port 4000") << "typing replaced the selected text";
}

// The dialog sets no title: it shows the program's name, in its title strip and as its native
// window's text; its views lie inside its view area, with a prompt and without.
TEST_F(GetTextDlogTest, ItShowsTheProgramsNameAndKeepsItsViewsInsideItsViewArea)
{
    // The name belongs to the whole program, so it is kept here and put back at the end for the
    // tests that follow.
    const std::string program = Win32_Private::Instance().GetAppName();
    Win32_Private::Instance().SetAppName("Halvorn Drovemark");
    // The cast gives both list elements the type const char*; a bare nullptr would leave the loop
    // without one common element type.
    for (const char* prompt : {static_cast<const char*>(nullptr), "Enter the name of the render slave:"}) {
        FWDynamicString text("Render slave");
        std::string shown, native;
        // Starts non-empty, so the check for an empty list also fails if the driver never looked.
        std::vector<std::string> outside = {"not looked at"};
        Driver driver([&](FWGetTextDlog& dialog, int32_t) {
            shown = dialog.ShownTitle();
            char buffer[256] = {};
            GetWindowTextA(dialog.GetHWND(), buffer, sizeof buffer);
            native = buffer;
            outside = ViewsOutsideTheViewArea(dialog);
            if (prompt) {
                dialog.InvalidateRect(nullptr);
                RedrawWindow(dialog.GetHWND(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                FrameworkTest::WindowPixels pixels(dialog.GetHWND(), true);
                EXPECT_TRUE(Screenshot::Save("GetTextDlogTest.ProgramsName", pixels.Width(), pixels.Height(),
                                             pixels.Pixels()));
            }
            // Escape is enough to close the dialog, as this test does not look at the answer.
            PostKey(dialog, VK_ESCAPE);
            return true;
        });
        FWGetTextDlog::AskText(prompt, &text, nullptr);
        EXPECT_EQ(shown, "Halvorn Drovemark");
        EXPECT_EQ(native, "Halvorn Drovemark");
        EXPECT_EQ(outside, std::vector<std::string>{}) << (prompt ? prompt : "no prompt");
    }
    Win32_Private::Instance().SetAppName(program.c_str());
}

TEST_F(GetTextDlogTest, ARefusingValidatorKeepsItOpenWithTheTextSelected)
{
    FWDynamicString text("a b");
    NoSpaces validator;
    std::string afterRefusal;
    bool wholeSelected = false, stillOpen = false;
    Driver driver([&](FWGetTextDlog& dialog, int32_t pass) {
        EditText* field = dialog.GetTextField();
        if (pass == 0) {
            // A bare caret after the first character: a selection from 0 to 3 seen later must then
            // come from the refusal, not from the dialog's opening.
            field->SetSelection(1, 1);
            PostKey(dialog, VK_RETURN);
            return false;
        }
        // Until the Return has been handled.
        if (validator.calls == 0)
            return false;
        {
            stillOpen = dialog.IsShown() && !dialog.IsDone();
            // This reads the caller's string, not the field, while the dialog is still open.
            afterRefusal = text.CStr();
            int32_t start = 0, end = 0;
            field->GetSelection(start, end);
            wholeSelected = start == 0 && end == 3;
            field->SetText("ab");
            OKButton* ok = ViewsOf<OKButton>(dialog).at(0);
            const FWPoint centre = ok->Rect().Center();
            // Declared before the scope, so it outlives its use as the current input source. The
            // press and its tracking then read the scripted mouse instead of the real one.
            ScriptedInputSource input;
            ScriptPress(input, dialog, {centre});
            FWInputSourceScope scope(&input);
            FWEvent press = PressEvent(dialog, centre);
            ok->MouseDown(press);
            // The click was delivered by a direct call and not through the message queue; a posted
            // message lets a wait on that queue return, so the loop can go on.
            PostMessageA(dialog.GetHWND(), WM_USER, 0, 0);
            return true;
        }
    });
    EXPECT_TRUE(FWGetTextDlog::AskText(nullptr, &text, &validator));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(afterRefusal, "a b") << "the caller's text is kept while refused";
    EXPECT_TRUE(wholeSelected);
    // One call for the refused "a b", one for the accepted "ab".
    EXPECT_EQ(validator.calls, 2);
    EXPECT_STREQ(text.CStr(), "ab");

    // A validator that overrides nothing accepts even an empty text.
    FWGetTextDlog::Validator base;
    EXPECT_TRUE(base.IsValid(FWDynamicString("")));
}

TEST_F(GetTextDlogTest, EscapeAnswersFalseAndLeavesTheString)
{
    FWDynamicString text("unchanged");
    Driver driver([&](FWGetTextDlog& dialog, int32_t) {
        // The field and the caller's string now differ, which shows that Escape drops what was
        // typed instead of copying it back.
        dialog.GetTextField()->SetText("typed");
        PostKey(dialog, VK_ESCAPE);
        return true;
    });
    EXPECT_FALSE(FWGetTextDlog::AskText("Escape", &text, nullptr));
    EXPECT_STREQ(text.CStr(), "unchanged");
}
