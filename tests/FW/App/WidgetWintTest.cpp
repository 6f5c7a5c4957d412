// The widgets in window descriptions and records: the classes' own words and their faults,
// the record of a window with every widget class (made by the 'WINT' tool at build time)
// read back with its settings, written again byte for byte, and damaged (cut short, bytes
// changed) without harm. Screenshot: that window, its columns as they are, pressed and
// disabled.

#include "WidgetTestSupport.h"

#include "BranchItem.h"
#include "CancelButton.h"
#include "CheckBox.h"
#include "Divider.h"
#include "FWDrawContext.h"
#include "FWException.h"
#include "FWHandle.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "Group.h"
#include "OKButton.h"
#include "PictureBox.h"
#include "PreorderTraversal.h"
#include "PushButton.h"
#include "RadioButtonSet.h"
#include "Scroller.h"
#include "StaticText.h"
#include "StatusBar.h"
#include "TabControl.h"
#include "WintDescriptionParser.h"
#include "WintRecordWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// Takes widgets from text or resource bytes to live views and back to bytes, and compares what
// comes out at each end. Descriptions go through DescriptionRecord into a record that a window's
// view manager loads; the record with this ID comes from the test's resources and serves the
// read-back, damage and screenshot tests. The framework's view classes are registered before a
// record is loaded. Views are then looked up by ID, and trees are compared by the bytes they
// write, so a changed record layout or default shows up here.
constexpr int16_t kEveryWidget = 128;

// A window that is never opened.
class ClosedWindow : public FWWindow {
public:
    // Loading, looking up and writing need only the window's view manager, so the tests that use
    // this class show nothing on the screen.
    ClosedWindow() : FWWindow(Document) {}
};

Bytes ResourceBytes(int16_t id)
{
    // Gives an empty vector when the resource is not found, which the callers assert against
    // before they use the bytes.
    FWHandle handle = FWResGetResource(FWResMakeType("WINT"), id);
    if (!handle)
        return {};
    // The bytes are copied out before the handle is released, so the result does not depend on the
    // resource staying loaded.
    Bytes bytes(*handle, *handle + FWGetHandleSize(handle));
    FWResReleaseResource(handle);
    return bytes;
}

std::string ClassOf(const FWView* view)
{
    FWStr<255> name;
    view->ClassName(&name);
    return name.CStr();
}


template <class V>
V* Find(FWViewMngr& manager, int32_t id)
{
    // Null means either that no view has the ID or that the view with it is of another class.
    // Callers that use the result at once rely on the record holding that ID with that class.
    return dynamic_cast<V*>(manager.FindViewByID(id));
}

}  // namespace

