// The list box: its options, items by index, selection, dragging an item to another place,
// the check column, the drop handler's Alt-click, its record and its description words.

#include "WidgetTestSupport.h"

#include "FWDynamicString.h"
#include "FWStreamExceptions.h"
#include "ListBox.h"
#include "ListBoxDrop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// Stands in for a real drop handler. A test sets takes to choose whether StartDrag claims the
// click or declines it, and reads starts to see how often the list asked.
class CountingDrop : public ListBoxDrop {
public:
    bool CanAccept(FWDrag*) override { return true; }
    bool Drop(FWDrag*, ListBox*) override { return true; }
    bool StartDrag(FWEvent&, ListBox*) override
    {
        // Counted before the answer is given, so a declined call counts as well as a taken one.
        ++starts;
        return takes;
    }
    int32_t starts = 0;
    bool takes = true;
};

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // Names, NameOf and Press all go through the list stored here, so a test has to call Make
    // before it uses them.
    ListBox* Make(std::initializer_list<const char*> names)
    {
        list = AddToTree<ListBox>(*window);
        list->Init(window.get(), FWRect(10, 10, 250, 250));
        for (const char* name : names)
            list->AppendItem(FWDynamicString(name), 0, nullptr);
        return list;
    }
    // Joins the names in index order with single spaces, so one string comparison checks both the
    // order and the number of items. An empty list gives an empty string.
    std::string Names()
    {
        std::string out;
        for (int32_t i = 0; i < list->CountItems(); ++i)
            out += (i ? " " : "") + std::string(list->ItemAt(i)->Name().CStr());
        return out;
    }
    // Gives a point 3 to the right of the name's left edge, at half its height. It reads the row's
    // own box, so the point follows the layout. The slot must belong to an existing row.
    FWPoint NameOf(int32_t slot) const
    {
        const FWRect& box = list->Row(slot)->nameBox;
        return FWPoint(static_cast<int16_t>(box.left + 3), static_cast<int16_t>((box.top + box.bottom) / 2));
    }
    // Runs a whole mouse gesture through the list. The first point is both the start of the script
    // and the place of the press, so the list of points must not be empty.
    void Press(std::initializer_list<FWPoint> points, uint16_t modifiers = 0)
    {
        ScriptedInputSource input;
        ScriptPress(input, *window, points);
        // The scripted source has to be in place before MouseDown, which follows the mouse from
        // there. The scope is declared after the source and so ends before it.
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, *points.begin());
        // The modifiers go on the press event alone; the script carries none.
        press.modifiers = modifiers;
        list->MouseDown(press);
    }

    ReportWindowPtr window;
    ListBox* list = nullptr;
};

}  // namespace

TEST_F(ListBoxTest, ItemsGoWhereTheirIndexSaysAndTheFirstIsTheRoot)
{
    Make({"a", "b", "c"});
    EXPECT_TRUE(list->HasOptions(ListBox::kListBoxOptions & ~FWOutlineView::kOutlineNoCheckBox));
    // The literal pins the option bits, so a changed constant fails here even where the list and
    // the constant still agree with each other.
    EXPECT_EQ(ListBox::kListBoxOptions, 0x427Eu);
    EXPECT_TRUE(list->IsOptionClear(FWOutlineView::kOutlineNoCheckBox)) << "the check column shows";
    EXPECT_TRUE(list->ItemAt(0)->IsChecked()) << "a new item is checked";
    EXPECT_FALSE(list->ItemAt(0)->IsSelected());

    // Traced: "a b c" becomes "a second b c", then "first a second b c"; index 99 is past the end,
    // so "last" is appended.
    list->InsertItem(1, 7, FWDynamicString("second"), nullptr);
    list->InsertItem(0, 0, FWDynamicString("first"), nullptr);
    list->InsertItem(99, 0, FWDynamicString("last"), nullptr);
    EXPECT_EQ(Names(), "first a second b c last");
    EXPECT_EQ(list->ItemAt(2)->GetValue(), 7);
    EXPECT_EQ(list->IndexOf(list->ItemAt(3)), 3);
    // Six items take indexes 0 to 5, so 6 is the first index that answers null.
    EXPECT_EQ(list->ItemAt(6), nullptr);
    EXPECT_EQ(list->GetRoot(), list->ItemAt(0));
    EXPECT_EQ(list->TotalRows(), 6);

    // This removes the root itself, so the root has to pass on to "a".
    list->RemoveItem(0);
    EXPECT_EQ(Names(), "a second b c last");
    EXPECT_EQ(list->GetRoot(), list->ItemAt(0));
    // An index past the end removes nothing: the five items stay.
    list->RemoveItem(42);
    EXPECT_EQ(list->CountItems(), 5);
    list->RemoveAllItems();
    EXPECT_EQ(list->GetRoot(), nullptr);
    EXPECT_EQ(list->TotalRows(), 0);
}

