// The message box: its layout, the keys and buttons that end it and the results they give,
// FWShowMessageF, long and literal texts, and the presenter that the platform start-up
// installs, through which the failure sentences and the assertion box are shown. Each box
// runs its real modal loop; a driver in the loop's idle passes acts as the user.
// Screenshot: a box with three buttons.

#include "WidgetTestSupport.h"
#include "ViewsInArea.h"

#include "CancelButton.h"
#include "FWApp.h"
#include "FWAssertion.h"
#include "FWCursors.h"
#include "FWIdleProcess.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWReporting.h"
#include "FWUserMsg.h"
#include "FWUserMsgPresenter.h"
#include "OKButton.h"
#include "PictureBox.h"
#include "PushButton.h"
#include "StaticText.h"
#include "Win32_FWUtils.h"
#include "Win32_Private.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// Acts once, in the first idle pass in which a message box is shown on top.
class Driver : public FWIdleProcess {
public:
    explicit Driver(std::function<void(FWUserMsg&)> action) : fAction(std::move(action)) { Start(); }
    ~Driver() override { Stop(); }

    void Idle() override
    {
        FWUserMsg* box = dynamic_cast<FWUserMsg*>(FWModalDialog::GetTopDialog());
        if (fActed || !box || !box->IsShown())
            return;
        fActed = true;
        Stop();
        fAction(*box);
    }
    bool Acted() const { return fActed; }

private:
    std::function<void(FWUserMsg&)> fAction;
    bool fActed = false;
};

// The loop waits for its next event when an idle pass ends it; the user message ends the
// wait without one.
void Wake(FWWindow& window)
{
    PostMessageA(window.GetHWND(), WM_USER, 0, 0);
}

// The box drawn now and kept as a screenshot (within its own loop: nothing else is pumped).
void ShootBox(FWUserMsg& box, const std::string& name)
{
    box.InvalidateRect(nullptr);
    RedrawWindow(box.GetHWND(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    FrameworkTest::WindowPixels pixels(box.GetHWND(), true);
    EXPECT_TRUE(Screenshot::Save(name, pixels.Width(), pixels.Height(), pixels.Pixels()));
}

struct Metrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    FWFont font;
    Metrics()
    {
        font.SetBold(true);
        int32_t leading = 0;
        FWFont::GetMetrics(font, ascent, descent, leading);
    }
    int32_t Line() const { return ascent + 2 * descent; }
};

class UserMsgTest : public ::testing::Test {
protected:
    void SetUp() override { FWRegisterFrameworkViews(); }
};

}  // namespace

TEST_F(UserMsgTest, TheLayoutReservesLinesForWidthAndBreaks)
{
    const Metrics m;
    FWUserMsg shortLine("%s", "Short.");
    FWUserMsg::Layout layout = shortLine.ComputeLayout();
    // The note icon, 32 x 32, at (10, 10); the text beside it.
    EXPECT_EQ(layout.icon, FWRect(10, 10, 42, 42));
    EXPECT_EQ(layout.text, FWRect(62, 20, 362, static_cast<int16_t>(20 + 2 * m.Line()))) << "one short line reserves two";

    FWUserMsg breaks("A\r\n\r\nB");
    EXPECT_EQ(breaks.ComputeLayout().text.Height(), 3 * m.Line()) << "\"\\r\\n\\r\\n\" adds one line";
    FWUserMsg threeBreaks("A\nB\nC");
    EXPECT_EQ(threeBreaks.ComputeLayout().text.Height(), 4 * m.Line());

    // OK: 65 wide (71 grown) for a narrow label; 60 wide gives 100 (106).
    EXPECT_EQ(layout.ok.Width(), 71);
    EXPECT_EQ(layout.ok.right, 362 - 3 + 3);
    EXPECT_EQ(layout.ok.top, std::max<int32_t>(layout.text.bottom, 42) + 20 - 3);
    const std::string sixty = TextOfWidth(m.font, 60);
    ASSERT_FALSE(sixty.empty());
    FWUserMsg wide("Wide");
    wide.SetOKText(sixty.c_str());
    EXPECT_EQ(wide.ComputeLayout().ok.Width(), 106);

    // Cancel left of OK, the third button at the left.
    FWUserMsg three("Three buttons");
    three.SetCancelText("Cancel");
    three.SetThirdText("Don't Save");
    const FWUserMsg::Layout all = three.ComputeLayout();
    EXPECT_EQ(all.cancel.right, all.ok.left - 10);
    EXPECT_EQ(all.cancel.top, all.ok.top + 3);
    EXPECT_EQ(all.third.left, 10);
    EXPECT_EQ(all.third.Width(), std::max(WidthOf(m.font, "Don't Save") + 20, 65));

    // Without an icon the text starts at the margin.
    FWUserMsg bare("No icon");
    bare.SetIcon(0);
    EXPECT_EQ(bare.ComputeLayout().text.left, 20);
    EXPECT_TRUE(bare.ComputeLayout().icon.IsEmpty());
    bare.SetIcon(-5);
    EXPECT_TRUE(bare.ComputeLayout().icon.IsEmpty()) << "no icon below 1 either";
    FWUserMsg missing("Missing icon");
    missing.SetIcon(4242);
    EXPECT_TRUE(missing.ComputeLayout().icon.IsEmpty()) << "an icon that is not there leaves the text at the margin";
}