TEST(WidgetWintTest, TheClassesWordsAreReadAndTheirFaultsNamed)
{
    FWRegisterFrameworkViews();
    struct Case {
        const char* views;
        const char* message;
    } faults[] = {
        {"view PushButton { rect 1 1 90 20 label \"A label that is longer than thirty-one bytes\" }",
         "w.wintdef:3: label takes a text of at most 31 bytes"},
        {"view PushButton { rect 1 1 90 20 style 200 }", "w.wintdef:3: the value 200 is out of range for style"},
        {"view PushButton { label 3 }", "w.wintdef:3: label needs a text in quotes, not \"3\""},
        {"view CheckBox { caption \"x\" }", "w.wintdef:3: a view has no property \"caption\""},
        {"view CheckBox { state 0 state 1 }", "w.wintdef:3: state is given twice for one view"},
        {"view CheckBox { links 1 2 3 4 5 6 7 }", "w.wintdef:3: a CheckBox links at most 6 views"},
        {"view RadioButtonSet { buttons \"a\" count 2 }",
         "w.wintdef:3: a RadioButtonSet takes its buttons from \"buttons\" or from \"count\", not both"},
        {"view RadioButtonSet { count 300 }", "w.wintdef:3: the value 300 is out of range for count"},
        {"view PictureBox { type \"PIC\" }", "w.wintdef:3: a resource type is four characters"},
        {"view StaticText { rect 1 1 2 2 at 1 1 }", "w.wintdef:3: a view takes rect or at, not both"},
        {"view BranchItem { }", "w.wintdef:3: a BranchItem is a page of a Group or a TabControl"},
        {"view Group {\n view CheckBox { } }", "w.wintdef:4: the views inside a Group go on its pages: put them in a BranchItem"},
        {"view TabControl { tabs \"One\"\n view BranchItem { }\n view BranchItem { } }",
         "w.wintdef:5: a TabControl has one page per tab, and this one has 1 tabs"},
        {"view TabControl { tabs \"One\" \"Two\"\n current 2 }", "w.wintdef:4: there is no page 2 to show (pages count from 0)"},
    };
    for (const Case& c : faults) {
        Bytes record;
        std::string error;
        EXPECT_FALSE(DescriptionRecord(DescribedWindow(c.views), record, error)) << c.views;
        // The whole message is compared, file name and line included, so a reworded fault in the
        // parser or the writer has to be changed here as well.
        EXPECT_EQ(error, c.message) << c.views;
    }

    // A group grows a page for each one given; its settings come through its Init.
    Bytes record;
    std::string error;
    ASSERT_TRUE(DescriptionRecord(DescribedWindow("view Group { id 10 rect 10 10 200 100 caption \"Box\" style 2 current 1\n"
                                                  " view BranchItem { view CheckBox { id 11 at 20 30 label \"a\" state 0 } }\n"
                                                  " view BranchItem { view StaticText { id 12 at 20 30 text \"b\" } } }"),
                                  record, error))
        << error;
    ClosedWindow window;
    ASSERT_TRUE(window.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    Group* group = Find<Group>(window.ViewMngr(), 10);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetBranchCount(), 2);
    EXPECT_EQ(group->GetCurrentBranch(), 1);
    EXPECT_STREQ(group->GetLabel().CStr(), "Box");
    // The description gives the style as the number 2, so this ties the number used in
    // descriptions to the enumerator; renumbering the styles would change what existing
    // descriptions mean.
    EXPECT_EQ(group->GetStyle(), Group::kEtchedIn);
    CheckBox* box = Find<CheckBox>(window.ViewMngr(), 11);
    ASSERT_NE(box, nullptr);
    // The check box lies on page 0 while page 1 is the current one: pages that are not showing are
    // loaded with their views too.
    EXPECT_EQ(box->Parent(), group->GetBranch(0));
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_EQ(Find<StaticText>(window.ViewMngr(), 12)->Parent(), group->GetBranch(1));
}

TEST(WidgetWintTest, TheConstructorsOfGeneratedCodeBuildWhatInitBuilds)
{
    // Generated interface code sets rect, point, string and strings, then calls these.
    ReportWindowPtr window = OpenReportWindow();
    FWRect rect(10, 20, 110, 44);
    const FWPoint point(30, 40);
    const FWStr<255> string("Label");
    const FWStr<31> strings[2] = {FWStr<31>("One"), FWStr<31>("Two")};
    // Takes over both views: it compares the bytes they write and then deletes them, so a caller
    // must not use either afterwards. Comparing records covers every field a class writes without
    // naming it, but a setting that Write leaves out would go unnoticed.
    auto same = [](FWView* made, FWView* initialised) {
        // The two were attached one after the other: only their IDs and tab orders differ.
        made->SetID(initialised->GetID());
        made->SetTabOrder(initialised->GetTabOrder());
        EXPECT_EQ(RecordOf(*made), RecordOf(*initialised)) << ClassOf(made);
        delete made;
        initialised->DeleteChildren();
        delete initialised;
    };
    {
        PushButton* made = new PushButton(window.get(), rect, &string, 131);
        PushButton* initialised = new PushButton;
        initialised->Init(window.get(), rect, &string, 131);
        same(made, initialised);
    }
    {
        // The constructor is given no mode, so the match with Init also fixes its default as
        // kSingleLine.
        StaticText* made = new StaticText(window.get(), rect, &string);
        StaticText* initialised = new StaticText;
        initialised->Init(window.get(), rect, &string, StaticText::kSingleLine);
        same(made, initialised);
    }
    {
        CheckBox* made = new CheckBox(window.get(), point, &string);
        CheckBox* initialised = new CheckBox;
        initialised->Init(window.get(), &point, &string);
        same(made, initialised);
    }
    {
        RadioButtonSet* made = new RadioButtonSet(window.get(), point, 2, strings);
        RadioButtonSet* initialised = new RadioButtonSet;
        initialised->Init(window.get(), point, 2, strings);
        same(made, initialised);
    }
    {
        Group* made = new Group(window.get(), rect, &string, Group::kTopRight, Group::kEtchedOut);
        Group* initialised = new Group;
        initialised->Init(window.get(), rect, &string, Group::kTopRight, Group::kEtchedOut);
        same(made, initialised);
    }
    {
        TabControl* made = new TabControl(window.get(), rect, 2, strings);
        TabControl* initialised = new TabControl;
        initialised->Init(window.get(), rect, 2, strings);
        same(made, initialised);
    }
    {
        // The constructor is given no resource type; its record must equal that of a picture
        // initialised with the type 'argb'.
        PictureBox* made = new PictureBox(window.get(), rect, 140);
        PictureBox* initialised = new PictureBox;
        initialised->Init(window.get(), rect, 140, FWResMakeType("argb"));
        same(made, initialised);
    }
    // Init is a separate call, so a lambda run on the spot makes the second view inside the
    // argument list. C++ does not fix which argument is evaluated first, so either view may be
    // attached first; that does no harm, because the ID and tab order are copied across before the
    // comparison.
    same(new Scroller(window.get(), rect), [&] {
        Scroller* scroller = new Scroller;
        scroller->Init(window.get(), &rect);
        return scroller;
    }());
    same(new Divider(window.get(), rect), [&] {
        Divider* divider = new Divider;
        divider->Init(window.get(), &rect);
        return divider;
    }());
}

