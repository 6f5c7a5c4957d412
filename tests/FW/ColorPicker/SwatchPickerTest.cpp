// The swatch picker in a shown window: the grid's places, adding, removing, scrolling and a
// drag across its cells; the pop-up's menu, its commands through their real dialogs (a
// driver in the modal loop acts as the user), the name rules, the cursors, and the swatch
// that the next opening starts with.
// Screenshots: the picker, and its swatch menu open.

#include "WidgetTestSupport.h"

#include "ColorButton.h"
#include "EditText.h"
#include "EventTestSupport.h"
#include "FWColorPickerManager.h"
#include "FWCursors.h"
#include "FWDynamicString.h"
#include "FWFileDialogPresenter.h"
#include "FWFileRequest.h"
#include "FWGetTextDlog.h"
#include "FWIdleProcess.h"
#include "FWIdleTimer.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "FWUserMsg.h"
#include "FWUserOp.h"
#include "Popup.h"
#include "Scroller.h"
#include "Swatch.h"
#include "SwatchFiles.h"
#include "SwatchPicker.h"
#include "SwatchStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// Acts in the idle passes of whichever modal dialog is on top, until the step answers that
// it is done; bounded, so that a dialog that never closes still ends the test.
class DialogDriver : public FWIdleProcess {
public:
    // The step sees the dialog on top at each pass and answers true once it has nothing left to
    // do. It is called again for as long as it answers false, so one driver can follow a chain of
    // dialogs.
    explicit DialogDriver(std::function<bool(FWModalDialog&)> step) : fStep(std::move(step)) { Start(); }
    ~DialogDriver() override { Stop(); }
    void Idle() override
    {
        FWModalDialog* dialog = FWModalDialog::GetTopDialog();
        // Passes without a shown dialog are not counted, so the driver can be made well before the
        // command that opens one.
        if (fDone || !dialog || !dialog->IsShown())
            return;
        // The count goes up before the step is called: passes 1 to 300 reach the step, pass 301
        // ends the driver without it.
        if (++fPasses > 300 || fStep(*dialog)) {
            fDone = true;
            Stop();
        }
    }

private:
    std::function<bool(FWModalDialog&)> fStep;
    int32_t fPasses = 0;
    bool fDone = false;
};

// Answers open and save dialogs with a fixed path (empty: cancelled).
class ScriptedFiles : public FWFileDialogPresenter {
public:
    // Install hands back the presenter it replaces, and the destructor puts that one back. Nested
    // objects of this kind must therefore end in reverse order, which scoping on the stack gives.
    ScriptedFiles() : fPrevious(Install(this)) {}
    ~ScriptedFiles() override { Install(fPrevious); }
    bool RunOpenDialog(FWFileRequest& request) override { return Answer(request); }
    bool RunSaveDialog(FWFileRequest& request) override { return Answer(request); }
    // Both dialog kinds end here. The request is recorded before the path is looked at, so a
    // cancelled dialog still leaves its prompt and type behind.
    bool Answer(FWFileRequest& request)
    {
        prompts.push_back(request.GetPrompt().CStr());
        // Only a request with file types adds an entry, and only its first type is kept. An index
        // into types matches the same index into prompts only while every request so far had a
        // type.
        if (!request.GetFileTypes().empty()) {
            const FWFileType& type = request.GetFileTypes().front();
            types.push_back(std::to_string(type.FileType()) + " " + type.Extension() + " " + type.Description());
        }
        defaultName = request.GetDefaultName().CStr();
        // False with no chosen path set is the answer for a user's Cancel.
        if (path.empty())
            return false;
        request.SetChosenPath(FWFilePath(path.c_str()));
        return true;
    }
    std::string path, defaultName;
    std::vector<std::string> prompts, types;

private:
    FWFileDialogPresenter* fPrevious;
};

// Makes message texts easy to compare: each carriage return becomes a bar, so a blank line between
// two sentences reads as "||". A null text gives an empty string.
std::string Lines(const char* text)
{
    std::string s(text ? text : "");
    std::replace(s.begin(), s.end(), '\r', '|');
    return s;
}