TEST_F(UserMsgTest, ThreeButtonsAndTheThirdsFirstLetterEndsItWithResultFour)
{
    for (uint8_t letter : {'D', 'd'}) {
        FWUserMsg box("Save changes to \"%s\"?", "Drawing");
        box.SetIcon(142);
        box.SetOKText("Save");
        box.SetCancelText("Cancel");
        box.SetThirdText("Don't Save");
        int32_t before = 0;
        int32_t after = 0;
        Driver driver([&](FWUserMsg& shown) {
            const std::vector<PushButton*> buttons = ViewsOf<PushButton>(shown);
            ASSERT_EQ(buttons.size(), 3u);
            EXPECT_EQ(ViewsOf<OKButton>(shown).size(), 1u);
            EXPECT_EQ(ViewsOf<CancelButton>(shown).size(), 1u);
            EXPECT_EQ(shown.GetThirdButton()->GetID(), 2);
            EXPECT_TRUE(shown.GetThirdButton()->IsBold());
            ASSERT_EQ(ViewsOf<PictureBox>(shown).size(), 1u);
            EXPECT_EQ(ViewsOf<PictureBox>(shown)[0]->GetImageID(), 142);
            if (letter == 'D')
                ShootBox(shown, "UserMsgTest.ThreeButtons");
            ScriptedInputSource clock(5000);
            FWInputSourceScope scope(&clock);
            before = FWTickCount();
            FWEvent key(FWEvent::kKeyDown, &shown, 0);
            key.key = letter;
            EXPECT_TRUE(shown.KeyDown(key));
            after = FWTickCount();
            Wake(shown);
        });
        EXPECT_TRUE(box.Run());
        EXPECT_TRUE(driver.Acted());
        EXPECT_EQ(box.GetResult(), FWUserMsg::kThird);
        EXPECT_GE(after - before, 6) << "the third button flashed first";
        box.BroadcastMessage(Dependable::IsBeingDeleted);
    }
}

// A message box sets no title: its title strip shows the program's name (its native window
// carries the message's text for the system). Its views lie inside its view area whatever it
// holds: one line, several, three buttons.
TEST_F(UserMsgTest, ABoxShowsTheProgramsNameAndKeepsItsViewsInsideItsViewArea)
{
    const std::string program = Win32_Private::Instance().GetAppName();
    Win32_Private::Instance().SetAppName("Halvorn Carrowind");
    const struct {
        const char* text;
        bool threeButtons;
    } boxes[] = {
        {"Short.", false},
        {"A first line\nA second line\nA third line, longer than the others are", false},
        {"Save changes to the drawing before closing it?", true},
    };
    for (const auto& entry : boxes) {
        FWUserMsg box("%s", entry.text);
        if (entry.threeButtons) {
            box.SetCancelText("Cancel");
            box.SetThirdText("Don't Save");
        }
        std::string shown;
        std::vector<std::string> outside = {"not looked at"};
        Driver driver([&](FWUserMsg& on) {
            shown = on.ShownTitle();
            outside = ViewsOutsideTheViewArea(on);
            if (entry.threeButtons)
                ShootBox(on, "UserMsgTest.ProgramsName");
            PostKey(on, VK_RETURN);
        });
        box.Run();
        EXPECT_TRUE(driver.Acted());
        EXPECT_EQ(shown, "Halvorn Carrowind") << entry.text;
        EXPECT_EQ(outside, std::vector<std::string>{}) << entry.text;
        box.BroadcastMessage(Dependable::IsBeingDeleted);
    }
    Win32_Private::Instance().SetAppName(program.c_str());
}

