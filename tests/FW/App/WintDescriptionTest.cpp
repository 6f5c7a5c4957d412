/*
 * Follows a window's text description through its stages: the parser turns the text into a tree of
 * view descriptions, the writer turns the tree into a byte record, and a view manager loads the
 * record as live views. Parser and writer report trouble alike, by returning false and filling a
 * message that starts with the file name and line. Two tests share the one sample dialog, so a
 * line added to it or a number changed in it moves the expectations of both.
 */
#include "ViewTestSupport.h"

#include "WintDescriptionParser.h"
#include "WintRecordWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace ViewTest;

namespace {

const char kDialog[] = R"(# a dialog
last-id 1200
view ParentWindow {
    rect 0 0 300 120
    view FWView {
        id 1100
        rect 10 10 110 30      # left top right bottom
        name "OK \"now\"\x41"
        tab 2
        default
    }
    view FWView {
        rect 120 10 220 30
        origin 4 -3
        tab 1
        cancel
        disabled
        view FWView { rect 1 1 5 5 hidden }
    }
}
)";

}  // namespace

TEST(WintDescription, ReadsViewsPropertiesAndNesting)
{
    WintDescriptionParser parser("dialog.wintdef");
    WintViewDescription root;
    std::string error;
    ASSERT_TRUE(parser.Parse(kDialog, root, error)) << error;
    EXPECT_TRUE(parser.HasLastID());
    EXPECT_EQ(parser.LastID(), 1200);
    EXPECT_EQ(root.className, "ParentWindow");
    // Checked with ASSERT because the lines below index the children.
    ASSERT_EQ(root.children.size(), 2u);
    const WintViewDescription& ok = root.children[0];
    EXPECT_TRUE(ok.hasID);
    EXPECT_EQ(ok.id, 1100);
    EXPECT_EQ(ok.name, "OK \"now\"A");
    // The four numbers of rect are edges, not a width and height: 10 10 110 30 gives a right edge
    // of 110.
    EXPECT_EQ(ok.right, 110);
    EXPECT_TRUE(ok.tabStop);
    EXPECT_EQ(ok.tabOrder, 2);
    EXPECT_TRUE(ok.isDefault);
    const WintViewDescription& second = root.children[1];
    EXPECT_EQ(second.originH, 4);
    EXPECT_EQ(second.originV, -3);
    EXPECT_TRUE(second.disabled);
    EXPECT_TRUE(second.isCancel);
    EXPECT_EQ(second.line, 12);
    ASSERT_EQ(second.children.size(), 1u);
    EXPECT_TRUE(second.children[0].hidden);
}

TEST(WintDescription, FaultsNameTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "t.wintdef:1: the description has no view"},
        {"view ParentWindow {\n rect 0 0 10\n}", "t.wintdef:3: rect needs a number, not \"}\""},
        {"view ParentWindow {\n rect 0 0 10 40000\n}", "t.wintdef:2: the value 40000 is out of range for rect"},
        {"view ParentWindow {\n  colour 3\n}", "t.wintdef:2: a view has no property \"colour\""},
        {"view ParentWindow {\n  name \"open\n}", "t.wintdef:2: a text is not closed by a quote on its line"},
        {"view ParentWindow { }\nview ParentWindow { }", "t.wintdef:2: a window has one root view; this is a second one"},
        {"view ParentWindow {\n  view FWView {\n", "t.wintdef:3: the view of line 2 is not closed by \"}\""},
        {"view ParentWindow { id 1 id 2 }", "t.wintdef:1: id is given twice for one view"},
        {"view ParentWindow { name \"\\x00\" }", "t.wintdef:1: a text cannot hold a zero byte"},
        {"view ParentWindow { tab 1x }", "t.wintdef:1: \"1x\" is not a number"},
        {"last-id 5 last-id 6 view ParentWindow { }", "t.wintdef:1: last-id is given twice"},
        {"window { }", "t.wintdef:1: expected \"view\" or \"last-id\", not \"window\""},
        {"view ParentWindow { @ }", "t.wintdef:1: the character '@' is not understood here"},
    };
    for (const Case& c : cases) {
        // A new parser for each text, so that a last-id read in one case cannot count as the first
        // of two in another.
        WintDescriptionParser parser("t.wintdef");
        WintViewDescription root;
        std::string error;
        EXPECT_FALSE(parser.Parse(c.text, root, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

// Class names are not judged while parsing, so both texts parse without error and it is Build that
// refuses them. Build takes the file name again for its own messages, and the line comes from the
// description of the refused view.
TEST(WintDescription, BuildingRefusesUnknownClassesAndOtherRoots)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"view ParentWindow {\n view Gadget { }\n}", "b.wintdef:2: there is no view class named \"Gadget\""},
        {"view FWView { }", "b.wintdef:1: the root view of a window is a ParentWindow, not \"FWView\""},
    };
    for (const Case& c : cases) {
        WintDescriptionParser parser("b.wintdef");
        WintViewDescription root;
        std::string error;
        ASSERT_TRUE(parser.Parse(c.text, root, error)) << error;
        std::vector<unsigned char> record;
        EXPECT_FALSE(WintRecordWriter::Build(root, false, 0, "b.wintdef", record, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(WintDescription, TheBuiltRecordLoadsAsTheDescribedTree)
{
    WintDescriptionParser parser("dialog.wintdef");
    WintViewDescription root;
    std::string error;
    ASSERT_TRUE(parser.Parse(kDialog, root, error)) << error;
    std::vector<unsigned char> record;
    ASSERT_TRUE(WintRecordWriter::Build(root, parser.HasLastID(), parser.LastID(), "dialog.wintdef", record, error))
        << error;

    TestWindow window;
    FWViewMngr& manager = window.ViewMngr();
    ASSERT_TRUE(manager.LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    EXPECT_EQ(manager.LastID(), 1200);
    // The word is read back from the loaded record and must survive the trip unchanged.
    EXPECT_EQ(manager.RecordWord(), 2);
    const std::vector<FWView*> views = Preorder(manager.GetViewTree());
    // Preorder lists a view before its children, so the indexes follow the text: root, first view,
    // second view, then the view nested in the second.
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0]->GetID(), 1001);
    EXPECT_EQ(views[0]->Rect(), FWRect(0, 0, 300, 120));
    EXPECT_EQ(views[1]->GetID(), 1100);
    EXPECT_STREQ(views[1]->GetName()->CStr(), "OK \"now\"A");
    EXPECT_EQ(manager.GetDefaultView(), views[1]);
    EXPECT_EQ(manager.GetCancelView(), views[2]);
    // The root is 1001 and this view, the third attached, is 1003: the number between them is
    // passed over for the view that brought its own id 1100.
    EXPECT_EQ(views[2]->GetID(), 1003) << "numbered as it was attached";
    EXPECT_TRUE(views[2]->IsDisabled());
    EXPECT_EQ(views[2]->GetChildOrigin(), FWPoint(4, -3));
    // The description kept hidden as true for this view, but that does not come through the record
    // into the loaded view.
    EXPECT_TRUE(views[3]->IsVisibleFlag()) << "a read view is always visible";
    // Tab order 1 before 2.
    ASSERT_EQ(manager.FocusList().Count(), 2);
    // Two of the four views have a tab line, and those two make up the list. Its head also has the
    // focus after loading.
    EXPECT_EQ(manager.FocusList().Head()->Data(), views[2]);
    EXPECT_EQ(manager.FocusView(), views[2]);
}