// The swatch list is shared by the whole program and outlives a test, so it is emptied on both
// sides of each one. The manager is declared after the window and is therefore destroyed before
// it.
class SwatchPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSwatches();
        window = OpenReportWindow(300, 200);
    }
    void TearDown() override { ResetProgramSwatches(); }

    SwatchPicker* Attached()
    {
        // The picker comes from the manager, so a test must not delete it. Its place, 20, 40, is
        // the base of the literal rectangles and points in the tests below.
        SwatchPicker* picker = dynamic_cast<SwatchPicker*>(manager.FindPicker(SwatchPicker::kID));
        picker->Attach(window.get(), 20, 40);
        return picker;
    }
    // A swatch of count colours, each with its index as red, appended and shown.
    Swatch* Show(SwatchPicker* picker, int32_t count)
    {
        Swatch* swatch = new Swatch(static_cast<int16_t>(count), "Test");
        for (int32_t i = 0; i < count; ++i)
            swatch->ColorAt(i).red = static_cast<uint8_t>(i);
        // The list and the menu are filled side by side. Appending straight to the list bypasses
        // the picker's own commands, so the menu item has to be added here to keep the two in
        // step.
        ProgramSwatches().Append(swatch);
        picker->Menu()->AppendItem(new FWOpItem("Test"));
        // SelectSwatch takes an index into the list, not into the menu: with the five built-ins
        // before it, the new swatch has index 5 but menu item 12.
        picker->SelectSwatch(ProgramSwatches().Count() - 1);
        return swatch;
    }
    static FWPoint Cell(SwatchPicker* picker, int32_t row, int32_t column)
    {
        const FWRect& r = picker->Display()->Rect();
        // Cells repeat every 10 pixels inside a one-pixel border, and 4 more leads near the middle
        // of one. With the grid at 21, 41, row 1 and column 0 give 26, 56. Rows count from the
        // first one in view, so the same point means another colour after scrolling.
        return FWPoint(static_cast<int16_t>(r.left + 1 + 10 * column + 4), static_cast<int16_t>(r.top + 1 + 10 * row + 4));
    }
    std::vector<std::string> MenuNames(SwatchPicker* picker)
    {
        std::vector<std::string> names;
        FWOpMenu* menu = picker->Menu();
        for (int32_t i = 0; i < menu->CountChildren(); ++i)
            names.push_back(menu->GetItem(i)->GetName().CStr());
        return names;
    }

    ReportWindowPtr window;
    FWColorPickerManager manager;
};

}  // namespace