TEST_F(UserMsgTest, EscapeCancelsWithoutAResultAndACancelClickGivesThree)
{
    {
        FWUserMsg box("Escape me");
        box.SetCancelText("Cancel");
        Driver driver([](FWUserMsg& shown) { PostKey(shown, VK_ESCAPE); });
        EXPECT_FALSE(box.Run());
        EXPECT_EQ(box.GetResult(), FWUserMsg::kNone);
        box.BroadcastMessage(Dependable::IsBeingDeleted);
    }
    {
        FWUserMsg box("Click Cancel");
        box.SetCancelText("Cancel");
        Driver driver([](FWUserMsg& shown) {
            CancelButton* cancel = ViewsOf<CancelButton>(shown).at(0);
            const FWPoint centre = cancel->Rect().Center();
            ScriptedInputSource input;
            ScriptPress(input, shown, {centre});
            FWInputSourceScope scope(&input);
            FWEvent press = PressEvent(shown, centre);
            cancel->MouseDown(press);
            Wake(shown);
        });
        EXPECT_FALSE(box.Run());
        EXPECT_EQ(box.GetResult(), FWUserMsg::kCancel);
        box.BroadcastMessage(Dependable::IsBeingDeleted);
    }
    {
        FWUserMsg box("Return takes OK");
        Driver driver([](FWUserMsg& shown) { PostKey(shown, VK_RETURN); });
        EXPECT_TRUE(box.Run());
        EXPECT_EQ(box.GetResult(), FWUserMsg::kOK);
        box.BroadcastMessage(Dependable::IsBeingDeleted);
    }
}

TEST_F(UserMsgTest, ShowMessageFormatsOnceAndLongTextsAreCut)
{
    EXPECT_FALSE(FWShowMessageF(nullptr));
    std::string shownText;
    Driver driver([&](FWUserMsg& shown) {
        shownText = shown.GetText();
        PostKey(shown, VK_RETURN);
    });
    EXPECT_TRUE(FWShowMessageF("%d%% of %s", 50, "100%d"));
    EXPECT_EQ(shownText, "50% of 100%d") << "a \"%\" in the text is shown as it stands";

    const std::string longText(2000, 'x');
    FWUserMsg box("%s", longText.c_str());
    EXPECT_EQ(std::strlen(box.GetText()), 1023u);
}

TEST_F(UserMsgTest, ThePresenterShowsRequestsInTheBoxAndEscapeAnswersTheCancelButton)
{
    // The platform start-up installs the presenter for the whole program.
    ASSERT_TRUE(FWApp::InitPlatform());
    ASSERT_NE(dynamic_cast<FWUserMsgPresenter*>(FWMessagePresenter::Installed()), nullptr);

    // The assertion box: its text, icon and buttons; Escape takes "Switch to Debugger", so
    // the program goes on.
    std::string text;
    std::vector<std::string> labels;
    int32_t icon = 0;
    {
        Driver driver([&](FWUserMsg& shown) {
            text = shown.GetText();
            for (PushButton* button : ViewsOf<PushButton>(shown))
                labels.push_back(button->GetLabel().CStr());
            icon = ViewsOf<PictureBox>(shown).at(0)->GetImageID();
            PostKey(shown, VK_ESCAPE);
        });
        EXPECT_TRUE(FWAssertionFailure("50% broken", "Unit", 12));
    }
    EXPECT_EQ(text, "An assertion failed in Unit on line 12.\r\r50% broken");
    EXPECT_EQ(labels, (std::vector<std::string>{"Abort", "Switch to Debugger"}));
    EXPECT_EQ(icon, 141);

    // A failure sentence beeps and shows the sentence with the default icon.
    const int32_t beeps = FWBeepCount();
    {
        Driver driver([&](FWUserMsg& shown) {
            text = shown.GetText();
            icon = ViewsOf<PictureBox>(shown).at(0)->GetImageID();
            PostKey(shown, VK_RETURN);
        });
        FWReportError("The disk is full", "save the document \"x%.prj\"");
    }
    EXPECT_EQ(text, "Could not save the document \"x%.prj\" because The disk is full.");
    EXPECT_EQ(icon, 140);
    EXPECT_EQ(FWBeepCount(), beeps + 1);

    // The three answers of a question.
    FWMessageRequest question("Save changes?");
    question.SetButton1Text("Save");
    question.SetButton2Text("Cancel");
    question.SetButton3Text("Don't Save");
    struct Case {
        int32_t key;
        FWMessageButton answer;
    };
    for (const Case& c : {Case{VK_RETURN, kFWFirstButton}, Case{VK_ESCAPE, kFWSecondButton}, Case{'D', kFWThirdButton}}) {
        Driver driver([&](FWUserMsg& shown) { PostKey(shown, c.key); });
        EXPECT_EQ(FWMessagePresenter::Show(question), c.answer) << c.key;
    }
}
