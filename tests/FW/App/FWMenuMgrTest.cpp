// The menu manager over the frame window's real Windows menu bar: ids and labels, greying,
// check marks and relabelling when a menu opens, menu commands and shortcut keys, commands
// by name, adding and deleting items, the Help menu.

#include "ApplicationTestSupport.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWMenuMgr.h"
#include "FWModalDialog.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWStr.h"
#include "FWUserOpDesc.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <string>

using namespace AppTest;

namespace {

constexpr uint16_t kCtrl = FWEvent::kCommandKey;
constexpr uint16_t kShift = FWEvent::kShiftKey;
constexpr uint16_t kAlt = FWEvent::kOptionKey;

// Counts runs of RunItem, which every item with an action in these tests shares. The count shows
// that some item ran, not which one, so tests check it right after a single command.
int gRuns = 0;
void RunItem(FWUserOp*) { ++gRuns; }

class MenuMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRuns = 0;
        // Root -> File (New, separator, Save, Quit) -> Edit (Copy, a checkable Wrap).
        FWOpMenu* root = new FWOpMenu("Root", 0, FWUserOp::kHasSubMenu);
        fFile = new FWOpMenu("File", 10, FWUserOp::kHasSubMenu);
        // The second argument is the item's own id, here 11. It is separate from the number the
        // native menu item gets, which for New is 0.
        fNew = new FWOpItem("New", 11, 0, 0, 0, nullptr, RunItem, nullptr, 'N', kCtrl);
        fFile->AppendItem(fNew);
        // The separator has an id and a place in the menu, but takes no command number, so Save
        // gets 1 and not 2.
        fFile->AppendItem(new FWOpItem("-", 12, FWUserOp::kSeparator));
        fSave = new FWOpItem("Save", 13, 0, 0, 0, nullptr, RunItem, nullptr, 'S', kCtrl | kShift);
        fFile->AppendItem(fSave);
        fQuit = new FWOpItem("Quit", 14, 0, 0, 0, nullptr, RunItem, nullptr, 'Q', kCtrl | kAlt);
        fFile->AppendItem(fQuit);
        fEdit = new FWOpMenu("Edit", 20, FWUserOp::kHasSubMenu);
        fCopy = new FWOpItem("Copy", 21, 0, 0, 0, nullptr, RunItem, nullptr, 'C', kCtrl);
        fEdit->AppendItem(fCopy);
        // Key 27 with no modifiers is the Escape key. Wrap is the one checkable item, so running
        // it also flips its check mark.
        fWrap = new FWOpItem("Wrap", 22, FWUserOp::kCheckable, 0, 0, nullptr, RunItem, nullptr, 27, 0);
        fEdit->AppendItem(fWrap);
        root->AppendItem(fFile);
        root->AppendItem(fEdit);
        // The fixture keeps bare pointers into the tree and never deletes it. They can be used
        // only while this tree is installed and the item has not been deleted from it.
        FWMenuMgr::Instance().SetMenu(root);
    }
    void TearDown() override
    {
        // An empty root takes the place of the test's tree, so none of its items are left in the
        // bar for the next test. From here on the fixture's item pointers must not be used.
        FWMenuMgr::Instance().SetMenu(new FWOpMenu("Root", 0, FWUserOp::kHasSubMenu));
        CloseEverything();
    }

    static HMENU Bar() { return GetMenu(FrameworkTest::FrameWindow()); }
    static std::string Label(HMENU menu, UINT position)
    {
        // Zeroed first, so a position without text gives an empty string instead of stray bytes.
        char text[128] = {};
        GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
        return text;
    }
    static bool Greyed(HMENU menu, UINT position)
    {
        // The position must exist: for a missing one GetMenuState returns -1, in which the grey
        // bit is set as well.
        return (GetMenuState(menu, position, MF_BYPOSITION) & MF_GRAYED) != 0;
    }
    // The menu opens: the manager prepares it.
    static void Open(HMENU menu)
    {
        // Sent rather than posted, so the menu is already prepared when Open returns and the
        // caller can check it at once.
        SendMessageA(FrameworkTest::FrameWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    }

    FWOpMenu* fFile = nullptr;
    FWOpMenu* fEdit = nullptr;
    FWOpItem* fNew = nullptr;
    FWOpItem* fSave = nullptr;
    FWOpItem* fQuit = nullptr;
    FWOpItem* fCopy = nullptr;
    FWOpItem* fWrap = nullptr;
};