TEST(WidgetWintTest, TheRecordOfEveryWidgetReadsBackWithItsSettingsAndAsItWasWritten)
{
    FWRegisterFrameworkViews();
    const Bytes original = ResourceBytes(kEveryWidget);
    ASSERT_FALSE(original.empty()) << "the test's resource file holds the record";
    ClosedWindow window;
    FWViewMngr& manager = window.ViewMngr();
    ASSERT_TRUE(manager.LoadFromRecord(original.data(), static_cast<int32_t>(original.size())));

    std::map<std::string, int32_t> classes;
    PreorderTraversal<FWView> walk(manager.GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        ++classes[ClassOf(view)];
    // The record holds three columns of the same widgets, so each class must occur at least once
    // per column. A class that is absent is counted as 0 by the map and fails the check.
    for (const char* name : {"PushButton", "OKButton", "CancelButton", "CheckBox", "RadioButtonSet", "StaticText",
                             "PictureBox", "Divider", "Scroller", "TabControl", "Group", "BranchItem"})
        EXPECT_GE(classes[name], 3) << name;

    for (int32_t column = 0; column < 3; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        // Each column numbers its views from its own base: 2100, 2200 and 2300. The base itself is
        // the column's Group, and the same offset means the same widget in every column, so b + 5
        // is the check box 2105, 2205 or 2305.
        const int32_t b = 2100 + 100 * column;
        PushButton* apply = Find<PushButton>(manager, b + 1);
        ASSERT_NE(apply, nullptr);
        EXPECT_STREQ(apply->GetLabel().CStr(), "Apply");
        EXPECT_EQ(apply->GetIconID(), 131);
        EXPECT_TRUE(Find<PushButton>(manager, b + 2)->IsToggle());
        EXPECT_EQ(Find<PushButton>(manager, b + 2)->GetStyle(), 1);
        EXPECT_STREQ(Find<OKButton>(manager, b + 3)->GetLabel().CStr(), "OK");
        EXPECT_STREQ(Find<CancelButton>(manager, b + 4)->GetLabel().CStr(), "Stop");
        // The link is stored as an ID, here that of the static text in the same column: 2105 links
        // to 2109.
        EXPECT_EQ(Find<CheckBox>(manager, b + 5)->GetLinkedID(0), b + 9);
        EXPECT_EQ(Find<CheckBox>(manager, b + 6)->GetState(), 0);
        RadioButtonSet* radio = Find<RadioButtonSet>(manager, b + 7);
        ASSERT_EQ(radio->GetCount(), 3);
        EXPECT_STREQ(radio->GetLabel(2).text.CStr(), "Third");
        EXPECT_EQ(radio->GetButton(), 1);
        EXPECT_EQ(Find<StaticText>(manager, b + 9)->GetMode(), StaticText::kWrapped);
        EXPECT_EQ(Find<PictureBox>(manager, b + 10)->GetImageID(), 142);
        EXPECT_EQ(Find<Scroller>(manager, b + 12)->GetValue(), 30);
        EXPECT_EQ(Find<Scroller>(manager, b + 12)->GetSpan(), 60);
        TabControl* tabs = Find<TabControl>(manager, b + 14);
        ASSERT_EQ(tabs->GetTabCount(), 3);
        EXPECT_STREQ(tabs->GetTabName(1).CStr(), "Other");
        EXPECT_EQ(tabs->GetCurrentTab(), 1);
        EXPECT_FALSE(Find<TabControl>(manager, b + 17)->HasTopTabs());
        // The text sits on page 1, the page that is current, which shows that the tab control's
        // pages came back in their order.
        EXPECT_EQ(Find<StaticText>(manager, b + 16)->Parent(), tabs->GetBranch(1));
        // Only the last column, group 2300, is disabled; the screenshot test relies on this for
        // its dimmed outline.
        EXPECT_EQ(Find<Group>(manager, b)->IsDisabled(), column == 2);
    }

    // The tool built the window with the application's images, so the places it stored
    // for icons and labels are the ones reading lays out again.
    FWView* root = manager.GetViewTree();
    // The root's visible flag is cleared before writing, so that the tree goes out in the state in
    // which the byte comparison expects it.
    root->SetVisible(false);
    Bytes again;
    // The manager's last ID is passed on because the writer takes it as an argument of its own and
    // does not get it from the root alone.
    WintRecordWriter::Write(root, manager.LastID(), again);
    EXPECT_EQ(again, original) << "read and written again, the record is the tool's";
}

TEST(WidgetWintTest, ADamagedRecordGivesASoundTreeOrTheReadError)
{
    FWRegisterFrameworkViews();
    const Bytes original = ResourceBytes(kEveryWidget);
    ASSERT_FALSE(original.empty());
    // The images the view managers share stay loaded while one lives, as in a program.
    ClosedWindow keeper;
    int32_t loaded = 0;
    int32_t refused = 0;
    // Loads one damaged copy and sorts the outcome. A false result and an FWException both count
    // as refused, any other exception fails the test, and a tree that loads goes on to be walked,
    // drawn and written. The ASSERT macros return from this lambda only, so the remaining copies
    // are still tried after one has failed.
    auto attempt = [&](const Bytes& bytes, const std::string& what) {
        // Every copy gets a window of its own, so a tree left half built by one attempt is not
        // what the next one loads into.
        ClosedWindow window;
        try {
            if (!window.ViewMngr().LoadFromRecord(bytes.data(), static_cast<int32_t>(bytes.size()))) {
                ++refused;
                return;
            }
        } catch (const FWException&) {
            ++refused;
            return;
        } catch (...) {
            ADD_FAILURE() << what << ": a failure other than the read error";
            return;
        }
        ++loaded;
        // A tree: every view once, each in this window.
        std::set<FWView*> seen;
        PreorderTraversal<FWView> walk(window.ViewMngr().GetViewTree(), false);
        for (FWView* view = walk.First(); view; view = walk.Next()) {
            // A view met twice cannot be inserted again, so links that run in a circle end the
            // walk here and do not keep it going for ever. The limit below stops a tree that grows
            // without repeating a view.
            ASSERT_TRUE(seen.insert(view).second) << what;
            ASSERT_LE(seen.size(), 1000u) << what;
            EXPECT_EQ(view->Window(), &window) << what;
        }
        // What came back can be drawn and written.
        FWDrawContext context(&window);
        // Nothing is compared after drawing and writing; getting through both is the check. They
        // stand outside the try block, so an exception from either is not counted as a refusal but
        // fails the test.
        window.ViewMngr().Draw(&context);
        Bytes rewritten;
        WintRecordWriter::Write(window.ViewMngr().GetViewTree(), window.ViewMngr().LastID(), rewritten);
    };
    // Cut short at lengths spread over the record, the first bytes one by one.
    for (size_t length = 0; length < original.size(); length += length < 64 ? 1 : 61)
        attempt(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length)),
                "cut at " + std::to_string(length));
    // One byte changed at places spread over the record, in two ways.
    for (size_t at = 0; at < original.size(); at += 41) {
        // The first change flips all eight bits and the second only the highest: a byte of 0x01
        // becomes 0xFE and then 0x81. Counts and lengths are thus tried both with a wholly
        // different value and with one that differs by 128.
        for (unsigned char change : {static_cast<unsigned char>(0xFF), static_cast<unsigned char>(0x80)}) {
            Bytes damaged = original;
            damaged[at] = static_cast<unsigned char>(damaged[at] ^ change);
            attempt(damaged, "byte " + std::to_string(at));
        }
    }
    // Both outcomes must occur. If every copy were refused, the tree checks would never run, and
    // if every copy loaded, the refusing paths would not have been tried.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