TEST_F(SwatchPickerTest, TheGridKeepsAFreePlaceAddsThereAndRemovesWithControl)
{
    SwatchPicker* picker = Attached();
    EXPECT_EQ(ProgramSwatches().Count(), 5) << "no preference file: the built-ins";
    EXPECT_STREQ(picker->CurrentSwatch()->Name().CStr(), "System");
    CSwatchDisplay* display = picker->Display();
    // Fourteen columns of 10 pixels and one more make 141 across (162 - 21); eight rows make 81
    // down (122 - 41).
    EXPECT_EQ(display->Rect(), FWRect(21, 41, 162, 122));
    EXPECT_EQ(display->GetScroller()->Rect(), FWRect(161, 41, 168, 122));
    // The row count is count / 14 + 1: 256 / 14 is 18, so 19 rows, of which 8 fit. The span is the
    // number of rows that can be scrolled past.
    EXPECT_EQ(display->GetScroller()->GetSpan(), 19 - 8) << "256 colours in 19 rows";
    // The second move goes to the place the picker already has. It shows that MoveTo takes a
    // position and not a distance, as the parts would otherwise drift by another 10 pixels.
    for (int32_t move = 0; move < 2; ++move) {
        picker->MoveTo(30, 50);
        EXPECT_EQ(display->Rect(), FWRect(31, 51, 172, 132)) << "moved, " << move;
        EXPECT_EQ(display->GetScroller()->Rect(), FWRect(171, 51, 178, 132)) << "moved, " << move;
        EXPECT_EQ(picker->GetPopup()->Rect(), FWRect(99, 26, 179, 42)) << "moved, " << move;
    }
    // The literal points below, such as 21, 41, hold only for the first position.
    picker->MoveTo(20, 40);

    Swatch* swatch = Show(picker, 14);
    EXPECT_EQ(display->VisibleRows(), 2) << "a full row is followed by an empty one";
    struct Case {
        FWPoint point;
        int32_t hit;
    } const places[] = {{Cell(picker, 0, 0), 0},   {Cell(picker, 0, 13), 13}, {Cell(picker, 1, 0), CSwatchDisplay::kFree},
                        {Cell(picker, 7, 13), CSwatchDisplay::kFree}, {FWPoint(21, 41), CSwatchDisplay::kOutside},
                        {FWPoint(5, 5), CSwatchDisplay::kOutside}};
    // Any cell after the last colour counts as the free place, even in row 7 with only two rows in
    // use. The point 21, 41 is the corner of the border, so it belongs to no cell.
    for (const Case& c : places)
        EXPECT_EQ(display->HitTest(c.point), c.hit) << c.point.h << ", " << c.point.v;

    // A click on the free place adds the picker's colour.
    picker->SetColor(FWFloatColor(1, 1, 0.5f, 0.25f));
    FWEvent press = PressEvent(*window, Cell(picker, 1, 0));
    display->MouseDown(press);
    ASSERT_EQ(swatch->Count(), 15);
    EXPECT_EQ(swatch->ColorAt(14).red, 255);
    // Parts of a colour are cut, not rounded: 0.5 x 255 is 127.5 and gives 127, 0.25 x 255 is
    // 63.75 and gives 63.
    EXPECT_EQ(swatch->ColorAt(14).green, 127);
    EXPECT_EQ(swatch->ColorAt(14).blue, 63);

    // Control and a cell take it out; the colours after it move down.
    FWEvent control = PressEvent(*window, Cell(picker, 0, 1));
    // The display reads the Control key from the event as the command modifier, not from the
    // keyboard.
    control.modifiers = FWEvent::kCommandKey;
    display->MouseDown(control);
    ASSERT_EQ(swatch->Count(), 14);
    // The reds were 0, 1, 2 and on, so taking out index 1 brings the 2 to its place.
    EXPECT_EQ(swatch->ColorAt(1).red, 2);
    // A control-click (the context button) removes too, and adds at the free place.
    FWEvent context = PressEvent(*window, Cell(picker, 0, 0));
    display->ControlClick(context);
    EXPECT_EQ(swatch->Count(), 13);
    // The list now began 0, 2, 3; without its first colour it begins with 2.
    EXPECT_EQ(swatch->ColorAt(0).red, 2);
    Shoot(*window, "SwatchPickerTest_Grid");

    // The only colour of a swatch stays.
    Swatch* one = Show(picker, 1);
    FWEvent only = PressEvent(*window, Cell(picker, 0, 0));
    only.modifiers = FWEvent::kCommandKey;
    // Both ways of removing are tried, as each has its own entry into the display.
    display->MouseDown(only);
    display->ControlClick(only);
    EXPECT_EQ(one->Count(), 1);
}

TEST_F(SwatchPickerTest, RemovingNearTheEndOfAScrolledSwatchKeepsTheViewFull)
{
    SwatchPicker* picker = Attached();
    CSwatchDisplay* display = picker->Display();
    Swatch* swatch = Show(picker, 14 * 12 + 1);   // 13 rows
    Scroller* scroller = display->GetScroller();
    // 169 colours are 12 full rows and one over, so 13 rows with 8 in view leave 5 to scroll.
    EXPECT_EQ(scroller->GetSpan(), 5);
    scroller->SetValue(5);
    // The test passes the scroller's change on by hand, so the display takes up the new first row
    // here without any mouse input.
    display->HandleViewChanged(scroller, kFWViewChanges);
    EXPECT_EQ(display->FirstVisibleRow(), 5);
    // Five rows of 14 lie above the view, so its first cell is colour 70.
    EXPECT_EQ(display->HitTest(Cell(picker, 0, 0)), 70) << "rows counted from the first in view";
    display->RemoveColor(0);
    // One removal is not enough to lose a row: 168 colours fill 12 rows and still keep an empty
    // thirteenth for the free place. At 167 the free place fits in row 12, and the first row must
    // go back from 5 to 4.
    display->RemoveColor(0);
    EXPECT_EQ(swatch->Count(), 14 * 12 - 1);
    EXPECT_EQ(display->FirstVisibleRow(), 4) << "12 rows: the last 8 stay in view";
    EXPECT_EQ(scroller->GetValue(), 4);
    // 167 - 56 leaves 111 colours, 7 full rows and 13 over. These 8 rows just fill the view, so
    // nothing is left to scroll.
    for (int32_t i = 0; i < 14 * 4; ++i)
        display->RemoveColor(0);
    EXPECT_EQ(display->FirstVisibleRow(), 0);
    EXPECT_EQ(display->VisibleRows(), 8);
}