TEST_F(MenuMgrTest, TheBarNumbersCommandsInTreeOrderAndLabelsTheirShortcuts)
{
    HMENU bar = Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Label(bar, 0), "File");
    HMENU file = GetSubMenu(bar, 0);
    HMENU edit = GetSubMenu(bar, 1);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    // Numbers run through the whole tree, not per menu: New 0, Save 1, Quit 2, then Copy 3 and
    // Wrap 4 in Edit. Moving an item in SetUp changes the numbers used here and in the WM_COMMAND
    // test.
    EXPECT_EQ(GetMenuItemID(file, 0), 0u);
    EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetMenuItemID(file, 2), 1u);
    EXPECT_EQ(GetMenuItemID(file, 3), 2u);
    EXPECT_EQ(GetMenuItemID(edit, 0), 3u);
    EXPECT_EQ(Label(file, 0), "New\tCtrl+N");
    EXPECT_EQ(Label(file, 2), "Save\tCtrl+Shift+S");
    EXPECT_EQ(Label(file, 3), "Quit\tCtrl+Alt+Q");
    EXPECT_EQ(Label(edit, 1), "Wrap\tEsc");

    // Shift alone adds no shortcut text, so the label is the bare name. The item belongs to no
    // menu; the label is made from the item itself.
    FWOpItem plain("Plain", 0, 0, 0, 0, nullptr, nullptr, nullptr, 'P', kShift);
    FWStr<63> label;
    EXPECT_STREQ(FWMenuItemLabel(&plain, label), "Plain");

    HWND frame = FrameworkTest::FrameWindow();
    FrameworkTest::PaintNow(frame);
    FrameworkTest::WindowPixels shot(frame, true);
    EXPECT_TRUE(Screenshot::Save("MenuBar", shot.Width(), shot.Height(), shot.Pixels()));
}

TEST_F(MenuMgrTest, ADisabledTopLevelMenuShowsEnabledButGreysItsItems)
{
    fFile->SetFlags(FWUserOp::kDisabled);
    // The native bar is built again after the flag is set, so that the checks below see its
    // effect.
    FWMenuMgr::Instance().BuildPlatformMenuBar();
    HMENU bar = Bar();
    EXPECT_FALSE(Greyed(bar, 0));
    EXPECT_TRUE(Greyed(GetSubMenu(bar, 0), 0));
    // New has no disabled flag of its own; it counts as disabled through its parent. File carries
    // the flag and still answers false, because a top-level menu must stay openable.
    EXPECT_TRUE(FWIsOpDisabled(fNew));
    EXPECT_FALSE(FWIsOpDisabled(fFile));
}