TEST_F(ListBoxTest, SelectingByIndexAddsOrReplaces)
{
    Make({"a", "b", "c"});
    list->SelectItem(0);
    list->SelectItem(2);
    EXPECT_TRUE(list->HasSelection());
    EXPECT_FALSE(list->HasSingleSelection());
    // With 0 and 2 selected the lowest index is the answer.
    EXPECT_EQ(list->FirstSelectedIndex(), 0);
    list->DeselectAllItems();
    EXPECT_FALSE(list->HasSelection());
    EXPECT_EQ(list->FirstSelectedIndex(), -1);

    // From here a new selection replaces the old one: selecting 0 and then 2 leaves just 2.
    list->SetOptions(FWOutlineView::kOutlineSingleSelect);
    list->SelectItem(0);
    list->SelectItem(2);
    EXPECT_TRUE(list->HasSingleSelection());
    EXPECT_EQ(list->FirstSelectedIndex(), 2);
    list->DeselectItem(2);
    EXPECT_FALSE(list->HasSelection());
    list->SelectItem(-1);
    EXPECT_FALSE(list->HasSelection());
}

TEST_F(ListBoxTest, ADropInTheLowerHalfOfARowPlacesTheItemAfterIt)
{
    Make({"a", "b", "c", "d"});
    const FWPoint target(static_cast<int16_t>(NameOf(2).h),
                         static_cast<int16_t>(list->RowBottom(2) - 2));   // lower half of "c"
    // Drags "a" by its name, first 12 down and then to the target. Taken out of "a b c d" and
    // placed after "c", it gives "b c a d".
    Press({NameOf(0), FWPoint(NameOf(0).h, static_cast<int16_t>(NameOf(0).v + 12)), target});
    EXPECT_EQ(Names(), "b c a d");
    // The dragged item was the root, so the root has to change to "b".
    EXPECT_EQ(list->GetRoot(), list->ItemAt(0));

    // Above the middle of the first row: nowhere to go.
    list->DeselectAllItems();
    // One below the top of the first row is in its upper half, and there is no earlier row to
    // place the item after.
    const FWPoint top(NameOf(0).h, static_cast<int16_t>(list->RowTop(0) + 1));
    Press({NameOf(3), FWPoint(NameOf(3).h, static_cast<int16_t>(NameOf(3).v - 12)), top});
    EXPECT_EQ(Names(), "b c a d");
}

TEST_F(ListBoxTest, TheCheckBoxTogglesAndAnAltClickGoesToTheDropHandler)
{
    Make({"a", "b"});
    // The check column is the first column shown: its box at the row's left.
    const int32_t v = (list->RowTop(0) + list->RowBottom(0)) / 2;
    FWPoint check;
    // Walks across the row until HitZone answers with the check zone, so the test needs no fixed
    // column position.
    for (int32_t h = list->Rect().left; h < list->Rect().right; ++h) {
        int32_t slot = -1;
        FWRect box;
        if (list->HitZone(FWPoint(static_cast<int16_t>(h), static_cast<int16_t>(v)), slot, box) ==
            FWOutlineView::kZoneCheck) {
            check = box.Center();
            break;
        }
    }
    // New items start checked, so a single click has to leave this one unchecked.
    Press({check});
    EXPECT_FALSE(list->ItemAt(0)->IsChecked());
    ASSERT_FALSE(window->hits.empty());

    CountingDrop drop;
    list->SetDropHandler(&drop);
    Press({NameOf(1)}, FWEvent::kOptionKey);
    EXPECT_EQ(drop.starts, 1);
    EXPECT_FALSE(list->ItemAt(1)->IsSelected()) << "the handler took the click";
    drop.takes = false;
    Press({NameOf(1)}, FWEvent::kOptionKey);
    EXPECT_EQ(drop.starts, 2);
    EXPECT_TRUE(list->ItemAt(1)->IsSelected()) << "declined: an ordinary Alt-click";
    // The handler is a local of this test while the list lives on with the window, so it is
    // detached before it goes out of scope.
    list->SetDropHandler(nullptr);
}

TEST_F(ListBoxTest, TheRecordIsTheOutlineViewsAndTheWordsMakeOne)
{
    Make({"a"});
    const Bytes record = RecordOf(*list);
    ASSERT_GT(record.size(), 2u);
    EXPECT_EQ(record[0], 1);
    std::unique_ptr<ListBox> read = ReadBack<ListBox>(record);
    EXPECT_EQ(read->GetOptions(), list->GetOptions());
    EXPECT_EQ(read->CountItems(), 0) << "items are not stored";
    // Tries every shorter length, from no bytes to one byte short. A read may succeed or throw
    // FWReadFailedException; another exception type would fail the test.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            ReadBack<ListBox>(cut);
        } catch (const FWReadFailedException&) {
        }
    }

    Bytes described;
    std::string error;
    ASSERT_TRUE(DescriptionRecord(DescribedWindow("view ListBox { id 40 rect 10 10 200 250 }"), described, error))
        << error;
    FWWindow closed(FWWindow::Document);
    ASSERT_TRUE(closed.ViewMngr().LoadFromRecord(described.data(), static_cast<int32_t>(described.size())));
    // The cast gives null for a missing view and for one of another class, so the next check
    // covers both.
    ListBox* made = dynamic_cast<ListBox*>(closed.ViewMngr().FindViewByID(40));
    ASSERT_NE(made, nullptr);
    // A list made from description words must end up with the same options as one set up by Init.
    EXPECT_EQ(made->GetOptions(), list->GetOptions());
}