TEST_F(SwatchPickerTest, ADragAcrossTheCellsPicksZeroThenOneForEachNewCellThenTwo)
{
    ColorButton* button = AddToTree<ColorButton>(*window);
    button->Init(window.get(), FWRect(200, 150, 240, 170), FWColor(255, 0, 0, 0));
    // The picker's choices reach the button through the manager, and the button's notices to the
    // window are what this test counts.
    manager.AttachButton(button);
    SwatchPicker* picker = Attached();
    Show(picker, 20);
    // Drops whatever the set-up reported, so that only notices from the drag are left.
    window->changes.clear();
    std::vector<uint8_t> reds;
    {
        ScriptedInputSource input;
        // With 20 colours, row 1 column 0 is colour 14, while row 2 column 0 would be 28 and is
        // free. The drag thus picks 3, then 4; the repeated cell and the outside point add
        // nothing; then comes 14, and the release picks 14 once more.
        ScriptPress(input, *window, {Cell(picker, 0, 3), Cell(picker, 0, 4), Cell(picker, 0, 4), FWPoint(5, 5),
                                     Cell(picker, 1, 0), Cell(picker, 2, 0)});
        // Declared after the input, the scope ends first, so the source is taken out of use before
        // it is destroyed.
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, Cell(picker, 0, 3));
        picker->Display()->MouseDown(press);
    }
    std::vector<FWViewMessage> messages;
    // The window collects notices from its other views too, so the button's are sorted out by
    // sender.
    for (const auto& change : window->changes)
        if (change.first == button)
            messages.push_back(change.second);
    EXPECT_EQ(messages, (std::vector<FWViewMessage>{0, 1, 1, 2})) << "outside and the free place pick nothing";
    EXPECT_EQ(button->GetColor().red, 14) << "the last cell picked is picked again on release";
    EXPECT_NEAR(picker->Color().red, 14 / 255.0f, 1e-6);
}

