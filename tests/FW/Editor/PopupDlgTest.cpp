// The pop-up menu button's settings dialog: what it shows of the popup (title, rectangle,
// label and name, the items and their total, the check boxes, the auto value one higher),
// what OK writes back (the auto value |v - 1|, a new item list from the item fields or none
// for a total below 1, the cuts to 31 and 255 characters), Cancel, its layout, a layout that
// no button ends, and one whole run through EditSettings and the modal loop.

#include "DialogFixtures.h"

#include "CheckBox.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "Popup.h"
#include "PopupDlg.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace SettingsTest;

namespace {

// Builds popups with numbered items, opens the settings dialog on them and checks both directions:
// what the fields show, and what OK or Cancel leaves in the popup. Items makes the menus, with
// commands from 100 up so that a list rebuilt by OK, numbered from 0, can be told from the first
// one. The fixture puts a three-item popup into a report window, and NamesOf reads the item names
// back. Most tests press the buttons directly; the last one runs the real modal loop, with a
// driver that acts from inside it.
FWOpMenu* Items(int32_t count, const char* prefix = "item ")
{
    FWOpMenu* menu = new FWOpMenu("", 0, FWUserOp::kHasSubMenu);
    for (int32_t i = 0; i < count; ++i)
        menu->AppendItem(new FWOpItem(FWDynamicString((prefix + std::to_string(i)).c_str()), 100 + i));
    return menu;
}

// Follows the sibling chain from the first item. A popup without a menu, or whose menu has no
// list, gives an empty vector, because the loop then starts at null.
std::vector<std::string> NamesOf(Popup& popup)
{
    std::vector<std::string> names;
    FWOpMenu* list = popup.GetPopupMenu() ? popup.GetPopupMenu()->GetMenu() : nullptr;
    for (FWUserOp* op = list ? list->FirstChild() : nullptr; op; op = op->Next())
        names.push_back(op->GetName().CStr());
    return names;
}

// Fixture with one three-item popup. The settings dialogs are cleared before they are installed,
// so a test does not depend on registrations that an earlier one left behind.
class PopupDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWClearSettingsDialogs();
        FWInstallSettingsDialogs();
        host = WidgetTest::OpenReportWindow(400, 300);
        popup = Make(Items(3));
    }

    // Adds a popup to the host window with the same rectangle, label, ID and name each time. A
    // null menu skips InitMenu, which gives the tests a popup without items.
    Popup* Make(FWOpMenu* menu)
    {
        Popup* made = WidgetTest::AddToTree<Popup>(*host);
        if (menu)
            made->InitMenu(host.get(), menu, true);
        const FWDynamicString label("Size:");
        made->Init(host.get(), FWRect(20, 10, 220, 110), &label, 0, true);
        made->SetID(1005);
        made->GetName()->Set("sizePopup");
        return made;
    }

    WidgetTest::ReportWindowPtr host;
    Popup* popup = nullptr;
};

}  // namespace

TEST_F(PopupDlgTest, TheLayoutHoldsEveryControlTheDialogNames)
{
    auto dialog = OpenSettings<PopupDlg>(*popup);
    std::vector<Control> controls;
    for (int32_t id : {6, 7, 8, 9, 10, 11, 13, 14, 17, 95})
        controls.push_back({id, "EditText"});
    // Item n, counted from 0, has its field at 18 + n. The range 18 to 92 therefore holds 75
    // items, the last being item 74.
    for (int32_t id = 18; id <= 92; ++id)
        controls.push_back({id, "EditText"});
    controls.push_back({16, "CheckBox"});
    controls.push_back({94, "CheckBox"});
    for (const Control& control : controls) {
        FWView* view = dialog->ViewMngr().FindViewByID(control.id);
        ASSERT_NE(view, nullptr) << "no control " << control.id;
        FWStr<255> name;
        view->ClassName(&name);
        EXPECT_STREQ(name.CStr(), control.className) << "control " << control.id;
    }
    // The controls were checked one by one in the loop, so no list is passed here.
    ExpectLayoutContract(*dialog, {});

    std::vector<std::string> captions = {"Rectangle", "Left:", "Top:", "Right:", "Bott:", "Event Handling", "Name:",
                                         "AutoValue:", "Popup Menu Settings", "Item Total:", "Label:",
                                         "Notify on Every Click"};
    for (int32_t row = 1; row <= 20; ++row)
        captions.push_back(std::to_string(row) + ":");
    EXPECT_TRUE(InOrder(CaptionsOf(*dialog), captions));
}

