// The pop-up button: selecting by index, what a choice reports (through its real menu,
// driven from inside the menu's loop), items that act without becoming the selection, the
// record with its item names (damaged ones too) and its description words.

#include "WidgetTestSupport.h"

#include "DiskImage.h"
#include "FWDynamicString.h"
#include "FWIdleTimer.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "FWStreamExceptions.h"
#include "Popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace WidgetTest;

namespace {

// Moves to an item of the open menu and releases there, from inside the menu's loop.
class Chooser : public FWIdleTimer {
public:
    // The timer starts with the object, since MouseDown does not return until the menu closes and
    // the test cannot act in between.
    Chooser(FWWindow& window, int32_t index) : fWindow(window), fIndex(index) { Start(this, 15); }
    // Stopped here so that the timer cannot fire on an object that is gone.
    ~Chooser() override { Stop(this); }
    void Fire() override
    {
        // Waits until the menu is up. The step limit ends the posting after 21 messages if the
        // menu never closes.
        if (!FWPopupMenuIsShowing() || fStep > 20)
            return;
        FWPoint centre;
        // If the item has no point yet, the step is not counted and the next firing tries again.
        if (!FWPopupMenuItemPoint(0, fIndex, centre))
            return;
        // Two moves (the system reports no move to where the mouse already is), then the
        // release.
        POINT p = {centre.h + (fStep == 0 ? 1 : 0), centre.v};
        // The item's point is in the frame window's coordinates but the message goes to the test
        // window, so it is converted by way of the screen.
        ClientToScreen(FrameworkTest::FrameWindow(), &p);
        ScreenToClient(fWindow.GetHWND(), &p);
        // The menu may lie above or left of the window, which makes a coordinate negative. The
        // 16-bit casts keep its sign within the packed value.
        const LPARAM at = MAKELPARAM(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
        // Steps 0 and 1 are moves with the button held, the first one pixel to the right of the
        // second; step 2 is the release. The messages are posted so that the menu's own loop takes
        // them from the queue.
        PostMessageA(fWindow.GetHWND(), fStep < 2 ? WM_MOUSEMOVE : WM_LBUTTONUP, fStep < 2 ? MK_LBUTTON : 0, at);
        ++fStep;
    }

private:
    FWWindow& fWindow;
    int32_t fIndex;
    int32_t fStep = 0;
};

// Builds a list on the heap for InitMenu, which is told through its last argument to take it over.
FWOpMenu* Menu(std::initializer_list<const char*> names)
{
    FWOpMenu* menu = new FWOpMenu("items");
    for (const char* name : names)
        menu->AppendItem(new FWOpItem(name));
    return menu;
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // The menu goes in before Init, so that Init has items from which to select and show the
    // first. A null label is passed on as null, not as an empty text.
    Popup* Make(const char* label, std::initializer_list<const char*> items)
    {
        Popup* popup = AddToTree<Popup>(*window);
        popup->InitMenu(window.get(), Menu(items), true);
        const FWDynamicString text(label ? label : "");
        popup->Init(window.get(), FWRect(20, 20, 220, 30), label ? &text : nullptr, 0, true);
        return popup;
    }
    // Makes one full choice by press, move and release. It returns after the menu has closed, so
    // the results can be checked at once.
    void Choose(Popup* popup, int32_t index)
    {
        // Has to exist before MouseDown, which runs the menu's loop until the choice is made.
        Chooser chooser(*window, index);
        ScriptedInputSource input;
        const FWPoint at = FramePoint(*window, popup->Rect().TopLeft());
        input.Now().MouseAtFrame(at.h, at.v).Press(VK_LBUTTON);
        // The script holds one reading with the button down. Later waits go on passing 5 ms each,
        // so time does not stop while the menu is open.
        input.SetMillisecondsPerWaitAfterEnd(5);
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, popup->Rect().Center());
        EXPECT_TRUE(popup->MouseDown(press));
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(PopupTest, AnIndexIsBoundedAndMinusOneKeepsTheShownText)
{
    Popup* popup = Make("Size:", {"Small", "Medium", "Large"});
    EXPECT_EQ(popup->Rect().Height(), 16) << "a low rectangle grows to 16";
    EXPECT_STREQ(popup->GetShownText().CStr(), "Small");
    // Too high an index is cut to the last one, 7 to 2, and any below zero becomes -1, as -5 does
    // further down.
    popup->SetItemSelected(7);
    EXPECT_EQ(popup->GetItemSelected(), 2);
    EXPECT_STREQ(popup->GetShownText().CStr(), "Large");
    EXPECT_STREQ(popup->SelectedItemName()->CStr(), "Large");
    popup->SetItemSelected(-5);
    EXPECT_EQ(popup->GetItemSelected(), -1);
    // With nothing selected the button still shows the last text, though there is no selected name
    // any more. A caller must therefore not take the shown text for the selection.
    EXPECT_STREQ(popup->GetShownText().CStr(), "Large");
    EXPECT_EQ(popup->SelectedItemName(), nullptr);
    EXPECT_EQ(popup->CountItems(), 3);

    popup->SetID(9);
    EXPECT_TRUE(Popup::GSetItemSelected(window.get(), 9, 1));
    EXPECT_EQ(Popup::GItemSelected(window.get(), 9), 1);
    // An id that names no view gives false here and -1 when reading, the same answer as for a
    // popup without a selection.
    EXPECT_FALSE(Popup::GSetItemSelected(window.get(), 99, 1));
    EXPECT_EQ(Popup::GItemSelected(window.get(), 99), -1);

    // The box starts after the label; the arrow is the framework's image.
    EXPECT_EQ(popup->GetLabelWidth(), WidthOf(FWFont(), "Size:") + 2);
    Shoot(*window, "PopupTest.Button");
}

TEST_F(PopupTest, AChoiceReportsAndTheSameItemAgainReportsNoHit)
{
    Popup* popup = Make(nullptr, {"One", "Two", "Three"});
    Choose(popup, 2);
    EXPECT_EQ(popup->GetItemSelected(), 2);
    EXPECT_STREQ(popup->GetShownText().CStr(), "Three");
    ASSERT_EQ(window->hits.size(), 1u);
    // One choice makes two change reports: the first carries 0, the second the chosen index 2.
    ASSERT_EQ(window->changes.size(), 2u);
    EXPECT_EQ(window->changes[0].second, 0);
    EXPECT_EQ(window->changes[1].second, 2);

    // Cleared so that the counts below belong to the second choice alone.
    window->hits.clear();
    window->changes.clear();
    Choose(popup, 2);
    EXPECT_TRUE(window->hits.empty());
    // Choosing the selected item again still makes both change reports; only the hit is left out.
    EXPECT_EQ(window->changes.size(), 2u);

    popup->SetAlwaysReportHit(true);
    Choose(popup, 2);
    EXPECT_EQ(window->hits.size(), 1u) << "always-report: every choice";
}

TEST_F(PopupTest, AKeepingItemActsWithoutBecomingTheSelection)
{
    Popup* popup = Make(nullptr, {"Plain", "Other"});
    FWOpItem* action = new FWOpItem("Edit List...", 0, FWUserOp::kKeepsShownItem);
    // Appended after the popup was set up, so it takes index 2, behind the two plain items.
    popup->GetPopupMenu()->GetMenu()->AppendItem(action);
    Choose(popup, 2);
    // The item reports its hit like the others, but the selection and the shown text stay with
    // "Plain".
    EXPECT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(popup->GetItemSelected(), 0);
    EXPECT_STREQ(popup->GetShownText().CStr(), "Plain");

    // This popup never gets a menu, so a press has nothing to open: it answers false and reports
    // no change.
    Popup* empty = AddToTree<Popup>(*window);
    empty->Init(window.get(), FWRect(20, 60, 200, 76), nullptr, -1, true);
    window->hits.clear();
    window->changes.clear();
    FWEvent press = PressEvent(*window, empty->Rect().Center());
    EXPECT_FALSE(empty->MouseDown(press)) << "no menu";
    EXPECT_TRUE(window->changes.empty());
}

TEST_F(PopupTest, TheRecordCarriesTheNamesAndKeepsTheBoxWhereItWas)
{
    Popup* popup = Make("Mode:", {"A", "B"});
    popup->SetItemSelected(1);
    const Bytes base = BaseRecordOf(*popup);
    const Bytes record = RecordOf(*popup);
    const int16_t width = popup->GetLabelWidth();
    // The order is the leading 2, the base record, the label, three fields of one, four and one
    // bytes, the label width with its high byte first, the item count in four bytes, and then the
    // names.
    EXPECT_EQ(record, Concat({Hex("02"), base, Text("Mode:"), Hex("01 00000001 00"),
                              Bytes{static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width)},
                              Hex("00000002"), Text("A"), Text("B")}));
    std::unique_ptr<Popup> read = ReadBack<Popup>(record);
    EXPECT_EQ(read->CountItems(), 2);
    EXPECT_EQ(read->GetItemSelected(), 1);
    EXPECT_STREQ(read->GetShownText().CStr(), "B");
    EXPECT_EQ(read->Rect(), popup->Rect());

    // A stored label width 10 larger than the text needs: the view moves 10 right.
    Bytes wider = record;
    // Finds the label width by adding up what comes before it: 1 leading byte, the base record,
    // "Mode:" with its zero byte (6), and the three fields of 1, 4 and 1 bytes.
    const size_t at = 1 + base.size() + 6 + 1 + 4 + 1;
    const int16_t stored = static_cast<int16_t>(width + 10);
    wider[at] = static_cast<unsigned char>(stored >> 8);
    wider[at + 1] = static_cast<unsigned char>(stored);
    std::unique_ptr<Popup> moved = ReadBack<Popup>(wider);
    // The label now needs 10 less than the record says. Moving the left edge and the label 10 to
    // the right leaves the box after the label where it was.
    EXPECT_EQ(moved->Rect().left, popup->Rect().left + 10);
    EXPECT_EQ(moved->GetLabelPoint().h, popup->GetLabelPoint().h + 10);

    // Counts the bytes cannot hold, names without their zero byte, cut records.
    for (const char* count : {"7FFFFFFF", "00000003", "80000000"}) {
        Bytes damaged = record;
        const Bytes value = Hex(count);
        // The count follows the two bytes of the width, so it starts at at + 2. One of the values
        // is too high by one, one is huge, and one is negative as a signed number.
        std::copy(value.begin(), value.end(), damaged.begin() + static_cast<std::ptrdiff_t>(at + 2));
        try {
            std::unique_ptr<Popup> survived = ReadBack<Popup>(damaged);
            // The record holds two names, so a read that succeeds may not claim more.
            EXPECT_LE(survived->CountItems(), 2) << count;
        } catch (const FWReadFailedException&) {
        }
    }
    // Cuts the record at every length. Throwing the read exception is a proper result, and so is
    // reading what is there.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            ReadBack<Popup>(cut);
        } catch (const FWReadFailedException&) {
        }
    }
    // Inverts one byte at a time, so every field in turn gets a wrong value. No particular result
    // is expected, just no other kind of exception.
    for (size_t i = 0; i < record.size(); ++i) {
        Bytes flipped = record;
        flipped[i] = static_cast<unsigned char>(flipped[i] ^ 0xFF);
        try {
            ReadBack<Popup>(flipped);
        } catch (const FWReadFailedException&) {
        }
    }
}