TEST_F(SwatchPickerTest, ThePopupListsTheCommandsAndTheSwatchesAndShowsTheCurrentOne)
{
    SwatchPicker* picker = Attached();
    Popup* popup = picker->GetPopup();
    EXPECT_EQ(popup->Rect(), FWRect(89, 16, 169, 32));
    EXPECT_EQ(MenuNames(picker),
              (std::vector<std::string>{"New Swatch...", "Load Swatch...", "Save Swatch...", "Rename Swatch...",
                                        "Delete Swatch...", "Import Color Table...", "-", "System", "Black Body",
                                        "Gray Scale", "Spectrum", "Metals"}));
    // Six commands and a separator come before the swatches, so menu item = list index + 7:
    // "System" is 0 and shows as item 7.
    EXPECT_EQ(popup->GetItemSelected(), 7);
    EXPECT_TRUE(picker->Menu()->GetItem(6)->TestFlags(FWUserOp::kSeparator));
    EXPECT_FALSE(picker->Menu()->GetItem(4)->TestFlags(FWUserOp::kDisabled));

    // The menu open, then a release on "Spectrum".
    bool shown = false;
    // Works the menu from a timer while the pop-up's MouseDown is still running. Ticks before the
    // menu shows are ignored, and after 200 counted ticks it gives up. A local class cannot use
    // the test's local variables, so the work comes in through a function object.
    class Step : public FWIdleTimer {
    public:
        std::function<bool(int32_t)> step;
        int32_t steps = 0;
        bool done = false;
        void Fire() override
        {
            if (done || !FWPopupMenuIsShowing())
                return;
            if (++steps > 200 || step(steps - 1)) {
                done = true;
                Stop(this);
            }
        }
    } driver;
    // Sends a mouse message aimed at a menu item. The item's point is relative to the frame window
    // but the message goes to the test window, so it is converted by way of the screen. Posting,
    // unlike sending, leaves the message to the loop that tracks the menu.
    auto post = [&](UINT message, int32_t index) {
        FWPoint item;
        EXPECT_TRUE(FWPopupMenuItemPoint(0, index, item));
        POINT p = {item.h, item.v};
        ClientToScreen(FrameworkTest::FrameWindow(), &p);
        ScreenToClient(window->GetHWND(), &p);
        // A release reports no button held, a move reports the left one. The casts to 16 bits keep
        // the sign of a coordinate when the item lies left of or above the window.
        PostMessageA(window->GetHWND(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
    };
    driver.step = [&](int32_t step) {
        if (step == 0)
            post(WM_MOUSEMOVE, 10);
        // Step 0 moves onto the item, steps 1 and 2 only let ticks go by before the picture, and
        // step 3 takes it and releases the button.
        if (step < 3)
            return false;
        ShootScreen("SwatchPickerTest_SwatchMenuOpen", 420, 420);
        shown = true;
        post(WM_LBUTTONUP, 10);
        return true;
    };
    Shoot(*window, "SwatchPickerTest_PickerBeforeTheMenu");
    // Started before the press, since everything the timer does has to happen inside the MouseDown
    // call below.
    FWIdleTimer::Start(&driver, 15);
    {
        ScriptedInputSource input;
        const FWPoint at = FramePoint(*window, FWPoint(120, 24));
        input.Now().MouseAtFrame(at.h, at.v).Press(VK_LBUTTON);
        input.SetMillisecondsPerWaitAfterEnd(5);
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(120, 24));
        popup->MouseDown(press);
    }
    // The driver is a local object. If its last step was never reached it has not stopped itself,
    // and the timer must not keep hold of it.
    FWIdleTimer::Stop(&driver);
    EXPECT_TRUE(shown);
    EXPECT_STREQ(picker->CurrentSwatch()->Name().CStr(), "Spectrum");
    EXPECT_EQ(picker->Display()->GetSwatch(), picker->CurrentSwatch());
    // "Spectrum" has list index 3, and 3 + 7 is item 10.
    EXPECT_EQ(popup->GetItemSelected(), 10);
    EXPECT_STREQ(CurrentSwatchName().CStr(), "Spectrum");

    // The next opening starts with it.
    picker->Detach();
    // A second manager has a picker of its own, so the choice can only have come through the state
    // the program shares. The name is already right before Attach; the pop-up's selection is
    // checked after it.
    FWColorPickerManager next;
    SwatchPicker* again = dynamic_cast<SwatchPicker*>(next.FindPicker(SwatchPicker::kID));
    EXPECT_STREQ(again->CurrentSwatch()->Name().CStr(), "Spectrum");
    again->Attach(window.get(), 20, 40);
    EXPECT_EQ(again->GetPopup()->GetItemSelected(), 10);
    Shoot(*window, "SwatchPickerTest_Picker");
    again->Detach();
}

TEST_F(SwatchPickerTest, NamesAreRefusedWhenEmptyTooLongOrInUse)
{
    // Called for its effect on the list: the set-up emptied it, and opening the picker brings the
    // built-ins back, which is why "Metals" is taken.
    Attached();
    std::vector<std::string> shown;
    DialogDriver closer([&](FWModalDialog& dialog) {
        if (FWUserMsg* message = dynamic_cast<FWUserMsg*>(&dialog)) {
            shown.push_back(Lines(message->GetText()));
            PostKey(dialog, VK_RETURN);
        }
        // Never done, because one driver has to close all three messages. Each must be gone by the
        // next pass, or its text would be recorded twice.
        return false;
    });
    SwatchNameValidator validator;
    // 31 characters is the longest name taken and 32 the first refused.
    const std::string longest(31, 'n'), tooLong(32, 'n');
    EXPECT_FALSE(validator.IsValid(FWDynamicString("")));
    EXPECT_TRUE(validator.IsValid(FWDynamicString(longest.c_str())));
    EXPECT_FALSE(validator.IsValid(FWDynamicString(tooLong.c_str())));
    EXPECT_FALSE(validator.IsValid(FWDynamicString("Metals")));
    EXPECT_TRUE(validator.IsValid(FWDynamicString("metals"))) << "case counts";
    // Three messages for five names: an accepted name opens none, so the order matches the refused
    // ones.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "You must enter a valid name or cancel.",
                         "The name \"" + tooLong + "\" is too long.||Please enter a shorter swatch name.",
                         "The name \"Metals\" is already in use.||Please enter a unique swatch name."}));
}