TEST(WidgetWintTest, EveryWidgetAsItIsPressedAndDisabled)
{
    FWRegisterFrameworkViews();
    ReportWindowPtr window(new ReportWindow);
    ASSERT_TRUE(window->Open(nullptr, FWRect(20, 20, 120, 120), kEveryWidget));
    window->Show();
    FWViewMngr& manager = window->ViewMngr();
    // A progress bar in each column (bars have no record of their own).
    for (int32_t column = 0; column < 3; ++column) {
        const int32_t b = 2100 + 100 * column;
        BranchItem* page = Find<Group>(manager, b)->GetBranch(0);
        StatusBar* bar = new StatusBar(window.get(), 0, 100);
        page->AppendChild(bar);
        // The bars follow the columns, which lie 240 apart: they run from 22 to 187, from 262 to
        // 427 and from 502 to 667. With a range of 0 to 100, their values are 35, 65 and 95, so
        // each column shows a different fill.
        bar->SetRect(FWRect(static_cast<int16_t>(22 + 240 * column), 474, static_cast<int16_t>(187 + 240 * column), 488));
        bar->SetValue(35 + 30 * column);
    }
    // The middle column pressed.
    for (int32_t id : {2201, 2202, 2203, 2204})
        PushButton::GSetPressed(window.get(), id, true, nullptr);
    // The record opens on tab 1, so choosing tab 0 makes the middle column show another page than
    // its neighbours.
    Find<TabControl>(manager, 2214)->SetCurrentTab(0);
    // The window is painted before the pressed looks are drawn by hand below. Those are drawn
    // straight onto the window, so a paint after them would replace them; the pixels are taken
    // with no paint in between.
    FrameworkTest::PaintNow(window->GetHWND());
    {
        // The inner block ends the drawing context before the pixels are read.
        FWDrawContext context(window.get());
        Find<CheckBox>(manager, 2205)->DrawHighlight(true);
        Find<RadioButtonSet>(manager, 2207)->DrawButtonImage(&context, 2, 5007);
    }
    FrameworkTest::WindowPixels pixels(window->GetHWND(), true);
    EXPECT_TRUE(Screenshot::Save("WidgetWintTest.EveryWidgetAsItIsPressedAndDisabled", pixels.Width(), pixels.Height(),
                                 pixels.Pixels()));

    // The face of a pressed button, and the outline of a dimmed one.
    const FWColor pressedFace = FWGetStandardColor(5);
    const FWColor normalFace = FWGetStandardColor(0);
    const FWColor dimmed = FWGetStandardColor(10);
    // The buttons compared start at 22, 262 and 502 with their top at 32. Six across and five down
    // is inside the face, clear of outline and label, while the row 32 itself is the outline,
    // black in the first column and dimmed in the last. Moving the buttons in the description
    // means changing these points too.
    EXPECT_EQ(PixelAt(pixels, *window, 22 + 6, 32 + 5), FrameworkTest::Rgb(normalFace.red, normalFace.green, normalFace.blue));
    EXPECT_EQ(PixelAt(pixels, *window, 262 + 6, 32 + 5), FrameworkTest::Rgb(pressedFace.red, pressedFace.green, pressedFace.blue));
    EXPECT_EQ(PixelAt(pixels, *window, 502 + 10, 32), FrameworkTest::Rgb(dimmed.red, dimmed.green, dimmed.blue));
    EXPECT_EQ(PixelAt(pixels, *window, 22 + 10, 32), FrameworkTest::Rgb(0, 0, 0));
    // This pixel belongs to check box 2205 and has its colour from the DrawHighlight call above,
    // so it also shows that the drawing done by hand reached the captured pixels.
    EXPECT_EQ(PixelAt(pixels, *window, 262 + 5, 104 + 2), FrameworkTest::Rgb(255, 255, 0)) << "the pressed box's frame";
}