TEST_F(PopupDlgTest, ItShowsThePopupAndItsFirstSeventyFiveItems)
{
    // 5 rather than 1, so that a byte reduced to on or off would be noticed when the box is read.
    popup->SetEventHandling(5);
    popup->SetAutoValue(-1);
    popup->SetAlwaysReportHit(true);
    {
        auto dialog = OpenSettings<PopupDlg>(*popup);
        EXPECT_STREQ(dialog->GetTitle().CStr(), "PopUpMenu (ID:1005)");
        EXPECT_TRUE(dialog->IsShown());
        const char* edges[] = {"20", "10", "220", "110", "200", "100"};
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(FieldText(*dialog, 6 + i), edges[i]) << "field " << 6 + i;
        EXPECT_EQ(FieldText(*dialog, 13), "Size:") << "the label";
        EXPECT_EQ(FieldText(*dialog, 14), "sizePopup") << "the name";
        EXPECT_EQ(CaptionOfField(*dialog, 13), "Label:") << "beside the label text";
        EXPECT_EQ(CaptionOfField(*dialog, 14), "Name:") << "beside the name";
        EXPECT_EQ(FieldText(*dialog, 17), "3");
        EXPECT_EQ(FieldText(*dialog, 18), "item 0");
        EXPECT_EQ(FieldText(*dialog, 20), "item 2");
        EXPECT_EQ(FieldText(*dialog, 21), "") << "as the layout made it";
        EXPECT_EQ(CheckBox::GGetState(dialog.get(), 94, nullptr), 5) << "the byte unchanged";
        EXPECT_NE(CheckBox::GGetState(dialog.get(), 16, nullptr), 0);
        EXPECT_EQ(FieldText(*dialog, 95), "0") << "-1 shows as 0";
        WidgetTest::Shoot(*dialog, "PopupDlgTest_ThreeItems");
    }

    // Five items more than there are fields: the total shows 80, but the last field, 92, holds
    // item 74.
    Popup* many = Make(Items(80));
    many->SetAutoValue(41);
    // GetItem counts from 0, so this is the second item, shown in field 18 + 1 = 19.
    many->GetPopupMenu()->GetMenu()->GetItem(1)->SetName(FWDynamicString(std::string(300, 'n').c_str()));
    auto dialog = OpenSettings<PopupDlg>(*many);
    EXPECT_EQ(FieldText(*dialog, 17), "80") << "every item counts";
    EXPECT_EQ(FieldText(*dialog, 92), "item 74");
    EXPECT_EQ(FieldText(*dialog, 19), std::string(255, 'n')) << "a name shows its first 255 characters";
    EXPECT_EQ(FieldText(*dialog, 95), "42");
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 94, nullptr), 0);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 16, nullptr), 0);

    // Without a menu the total reads 0 and the item fields stay blank.
    Popup* none = Make(nullptr);
    auto empty = OpenSettings<PopupDlg>(*none);
    EXPECT_EQ(FieldText(*empty, 17), "0");
    EXPECT_EQ(FieldText(*empty, 18), "");
}