TEST_F(SwatchPickerTest, NewRenameAndDeleteGoThroughTheirDialogs)
{
    SwatchPicker* picker = Attached();
    std::vector<std::string> prompts;
    // New: a name typed and accepted.
    {
        DialogDriver user([&](FWModalDialog& dialog) {
            FWGetTextDlog* ask = dynamic_cast<FWGetTextDlog*>(&dialog);
            // Any other dialog is left alone and the driver keeps waiting.
            if (!ask)
                return false;
            ask->GetTextField()->SetString(FWDynamicString("Mine"));
            PostKey(dialog, VK_RETURN);
            return true;
        });
        // Returns only when the dialog has closed, so the driver must exist beforehand. The block
        // then ends it, and it cannot act on the next command's dialog.
        picker->DoCommand(SwatchPicker::kNew);
    }
    ASSERT_EQ(ProgramSwatches().Count(), 6);
    Swatch* mine = picker->CurrentSwatch();
    EXPECT_STREQ(mine->Name().CStr(), "Mine");
    ASSERT_EQ(mine->Count(), 2);
    EXPECT_EQ(mine->ColorAt(0).red, 255);
    EXPECT_EQ(mine->ColorAt(1).red, 0);
    // The sixth swatch has index 5, so item 12.
    EXPECT_EQ(picker->GetPopup()->GetItemSelected(), 12);
    EXPECT_EQ(MenuNames(picker).back(), "Mine");

    // Rename: the own name is refused first, then a new one taken.
    std::vector<std::string> messages;
    {
        int32_t asked = 0;
        DialogDriver user([&](FWModalDialog& dialog) {
            // The message opens over the name dialog, so it is looked for first. The run goes:
            // name dialog accepted unchanged, message closed, name dialog on top again and given
            // "Ours".
            if (FWUserMsg* message = dynamic_cast<FWUserMsg*>(&dialog)) {
                messages.push_back(Lines(message->GetText()));
                PostKey(dialog, VK_RETURN);
                return false;
            }
            FWGetTextDlog* ask = dynamic_cast<FWGetTextDlog*>(&dialog);
            if (!ask)
                return false;
            // Counts the passes that find the name dialog on top; only the first leaves the
            // offered text as it is.
            if (asked++ == 0) {
                FWDynamicString text;
                ask->GetTextField()->GetString(text);
                prompts.push_back(text.CStr());
                PostKey(dialog, VK_RETURN);
                return false;
            }
            ask->GetTextField()->SetString(FWDynamicString("Ours"));
            PostKey(dialog, VK_RETURN);
            return true;
        });
        picker->DoCommand(SwatchPicker::kRename);
    }
    EXPECT_EQ(prompts, (std::vector<std::string>{"Mine"})) << "the current name is offered";
    EXPECT_EQ(messages, (std::vector<std::string>{"The name \"Mine\" is already in use.||Please enter a unique swatch name."}));
    // The swatch is renamed in place: the pointer taken before the command still leads to it.
    EXPECT_STREQ(mine->Name().CStr(), "Ours");
    EXPECT_STREQ(CurrentSwatchName().CStr(), "Ours");
    EXPECT_EQ(MenuNames(picker).back(), "Ours");
    EXPECT_STREQ(picker->GetPopup()->GetShownText().CStr(), "Ours");

    // Delete: Cancel keeps it, Delete takes the last swatch and selects the new last one.
    std::vector<std::string> asked;
    // A driver acts once, so each key gets a new one. The count stays at 6 after Escape and falls
    // to 5 after Return.
    for (int32_t key : {VK_ESCAPE, VK_RETURN}) {
        DialogDriver user([&](FWModalDialog& dialog) {
            FWUserMsg* message = dynamic_cast<FWUserMsg*>(&dialog);
            if (!message)
                return false;
            asked.push_back(Lines(message->GetText()));
            PostKey(dialog, key);
            return true;
        });
        picker->DoCommand(SwatchPicker::kDelete);
        EXPECT_EQ(ProgramSwatches().Count(), key == VK_ESCAPE ? 6 : 5);
    }
    EXPECT_EQ(asked, (std::vector<std::string>(2, "Are you sure you want to delete swatch \"Ours\"?")));
    EXPECT_STREQ(picker->CurrentSwatch()->Name().CStr(), "Metals");
    // "Metals", now last, has index 4 and so item 11.
    EXPECT_EQ(picker->GetPopup()->GetItemSelected(), 11);
    EXPECT_EQ(MenuNames(picker).size(), 12u);

    // Down to one swatch, Delete is disabled.
    for (int32_t i = 0; i < 4; ++i) {
        DialogDriver user([&](FWModalDialog& dialog) {
            if (!dynamic_cast<FWUserMsg*>(&dialog))
                return false;
            PostKey(dialog, VK_RETURN);
            return true;
        });
        picker->DoCommand(SwatchPicker::kDelete);
    }
    EXPECT_EQ(ProgramSwatches().Count(), 1);
    // The command's number is also its item's index in the menu.
    EXPECT_TRUE(picker->Menu()->GetItem(SwatchPicker::kDelete)->TestFlags(FWUserOp::kDisabled));
    // No driver stands by here, so a dialog opened by this call would have nobody to close it.
    picker->DoCommand(SwatchPicker::kDelete);
    EXPECT_EQ(ProgramSwatches().Count(), 1) << "no question is asked";
}