TEST_F(PopupTest, AWindowDescriptionGivesItsItems)
{
    Bytes record;
    std::string error;
    // Stops the test when the words do not parse, since the record would then be of no use below.
    ASSERT_TRUE(DescriptionRecord(
        DescribedWindow("view Popup { id 50 rect 10 10 200 0 label \"Size:\" items \"S\" \"M\" \"L\" selected 2 }"),
        record, error))
        << error;
    FWWindow closed(FWWindow::Document);
    // No Init runs here: the label, items and selection all have to come out of the record.
    ASSERT_TRUE(closed.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    Popup* popup = dynamic_cast<Popup*>(closed.ViewMngr().FindViewByID(50));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CountItems(), 3);
    // The description counts from zero, as the code does, so 2 is the third item, "L".
    EXPECT_EQ(popup->GetItemSelected(), 2);
    EXPECT_STREQ(popup->GetShownText().CStr(), "L");
    EXPECT_STREQ(popup->GetLabel().CStr(), "Size:");
}

TEST_F(PopupTest, TheEditorsFlagAndValueStartAtZeroAndTravelNowhere)
{
    // Never set up with Init, so the zeros must come from construction.
    Popup fresh;
    EXPECT_EQ(fresh.GetEventHandling(), 0);
    EXPECT_EQ(fresh.GetAutoValue(), 0);

    Popup* popup = Make("Mode:", {"A", "B"});
    const Bytes before = RecordOf(*popup);
    // A value other than 0 or 1 shows that the byte is kept and not reduced to a flag.
    popup->SetEventHandling(7);
    // The lowest 32-bit value is written as a subtraction because 2147483648 by itself does not
    // fit a 32-bit int.
    popup->SetAutoValue(-2147483647 - 1);
    EXPECT_EQ(popup->GetEventHandling(), 7) << "the byte as given";
    EXPECT_EQ(popup->GetAutoValue(), -2147483647 - 1);
    EXPECT_EQ(RecordOf(*popup), before) << "no part of the record";
    std::unique_ptr<Popup> read = ReadBack<Popup>(before);
    EXPECT_EQ(read->GetEventHandling(), 0);
    EXPECT_EQ(read->GetAutoValue(), 0);
    // The source still holds 7 and the lowest value at this point, so zeros in the copy show that
    // Duplicate leaves both behind. The copy belongs to the caller.
    std::unique_ptr<FWView> copy(popup->Duplicate(FWPoint(5, 5)));
    EXPECT_EQ(static_cast<Popup*>(copy.get())->GetEventHandling(), 0);
    EXPECT_EQ(static_cast<Popup*>(copy.get())->GetAutoValue(), 0);
}