TEST_F(PopupDlgTest, TheAutoValueIsShownOneHigherAndStoredAsTheDistanceFromOne)
{
    // OK stores |v - 1| in 32-bit arithmetic that wraps. -3 gives |-4| = 4. -2147483647 less one
    // is INT32_MIN, which has no positive counterpart and stays as it is. -2147483648 less one
    // wraps to INT32_MAX, and -99999999999 is first held at INT32_MIN and then goes the same way.
    // Empty text and letters read as 0, which gives 1.
    struct Case {
        const char* typed;
        int32_t stored;
    } const cases[] = {
        {"1", 0}, {"42", 41}, {"0", 1}, {"-3", 4}, {"", 1}, {"abc", 1},
        {"-2147483647", INT32_MIN}, {"-2147483648", INT32_MAX}, {"-99999999999", INT32_MAX},
        {"2147483647", 2147483646},
    };
    for (const Case& c : cases) {
        auto dialog = OpenSettings<PopupDlg>(*popup);
        SetField(*dialog, 95, c.typed);
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(popup->GetAutoValue(), c.stored) << "typed " << c.typed;
    }
    EXPECT_EQ(PopupDlg::ShownAutoValue(INT32_MAX), INT32_MIN) << "one higher wraps";
    // 5 is shown as 6 and stored as |6 - 1| = 5. A negative value does not make this round trip:
    // -1 is shown as 0 and stored as 1.
    popup->SetAutoValue(5);
    auto dialog = OpenSettings<PopupDlg>(*popup);
    EXPECT_EQ(FieldText(*dialog, 95), "6");
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(popup->GetAutoValue(), 5) << "a value of 0 or more comes back as it was";
}

TEST_F(PopupDlgTest, OKBuildsPlainItemsFromTheFieldsForAPositiveTotal)
{
    // The disabled second item and the selected third one are there to be lost: the new list must
    // have neither the flag nor the old selection.
    popup->GetPopupMenu()->GetMenu()->GetItem(1)->SetFlags(FWUserOp::kDisabled);
    popup->SetItemSelected(2);
    auto dialog = OpenSettings<PopupDlg>(*popup);
    SetField(*dialog, 18, "Small");
    // The total decides how many items are made, so an empty field within it still gives an item,
    // with an empty name.
    SetField(*dialog, 19, "");
    SetField(*dialog, 20, std::string(300, 'x').c_str());
    // Field 21 belongs to a fourth item, beyond the total of 3.
    SetField(*dialog, 21, "not read");
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(NamesOf(*popup), (std::vector<std::string>{"Small", "", std::string(255, 'x')}));
    FWOpMenu* list = popup->GetPopupMenu()->GetMenu();
    EXPECT_EQ(list->GetFlags(), static_cast<uint32_t>(FWUserOp::kHasSubMenu));
    // The old commands were 100 to 102; the new ones count from 0 in list order.
    int32_t i = 0;
    for (FWUserOp* op = list->FirstChild(); op; op = op->Next(), ++i) {
        EXPECT_EQ(op->CommandID(), i);
        EXPECT_EQ(op->GetFlags(), 0u) << "a plain, enabled item";
        EXPECT_EQ(op->KeyChar(), 0);
        EXPECT_EQ(op->KeyModifiers(), 0);
    }
    EXPECT_EQ(popup->GetItemSelected(), 0);
    EXPECT_STREQ(popup->GetShownText().CStr(), "Small");

    // The total field still says 80, yet names can come only from the 75 fields, so accepting
    // without edits drops items 75 to 79.
    Popup* many = Make(Items(80));
    auto again = OpenSettings<PopupDlg>(*many);
    EXPECT_TRUE(HitOK(*again)) << "accepted without edits";
    std::vector<std::string> expected;
    for (int32_t n = 0; n < 75; ++n)
        expected.push_back("item " + std::to_string(n));
    EXPECT_EQ(NamesOf(*many), expected) << "the first 75 only";
    i = 0;
    for (FWUserOp* op = many->GetPopupMenu()->GetMenu()->FirstChild(); op; op = op->Next(), ++i)
        ASSERT_EQ(op->CommandID(), i) << "commands 0..74";
}

TEST_F(PopupDlgTest, ATotalBelowOneKeepsTheMenuItsItemsAndItsSelection)
{
    popup->SetItemSelected(2);
    // The pointer is kept because equal names alone would not tell an untouched list from one
    // rebuilt with the same items.
    FWOpMenu* before = popup->GetPopupMenu()->GetMenu();
    // An empty text and a word both read as 0 and so count as totals below 1.
    for (const char* total : {"0", "-5", "", "none"}) {
        auto dialog = OpenSettings<PopupDlg>(*popup);
        SetField(*dialog, 17, total);
        SetField(*dialog, 18, "ignored");
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(popup->GetPopupMenu()->GetMenu(), before) << "total " << total;
        EXPECT_EQ(NamesOf(*popup), (std::vector<std::string>{"item 0", "item 1", "item 2"}));
        EXPECT_EQ(popup->GetItemSelected(), 2);
    }
    // The counterpart to the loop: a total of 2 does build a new list, and the third item goes.
    auto dialog = OpenSettings<PopupDlg>(*popup);
    SetField(*dialog, 17, "2");
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(NamesOf(*popup), (std::vector<std::string>{"item 0", "item 1"}));
}