TEST_F(SwatchPickerTest, LoadSaveAndImportUseTheirFileTypesAndADamagedFileChangesNothing)
{
    SwatchPicker* picker = Attached();
    ScriptedFiles files;
    // Collects the error reports as texts, so they can be compared below without a driver to close
    // them.
    EventTest::RecordingPresenter reports;
    const char* kSaved = "SwatchPickerTest saved.swa";
    const char* kTable = "SwatchPickerTest table.clu";
    std::remove(kSaved);

    // List index 2, "Gray Scale", whose colour 200 is 200 in each part; that makes the loaded copy
    // easy to check.
    picker->SelectSwatch(2);
    files.path = kSaved;
    picker->DoCommand(SwatchPicker::kSave);
    EXPECT_EQ(files.defaultName, "Gray Scale");
    picker->DoCommand(SwatchPicker::kLoad);
    ASSERT_EQ(ProgramSwatches().Count(), 6);
    EXPECT_STREQ(picker->CurrentSwatch()->Name().CStr(), "Gray Scale") << "a name may be taken twice";
    EXPECT_EQ(picker->CurrentSwatch()->ColorAt(200).green, 200);
    EXPECT_FALSE(picker->Menu()->GetItem(SwatchPicker::kDelete)->TestFlags(FWUserOp::kDisabled));

    {
        // 768 bytes, three to a colour: red rises, green is 0 and blue falls, so a mix-up of the
        // parts would show. Colour 3 has blue 255 - 3 = 252. The braces build the string from
        // single characters, which keeps the zero bytes.
        std::string table;
        for (int i = 0; i < 256; ++i)
            table += std::string{static_cast<char>(i), 0, static_cast<char>(255 - i)};
        FILE* out = std::fopen(kTable, "wb");
        std::fwrite(table.data(), 1, table.size(), out);
        std::fclose(out);
    }
    files.path = kTable;
    picker->DoCommand(SwatchPicker::kImport);
    ASSERT_EQ(ProgramSwatches().Count(), 7);
    // A table carries no name of its own here, so the swatch takes the file's name, extension
    // included.
    EXPECT_STREQ(picker->CurrentSwatch()->Name().CStr(), "SwatchPickerTest table.clu");
    EXPECT_EQ(picker->CurrentSwatch()->ColorAt(3).blue, 252);

    // A damaged swatch file and a short colour table are reported; the list stays.
    {
        FILE* out = std::fopen(kTable, "wb");
        std::fwrite("short", 1, 5, out);
        std::fclose(out);
        // Opened for update, so only the first four bytes change and the length stays right. The
        // load has to fail on the contents, not on a short file.
        out = std::fopen(kSaved, "r+b");
        std::fwrite("XXXX", 1, 4, out);
        std::fclose(out);
    }
    picker->DoCommand(SwatchPicker::kImport);
    files.path = kSaved;
    picker->DoCommand(SwatchPicker::kLoad);
    EXPECT_EQ(ProgramSwatches().Count(), 7);
    ASSERT_EQ(reports.fTexts.size(), 2u);
    EXPECT_NE(reports.fTexts[0].find("import the color table"), std::string::npos) << reports.fTexts[0];
    EXPECT_NE(reports.fTexts[1].find("load the swatch"), std::string::npos) << reports.fTexts[1];
    // The command was itself a menu item, so after the failure the selection must return to the
    // imported swatch: index 6, item 13.
    EXPECT_EQ(picker->GetPopup()->GetItemSelected(), 7 + 6) << "the pop-up shows the current swatch again";

    // A cancelled dialog changes nothing.
    files.path.clear();
    picker->DoCommand(SwatchPicker::kLoad);
    EXPECT_EQ(ProgramSwatches().Count(), 7);
    EXPECT_EQ(files.prompts, (std::vector<std::string>{"Save Swatch", "Load Swatch", "Open Color Table File",
                                                       "Open Color Table File", "Load Swatch", "Load Swatch"}));
    // Entry 0 belongs to the save and entry 2 to the first import; the type number is compared as
    // decimal text.
    EXPECT_EQ(files.types[0], std::to_string(0x53574348) + " swa Swatch Files");
    EXPECT_EQ(files.types[2], std::to_string(0x38424354) + " clu Photoshop CLUT Files");
    std::remove(kSaved);
    std::remove(kTable);
}