namespace {

// A list that says when it is deleted.
class WatchedMenu : public FWOpMenu {
public:
    explicit WatchedMenu(bool* deleted) : FWOpMenu("", 0, FWUserOp::kHasSubMenu), fDeleted(deleted) {}
    // Writes through the pointer it was given, so the flag must outlive the list.
    ~WatchedMenu() override { *fDeleted = true; }

private:
    bool* fDeleted;
};

}  // namespace

TEST_F(PopupTest, AHandedOverListReplacesTheOwnedOneAndSelectsItemZero)
{
    // Held by the test instead of the window's tree, so the test can delete the popup itself and
    // watch what goes with it.
    std::unique_ptr<Popup> popup(new Popup);
    bool firstDeleted = false;
    WatchedMenu* first = new WatchedMenu(&firstDeleted);
    for (const char* name : {"a", "b", "c"})
        first->AppendItem(new FWOpItem(name));
    popup->InitMenu(window.get(), first, true);
    // Starts at item 2, so that the 0 found after SetMenu is known to be a reset and not the
    // starting value.
    popup->Init(window.get(), FWRect(20, 20, 220, 36), nullptr, 2, true);
    ASSERT_EQ(popup->GetItemSelected(), 2);

    bool secondDeleted = false;
    WatchedMenu* second = new WatchedMenu(&secondDeleted);
    second->AppendItem(new FWOpItem("first", 0));
    second->AppendItem(new FWOpItem("second", 1));
    // The second argument hands the list over. The popup deletes the list it owned before and from
    // now on must delete this one.
    popup->SetMenu(second, true);
    EXPECT_TRUE(firstDeleted) << "the owned list goes with its pop-up menu";
    EXPECT_FALSE(secondDeleted);
    ASSERT_NE(popup->GetPopupMenu(), nullptr);
    EXPECT_EQ(popup->GetPopupMenu()->GetMenu(), second);
    EXPECT_EQ(popup->CountItems(), 2);
    EXPECT_EQ(popup->GetItemSelected(), 0);
    EXPECT_STREQ(popup->GetShownText().CStr(), "first");

    // The popup already owns this list. Deleting the old list first, as for a different one, would
    // leave it holding a dead pointer.
    popup->SetMenu(second, true);
    EXPECT_FALSE(secondDeleted) << "the same list handed in again stays alive";
    EXPECT_EQ(popup->CountItems(), 2);
    popup.reset();
    EXPECT_TRUE(secondDeleted) << "the popup's list goes with the popup";
}