TEST_F(PopupDlgTest, OKWritesTheRestAndCutsTheLabel)
{
    auto dialog = OpenSettings<PopupDlg>(*popup);
    SetField(*dialog, 14, std::string(300, 'a').c_str());
    SetField(*dialog, 13, "A label of forty characters, all in all!");
    // The edges keep their low 16 bits as signed values: 70000 - 65536 = 4464, -40000 + 65536 =
    // 25536 and 40000 - 65536 = -25536. The 1 in width and height fits none of them and must have
    // no effect.
    SetField(*dialog, 6, "70000");
    SetField(*dialog, 7, "-40000");
    SetField(*dialog, 8, "40000");
    SetField(*dialog, 9, "120");
    SetField(*dialog, 10, "1");
    SetField(*dialog, 11, "1");
    CheckBox::GSetState(dialog.get(), 94, 1, nullptr);
    CheckBox::GSetState(dialog.get(), 16, 1, nullptr);
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(popup->GetName()->Length(), 300) << "the name is not cut";
    EXPECT_STREQ(popup->GetLabel().CStr(), "A label of forty characters, al");
    EXPECT_EQ(popup->Rect(), FWRect(4464, 25536, -25536, 120)) << "the low 16 bits; width and height unread";
    EXPECT_NE(popup->GetEventHandling(), 0);
    EXPECT_TRUE(popup->AlwaysReportHit());
    // The label point follows the new left edge and lies 11 below the new top. One still worked
    // out from the old corner at 20, 10 would fail here.
    EXPECT_EQ(popup->GetLabelPoint(), FWPoint(4464, 25536 + 11)) << "laid out for the new rectangle";

    // A second dialog turns both boxes off again, so that clearing is checked as well as setting,
    // and puts the left edge beyond the right one.
    auto off = OpenSettings<PopupDlg>(*popup);
    CheckBox::GSetState(off.get(), 94, 0, nullptr);
    CheckBox::GSetState(off.get(), 16, 0, nullptr);
    SetField(*off, 6, "100");
    SetField(*off, 8, "40");
    EXPECT_TRUE(HitOK(*off));
    EXPECT_EQ(popup->GetEventHandling(), 0);
    EXPECT_FALSE(popup->AlwaysReportHit());
    EXPECT_EQ(popup->Rect().left, 100) << "edges in any order, as typed";
    EXPECT_EQ(popup->Rect().right, 40);
}

TEST_F(PopupDlgTest, CancelAfterEditsLeavesThePopupExactlyAsItWas)
{
    // -7 would not survive even an OK without edits: it is shown as -6 and would be stored as 7.
    popup->SetAutoValue(-7);
    popup->SetEventHandling(1);
    popup->SetItemSelected(1);
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*popup);
    FWOpMenu* list = popup->GetPopupMenu()->GetMenu();
    auto dialog = OpenSettings<PopupDlg>(*popup);
    SetField(*dialog, 14, "other");
    SetField(*dialog, 13, "Other:");
    SetField(*dialog, 17, "1");
    SetField(*dialog, 18, "changed");
    SetField(*dialog, 95, "9");
    CheckBox::GSetState(dialog.get(), 94, 0, nullptr);
    CheckBox::GSetState(dialog.get(), 16, 1, nullptr);
    TypeFresh(*dialog, 6, "77");
    TypeFresh(*dialog, 11, "3");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(WidgetTest::RecordOf(*popup), record);
    EXPECT_EQ(popup->GetPopupMenu()->GetMenu(), list);
    EXPECT_EQ(popup->GetAutoValue(), -7);
    EXPECT_EQ(popup->GetEventHandling(), 1);
    EXPECT_STREQ(popup->GetName()->CStr(), "sizePopup");
}