TEST_F(SwatchPickerTest, TheCursorsAddOverTheFreePlaceAndRemoveWithControlHeld)
{
    SwatchPicker* picker = Attached();
    CSwatchDisplay* display = picker->Display();
    // Without these checks a missing cursor would equal a missing shown cursor, and the table
    // below would pass for nothing.
    ASSERT_NE(display->PickCursor(), nullptr);
    ASSERT_NE(display->AddCursor(), nullptr);
    ASSERT_NE(display->RemoveCursor(), nullptr);
    Show(picker, 3);
    struct Case {
        FWPoint point;
        bool control;
        FWCursor* cursor;
    } const table[] = {{Cell(picker, 0, 0), false, display->PickCursor()},
                       {Cell(picker, 0, 0), true, display->RemoveCursor()},
                       {Cell(picker, 0, 5), false, display->AddCursor()}};
    // The mouse and the Control key come from the scripted source, as AdjustCursor is given no
    // event. Each case has a fresh source, so a held key does not carry over.
    for (const Case& c : table) {
        ScriptedInputSource input;
        const FWPoint at = FramePoint(*window, c.point);
        input.Now().MouseAtFrame(at.h, at.v);
        if (c.control)
            input.Now().Press(VK_CONTROL);
        FWInputSourceScope scope(&input);
        EXPECT_TRUE(display->AdjustCursor());
        EXPECT_EQ(display->ShownCursor(), c.cursor) << c.point.h << (c.control ? " with control" : "");
    }
    ScriptedInputSource input;
    const FWPoint at = FramePoint(*window, FWPoint(5, 5));
    input.Now().MouseAtFrame(at.h, at.v);
    FWInputSourceScope scope(&input);
    EXPECT_FALSE(display->AdjustCursor()) << "outside the cells the cursor stays";
}