TEST_F(MenuMgrTest, OpeningAMenuGreysChecksAndRelabelsItsItems)
{
    // Edit gets this flag and File does not. With the dialog as target further down, Edit's first
    // item greys and File's stays enabled.
    fEdit->SetFlags(8192);
    fWrap->SetFlags(FWUserOp::kChecked);
    // Changed in the tree only; the native label follows when the menu opens. Opening also clears
    // kNameChanged, which marks the new name as taken over.
    fCopy->SetName("Copy Twice");
    HMENU edit = GetSubMenu(Bar(), 1);
    Open(edit);
    EXPECT_FALSE(Greyed(edit, 0)) << "no modal dialog is the target";
    EXPECT_NE(GetMenuState(edit, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(Label(edit, 0), "Copy Twice\tCtrl+C");
    EXPECT_FALSE(fCopy->TestFlags(FWUserOp::kNameChanged));

    FWModalDialog dialog;
    ASSERT_TRUE(dialog.Open(nullptr, FWRect(300, 300, 500, 400)));
    FWWindow* previous = FWEventDispatcher::Instance().SetTargetWindow(&dialog);
    Open(edit);
    EXPECT_TRUE(Greyed(edit, 0));
    Open(GetSubMenu(Bar(), 0));
    EXPECT_FALSE(Greyed(GetSubMenu(Bar(), 0), 0)) << "File does not grey under a modal dialog";
    // The dialog is a local object, so the old target goes back before it is destroyed; otherwise
    // the dispatcher would be left with a dead window as its target.
    FWEventDispatcher::Instance().SetTargetWindow(previous);
}

TEST_F(MenuMgrTest, MenuCommandsRunTheirItemAndOthersAreLeftToTheWindow)
{
    HWND frame = FrameworkTest::FrameWindow();
    // wParam carries the native command number, not the item's id 13. Its high word is 0, as
    // Windows sends it for a menu choice.
    SendMessageA(frame, WM_COMMAND, 1, 0);   // Save
    EXPECT_EQ(gRuns, 1);
    SendMessageA(frame, WM_COMMAND, 4, 0);   // Wrap: checkable
    EXPECT_EQ(gRuns, 2);
    EXPECT_TRUE(fWrap->TestFlags(FWUserOp::kChecked));
    intptr_t result = 0;
    // Numbers run from 0 to 4 in this tree, so 5 is the first one past the end. A false answer
    // means the command was not the menu's.
    EXPECT_FALSE(FWMenuMgr::Instance().HandleCommand(5, result));
    EXPECT_FALSE(FWMenuMgr::Instance().HandleCommand(0xFFFF, result));   // -1
    EXPECT_FALSE(FWMenuMgr::Instance().HandleCommand(0x7FFF, result));
    EXPECT_EQ(gRuns, 2);
}

TEST_F(MenuMgrTest, ShortcutsMatchInUpperCaseAndDisabledOnesAreRefused)
{
    FWMenuMgr& manager = FWMenuMgr::Instance();
    // Save was set up with 'S', and the lower-case key still finds it. A true answer means the
    // item also ran, which the count confirms.
    EXPECT_TRUE(manager.DoCommandKey('s', kCtrl | kShift));
    EXPECT_EQ(gRuns, 1);
    EXPECT_FALSE(manager.DoCommandKey('s', kCtrl)) << "the modifiers must match";
    fSave->SetFlags(FWUserOp::kDisabled);
    EXPECT_FALSE(manager.DoCommandKey('S', kCtrl | kShift));
    EXPECT_EQ(gRuns, 1);
}

TEST_F(MenuMgrTest, CommandsByNameToggleCheckMarksUnlessDisabled)
{
    FWMenuMgr& manager = FWMenuMgr::Instance();
    // The path names the menu and then the item, separated by a colon; the root's name is not part
    // of it.
    EXPECT_TRUE(manager.DoCommandByName("Edit:Wrap"));
    EXPECT_TRUE(fWrap->TestFlags(FWUserOp::kChecked));
    EXPECT_TRUE(manager.DoCommandByName("Edit:Wrap"));
    EXPECT_FALSE(fWrap->TestFlags(FWUserOp::kChecked));
    EXPECT_EQ(gRuns, 2);
    fWrap->SetFlags(FWUserOp::kDisabled);
    // A refused command does neither half of its work: the mark stays off and the action does not
    // run, so the count remains 2.
    EXPECT_FALSE(manager.DoCommandByName("Edit:Wrap"));
    EXPECT_FALSE(fWrap->TestFlags(FWUserOp::kChecked));
    EXPECT_FALSE(manager.DoCommandByName("Edit:Paste"));
    EXPECT_EQ(gRuns, 2);
}

TEST_F(MenuMgrTest, TreeChanges)
{
    FWMenuMgr& manager = FWMenuMgr::Instance();
    HMENU bar = Bar();
    // The bar handle is compared before and after: a rebuilt bar would have a new one.
    manager.SetMenu(manager.GetMenu());
    EXPECT_EQ(Bar(), bar) << "installing the same tree rebuilt the bar";

    // Only the top-level menus get the flag; their items keep their own flags, so enabling the
    // menus again loses no item's state.
    manager.EnableTopLevel(false);
    EXPECT_TRUE(fFile->TestFlags(FWUserOp::kDisabled));
    EXPECT_TRUE(fEdit->TestFlags(FWUserOp::kDisabled));
    EXPECT_FALSE(fNew->TestFlags(FWUserOp::kDisabled));
    manager.EnableTopLevel(true);

    const FWUserOpDesc paste = {"Paste", 23, 0, 0, 0, nullptr, RunItem, nullptr, 'V', kCtrl, nullptr, 0};
    // There is no menu called View, so the answer is null and no menu is made for it.
    EXPECT_EQ(manager.AddItemToMenu("View", paste), nullptr);
    // The new item goes behind Wrap, the last one, and the native menu shows it at once without a
    // further call.
    FWUserOp* added = manager.AddItemToMenu("Edit", paste);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(fWrap->Next(), added);
    EXPECT_EQ(Label(GetSubMenu(Bar(), 1), 2), "Paste\tCtrl+V");

    // A menu without items takes the new item as its first.
    manager.GetMenu()->AppendItem(new FWOpMenu("Empty", 30, FWUserOp::kHasSubMenu));
    FWUserOp* first = manager.AddItemToMenu("Empty", paste);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.GetMenu()->FindByPath("Empty")->FirstChild(), first);

    // 13 is Save's id in the tree, not its native number. File shrinks from four positions to
    // three: New, the separator and Quit. fSave must not be used after this.
    EXPECT_TRUE(manager.DeleteItem(13));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(Bar(), 0)), 3);
    EXPECT_FALSE(manager.DeleteItem(999));
    EXPECT_FALSE(manager.DeleteItem(0)) << "the root is not an item";
}

TEST_F(MenuMgrTest, HelpItemsGoIntoAHelpMenuMadeAfterTheLastMenu)
{
    FWMenuMgr& manager = FWMenuMgr::Instance();
    // A local item that is gone before TearDown runs, so the tree could not hold the item itself.
    FWOpItem about("About Sample", 40, 0, 0, 0, nullptr, RunItem, nullptr, 0, 0);
    EXPECT_EQ(manager.AddHelpItem(&about), 0);
    FWUserOp* help = manager.GetMenu()->FindByPath("Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CommandID(), 103);
    EXPECT_EQ(fEdit->Next(), help);
    ASSERT_NE(help->FirstChild(), nullptr);
    EXPECT_NE(help->FirstChild(), &about) << "the menu holds a copy";
    EXPECT_STREQ(help->FirstChild()->GetName().CStr(), "About Sample");
    // The second call finds the Help menu made by the first and adds to it: two children, but
    // still three menus in the bar.
    manager.AddHelpItem(&about);
    EXPECT_EQ(help->CountChildren(), 2);
    EXPECT_EQ(GetMenuItemCount(Bar()), 3);
    EXPECT_EQ(Label(Bar(), 2), "Help");
}

} // namespace