TEST_F(PopupDlgTest, ALayoutThatNoButtonEndsIsRefusedAtOnce)
{
    // The fixture shadows the editor's layout with one that has neither OK nor Cancel.
    ExpectRefusedOverAnUnendableLayout<PopupDlg>(*popup);
    EXPECT_EQ(popup->CountItems(), 3);
}

TEST_F(PopupDlgTest, ControlsTheLayoutLacksLeaveTheirStepsUndoneAndTheDialogGoesOn)
{
    // With its field present, 9 would be shown as 10 and come back as 9. The 1 expected at the end
    // can therefore come only from the absent field, read as 0: |0 - 1| = 1.
    popup->SetAutoValue(9);
    {
        OpenFixture fixture("MismatchedLayouts.rsrc");
        ASSERT_TRUE(fixture.IsOpen());
        // The recorder has to exist before the dialog, since opening it already raises the first
        // two messages.
        AssertionRecorder assertions;
        auto dialog = OpenSettings<PopupDlg>(*popup);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(assertions.Saw("Called 'GSetState' on a non-CheckBox object."));
        EXPECT_TRUE(assertions.Saw("Called 'GSetLong' on a non-EditText object."));
        // Opening writes to the controls and OK reads them, so the two messages about getters can
        // be expected only from here on.
        EXPECT_TRUE(HitOK(*dialog)) << "OK still ends it";
        EXPECT_TRUE(assertions.Saw("Called 'GGetString' on a non-EditText object."));
        EXPECT_TRUE(assertions.Saw("Called 'GGetState' on a non-CheckBox object."));
    }
    EXPECT_STREQ(popup->GetName()->CStr(), "sizePopup") << "a missing name field leaves the name";
    EXPECT_EQ(popup->GetLabel().Length(), 0) << "a missing label field gives an empty label";
    EXPECT_EQ(popup->GetAutoValue(), 1) << "a missing field reads as 0";
    EXPECT_EQ(popup->CountItems(), 3) << "a missing total leaves the menu";
}

TEST_F(PopupDlgTest, EditSettingsRunsTheDialogThroughTheModalLoop)
{
    // The callback holds references to these three variables, so they have to live until
    // EditSettings returns.
    PostedClicks clicks;
    std::string widthAfterTyping;
    bool openAfterKeys = false;
    // Called with the number of the pass through the modal loop; true says that the driver has
    // finished. Posted keys are handled by the loop after the callback returns, so their effect is
    // looked at in a later pass.
    RunDriver driver([&](FWModalDialog& dialog, int32_t pass) {
        switch (pass) {
        case 0:
            FocusAtEnd(dialog, 8);
            // Three backspaces remove 220 from the right edge and 150 replaces it, which makes the
            // width 150 - 20 = 130.
            PostKeys(dialog, "\b\b\b150");
            PostVirtualKey(dialog, VK_RETURN);
            PostVirtualKey(dialog, VK_ESCAPE);
            return false;
        // An idle pass, to let the loop work through the posted keys before the fields are read.
        case 1:
            return false;
        case 2:
            Key(dialog, '.', 0x100);
            widthAfterTyping = FieldText(dialog, 10);
            openAfterKeys = !dialog.IsDone();
            SetField(dialog, 17, "2");
            SetField(dialog, 19, "Large");
            SetField(dialog, 95, "-3");
            WidgetTest::Shoot(dialog, "PopupDlgTest_EditedInTheModalLoop");
            clicks.ClickOn<OKButton>(dialog);
            return true;
        }
        return false;
    });
    // Does not return until the dialog has ended, so the driver must be in place before this call
    // and the checks come after it.
    popup->EditSettings();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.Title(), "PopUpMenu (ID:1005)");
    EXPECT_EQ(widthAfterTyping, "130");
    EXPECT_TRUE(openAfterKeys) << "Return, Escape and Ctrl+period do not end it";
    EXPECT_EQ(popup->Rect(), FWRect(20, 10, 150, 110));
    EXPECT_EQ(NamesOf(*popup), (std::vector<std::string>{"item 0", "Large"}));
    EXPECT_EQ(popup->GetAutoValue(), 4);
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
}
