// Operation trees: linking, deleting, the searches and menus built from descriptors.

#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWUserOpDesc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two procedures with empty bodies. The tests use them as distinct addresses that operations can
// share or differ in.
void CommandA(FWUserOp*) {}
void CommandB(FWUserOp*) {}

// Joins the names of the direct children with commas, so order and membership can be checked in
// one comparison. Deeper levels are left out, and a menu without children gives an empty string.
std::string Names(const FWUserOp& menu)
{
    std::string s;
    for (FWUserOp* op = menu.FirstChild(); op; op = op->Next()) {
        if (!s.empty())
            s += ",";
        s += op->GetName().CStr();
    }
    return s;
}

// Root -> A (A1, A2), B.
class FWOpTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fA = new FWOpMenu("A", 10);
        // A1 and A2 share the key 'O' and differ in their modifiers, 0x100 and 0x300, so a
        // shortcut search has to compare both parts.
        fA1 = new FWOpItem("A1", 11, 0, 0, 0, nullptr, CommandA, nullptr, 'O', 0x100);
        fA2 = new FWOpItem("A2", 12, 0, 0, 0, nullptr, CommandB, nullptr, 'O', 0x300);
        fB = new FWOpItem("B", 20, 0, 0, 0, nullptr, CommandA);
        fA->AppendItem(fA1);
        fA->AppendItem(fA2);
        // The root is a member and the rest is created with new. A menu deletes its children, so
        // the tests delete just the items they have unlinked or want gone early.
        fRoot.AppendItem(fA);
        fRoot.AppendItem(fB);
    }

    FWOpMenu fRoot{"Root", 1};
    FWOpMenu* fA = nullptr;
    FWOpItem* fA1 = nullptr;
    FWOpItem* fA2 = nullptr;
    FWOpItem* fB = nullptr;
};

TEST_F(FWOpTreeTest, LinksOfTheTree)
{
    EXPECT_EQ(Names(fRoot), "A,B");
    EXPECT_EQ(Names(*fA), "A1,A2");
    EXPECT_EQ(fA1->Parent(), fA);
    EXPECT_EQ(fA->Parent(), &fRoot);
    EXPECT_EQ(fA2->Previous(), fA1);
    EXPECT_EQ(fRoot.CountChildren(), 2);
    EXPECT_TRUE(fA->TestFlags(FWUserOp::kHasSubMenu));
    EXPECT_EQ(fRoot.GetItem(1), fB);
    // Positions start at 0, and one outside the range gives null.
    EXPECT_EQ(fRoot.GetItem(2), nullptr);
    EXPECT_EQ(fRoot.GetItem(-1), nullptr);
}

TEST_F(FWOpTreeTest, NextInTreeIsDepthFirstWithTheDepth)
{
    std::vector<FWUserOp*> order;
    std::vector<int32_t> depths;
    int32_t depth = 0;
    // The depth is counted from the operation passed as the top: its direct children are at 1,
    // their children at 2. The same variable goes into each step, because the walk adjusts it from
    // the previous value.
    for (FWUserOp* op = fRoot.NextInTree(&fRoot, &depth); op; op = op->NextInTree(&fRoot, &depth)) {
        order.push_back(op);
        depths.push_back(depth);
        // The tree has four operations below the root, so this limit ends the test if broken links
        // make the walk circle.
        ASSERT_LE(order.size(), 10u);
    }
    EXPECT_EQ(order, (std::vector<FWUserOp*>{fA, fA1, fA2, fB}));
    EXPECT_EQ(depths, (std::vector<int32_t>{1, 2, 2, 1}));
    // Within a sub-tree the walk stays inside it.
    EXPECT_EQ(fA2->NextInTree(fA), nullptr);
    EXPECT_EQ(fA->NextInTree(fA), fA1);
    // An item without children that is its own top has nowhere to go, even though it has a next
    // sibling.
    EXPECT_EQ(fA1->NextInTree(fA1), nullptr);
    EXPECT_EQ(fB->NextInTree(&fRoot), nullptr);
}

TEST_F(FWOpTreeTest, FindByPath)
{
    struct Expect {
        const char* path;
        FWUserOp* result;
        int32_t index;
    };
    // The path is matched along a depth-first walk that starts at the root itself, and a component
    // need not name a direct parent. For "B:A2" the walk passes A, A1 and A2, matches B at index
    // 1, then looks for A2 from there on and finds nothing. The index names the top-level item the
    // walk had reached, also on failure, and is -1 if it never left the root.
    const Expect cases[] = {
        {"A:A2", fA2, 0},
        {"A", fA, 0},
        {"B", fB, 1},
        {"A2", fA2, 0},
        {"::A::A1:", fA1, 0},       // empty components are skipped
        {"B:A2", nullptr, 1},       // the walk does not go back to earlier operations
        {"Root", &fRoot, -1},
        {"A:Root", nullptr, 1},
        {"a", nullptr, 1},          // names compare case-sensitively
        {"", nullptr, -1},
        {":::", nullptr, -1},
        {"A:A", fA, 0},             // the matched operation is compared first
    };
    for (const Expect& c : cases) {
        // No case expects 77, so an index that was never written shows up as a failure.
        int32_t index = 77;
        EXPECT_EQ(fRoot.FindByPath(c.path, &index), c.result) << c.path;
        EXPECT_EQ(index, c.index) << c.path;
    }
    int32_t index = 77;
    EXPECT_EQ(fRoot.FindByPath(nullptr, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(fRoot.FindByPath("A:A1"), fA1);
}

TEST_F(FWOpTreeTest, FindByPathUsesTheFirst511Characters)
{
    // "B:" and 509 characters make 511.
    const std::string name(509, 'n');
    FWOpItem* deep = new FWOpItem(name.c_str());
    fRoot.AppendItem(deep);
    EXPECT_EQ(fRoot.FindByPath(("B:" + name).c_str()), deep);
    // The text is cut after 511 characters, which drops "tail:more" with its separator and leaves
    // exactly the path of the line before.
    EXPECT_EQ(fRoot.FindByPath(("B:" + name + "tail:more").c_str()), deep);
    EXPECT_EQ(fRoot.FindByPath(("B:" + name + "n").c_str()), deep);
    // With one character less nothing is cut, and a name of 508 characters does not match the one
    // of 509.
    EXPECT_EQ(fRoot.FindByPath(("B:" + name.substr(1)).c_str()), nullptr);
    // The walk goes on from A to everything after it, the new item included.
    EXPECT_EQ(fRoot.FindByPath(("A:" + name).c_str()), deep);
}

TEST_F(FWOpTreeTest, FindByShortcutComparesKeyAndModifierBits)
{
    int32_t index = 77;
    EXPECT_EQ(fRoot.FindByShortcut('O', 0x100, &index), fA1);
    EXPECT_EQ(index, 0);
    // The modifiers must be equal and not merely contained: 0x300 includes the bit of A1, which
    // comes first in the walk, yet A2 is found.
    EXPECT_EQ(fRoot.FindByShortcut('O', 0x300), fA2);
    // Bits outside 0x1F00 are not compared.
    EXPECT_EQ(fRoot.FindByShortcut('O', 0x100 | 0x0002 | 0x0080), fA1);
    EXPECT_EQ(fRoot.FindByShortcut('O', 0), nullptr);
    EXPECT_EQ(fRoot.FindByShortcut('o', 0x100), nullptr);
    // Operations without a shortcut are never found.
    EXPECT_EQ(fRoot.FindByShortcut(0, 0), nullptr);
    EXPECT_EQ(fRoot.FindByShortcut(-1, 0), nullptr);
}

TEST_F(FWOpTreeTest, FindByIDAndTheIndexOfTheTopLevelItem)
{
    const struct {
        int32_t id;
        FWUserOp* result;
        int32_t index;
    } cases[] = {{1, &fRoot, -1}, {20, fB, 1}, {12, fA2, 0}, {99, nullptr, 1}};
    // As with paths, the index is -1 for the root itself. The search for 99 ends with the index of
    // the last top-level item, 1.
    for (const auto& c : cases) {
        int32_t index = 77;
        EXPECT_EQ(fRoot.FindByID(c.id, &index), c.result) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
    }
    EXPECT_EQ(fRoot.FindItemByID(1), nullptr);  // below the menu only
    EXPECT_EQ(fRoot.FindItemByID(12), fA2);
}

TEST_F(FWOpTreeTest, FindSameCommandLooksBelowOnly)
{
    // The root has no procedure and no picture: A, the first below it without either.
    EXPECT_EQ(fRoot.FindSameCommand(), fA);
    EXPECT_EQ(fA1->FindSameCommand(), nullptr);
    FWOpItem* again = new FWOpItem("again", 0, 0, 0, 0, nullptr, CommandB);
    // The menu carries CommandB itself. The search has to pass over the first child with CommandA
    // and stop at the second.
    FWOpMenu holder("H", 0, 0, 0, 0, nullptr, CommandB);
    holder.AppendItem(new FWOpItem("x", 0, 0, 0, 0, nullptr, CommandA));
    holder.AppendItem(again);
    EXPECT_EQ(holder.FindSameCommand(), again);
}

TEST_F(FWOpTreeTest, InsertAndUnlink)
{
    FWOpItem* c = new FWOpItem("C");
    // The item has no parent yet and takes over the one of its new neighbour.
    c->InsertBefore(fA);
    EXPECT_EQ(Names(fRoot), "C,A,B");
    EXPECT_EQ(c->Parent(), &fRoot);
    // Inserting an item that is already linked moves it, here within its menu and below into
    // another one, so it never appears twice.
    c->InsertAfter(fB);
    EXPECT_EQ(Names(fRoot), "A,B,C");
    c->InsertAfter(fA1);
    EXPECT_EQ(Names(fRoot), "A,B");
    EXPECT_EQ(Names(*fA), "A1,C,A2");
    EXPECT_EQ(c->Parent(), fA);
    // A null neighbour and the item itself are both ignored and leave the order as it was.
    c->InsertBefore(nullptr);
    c->InsertAfter(c);
    EXPECT_EQ(Names(*fA), "A1,C,A2");
    // A menu cannot go into its own sub-tree.
    fA->InsertAfter(fA1);
    EXPECT_EQ(fA->Parent(), &fRoot);

    // Unlinking clears the item's links and hands it to the caller. The menu no longer deletes it,
    // so the test has to.
    fA1->Unlink();
    EXPECT_EQ(fA->FirstChild(), c);
    EXPECT_EQ(c->Previous(), nullptr);
    EXPECT_EQ(fA1->Parent(), nullptr);
    EXPECT_EQ(fA1->Next(), nullptr);
    delete fA1;
    delete c;  // its destructor unlinks it
    EXPECT_EQ(Names(*fA), "A2");
}

TEST_F(FWOpTreeTest, AppendMovesAnOperationAndRefusesCycles)
{
    fRoot.AppendItem(fA1);
    EXPECT_EQ(Names(fRoot), "A,B,A1");
    EXPECT_EQ(Names(*fA), "A2");
    // All three calls are refused: the root is an ancestor of A, A would become its own child, and
    // null is nothing to append.
    fA->AppendItem(&fRoot);
    fA->AppendItem(fA);
    fA->AppendItem(nullptr);
    EXPECT_EQ(Names(*fA), "A2");
    fRoot.AppendItem(fA1);  // already last
    EXPECT_EQ(Names(fRoot), "A,B,A1");
}

TEST_F(FWOpTreeTest, ItemsByPositionAndByID)
{
    fRoot.EnableItemAt(1, false);
    EXPECT_TRUE(fB->TestFlags(FWUserOp::kDisabled));
    fRoot.EnableItemAt(1, true);
    EXPECT_FALSE(fB->TestFlags(FWUserOp::kDisabled));
    fRoot.CheckItemAt(0, true);
    EXPECT_TRUE(fA->TestFlags(FWUserOp::kChecked));
    fRoot.CheckItemAt(0, false);
    EXPECT_FALSE(fA->TestFlags(FWUserOp::kChecked));
    // A position without an item is ignored, as is the unknown ID further down.
    fRoot.CheckItemAt(5, true);

    // The calls by ID search the whole tree below the menu, so the root reaches A2 inside A. The
    // calls by position see direct children alone.
    fRoot.EnableItem(12, false);
    EXPECT_TRUE(fA2->TestFlags(FWUserOp::kDisabled));
    fRoot.CheckItem(11, true);
    EXPECT_TRUE(fA1->TestFlags(FWUserOp::kChecked));
    fRoot.EnableItem(999, false);

    // This deletes A1, and the deletion at position 1 below deletes B. Their pointers in the
    // fixture must not be used afterwards.
    fRoot.DeleteItemByID(11);
    EXPECT_EQ(Names(*fA), "A2");
    fRoot.DeleteItem(1);
    EXPECT_EQ(Names(fRoot), "A");
    fRoot.DeleteItem(3);
    EXPECT_EQ(Names(fRoot), "A");
}

// Counts the deletions of its instances.
std::vector<std::string> gDeleted;
// The body of this destructor runs before those of the base classes, so it sees the item while the
// name and the parent are still in place.
class CountedItem : public FWOpItem {
public:
    explicit CountedItem(const char* name) : FWOpItem(name) {}
    ~CountedItem() override
    {
        gDeleted.push_back(GetName().CStr());
        EXPECT_NE(Parent(), nullptr) << "deleted by its menu, still linked";
    }
};

TEST(FWOpMenuDeletion, DeletesItsChildrenLastFirst)
{
    gDeleted.clear();
    FWOpMenu* menu = new FWOpMenu("M");
    menu->AppendItem(new CountedItem("1"));
    menu->AppendItem(new CountedItem("2"));
    menu->AppendItem(new CountedItem("3"));
    delete menu;
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"3", "2", "1"}));
}

TEST(FWOpMenuDeletion, DeletingAChildLeavesTheMenuWhole)
{
    FWOpMenu menu("M");
    FWOpItem* a = new FWOpItem("a");
    FWOpItem* b = new FWOpItem("b");
    menu.AppendItem(a);
    menu.AppendItem(b);
    menu.AppendItem(new FWOpItem("c"));
    // Removes the middle child and then the first one. The neighbours must be joined in one case
    // and the menu's first child replaced in the other.
    delete b;
    EXPECT_EQ(Names(menu), "a,c");
    delete a;
    EXPECT_EQ(Names(menu), "c");
    EXPECT_EQ(menu.FirstChild()->Previous(), nullptr);
}

// An entry gives the name, the ID and the flags first, the procedure in the middle, then the
// shortcut key and its modifiers, and at the end the array of a sub-menu with its count.
const FWUserOpDesc kEditItems[] = {
    {"Cut", 101, 0, 0, 0, nullptr, CommandA, nullptr, 'X', 0x100, nullptr, 0},
    {"-", 0, FWUserOp::kSeparator, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
    {"Paste", 102, 0, 0, 0, nullptr, CommandB, nullptr, 'V', 0x100, nullptr, 0},
};
// "Edit" and "Empty" point to the same array and differ in the count, so the count alone decides
// whether a sub-menu is built.
const FWUserOpDesc kMenuBar[] = {
    {"File", 1, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
    {"Edit", 2, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, kEditItems, 3},
    {"Empty", 3, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, kEditItems, 0},
};

TEST(FWOpMenuDescriptors, BuildsItemsAndSubMenus)
{
    FWOpMenu root("Root", 0, 0, 0, 0, nullptr, nullptr, nullptr, kMenuBar, 3);
    EXPECT_EQ(Names(root), "File,Edit,Empty");
    FWUserOp* edit = root.GetItem(1);
    EXPECT_TRUE(edit->TestFlags(FWUserOp::kHasSubMenu));
    EXPECT_NE(dynamic_cast<FWOpMenu*>(edit), nullptr);
    EXPECT_EQ(Names(*edit), "Cut,-,Paste");
    // The table gives the separator no disabled flag, so building the item must have added it.
    EXPECT_TRUE(edit->FirstChild()->Next()->TestFlags(FWUserOp::kDisabled));
    // A descriptor with a sub-array but no count is an item.
    EXPECT_NE(dynamic_cast<FWOpItem*>(root.GetItem(2)), nullptr);
    EXPECT_FALSE(root.GetItem(2)->TestFlags(FWUserOp::kHasSubMenu));
    // No child has a picture.
    EXPECT_TRUE(root.TestFlags(FWUserOp::kNoPictures));
    EXPECT_TRUE(edit->TestFlags(FWUserOp::kNoPictures));
    EXPECT_EQ(root.FindByShortcut('V', 0x100), edit->FirstChild()->Next()->Next());
    EXPECT_EQ(root.FindByPath("Edit:Paste")->CommandID(), 102);

    FWOpMenu empty("Nothing");
    EXPECT_FALSE(empty.TestFlags(FWUserOp::kNoPictures));  // built without descriptors
    EXPECT_TRUE(empty.TestFlags(FWUserOp::kHasSubMenu));
    // A null array appends nothing, whatever count comes with it. The cast is needed to choose
    // between the two descriptor types.
    empty.AppendFromDescriptors(static_cast<const FWUserOpDesc*>(nullptr), 3);
    EXPECT_EQ(empty.CountChildren(), 0);

    // A single descriptor with a sub-array can also be turned into a menu of its own.
    FWOpMenu one(kMenuBar[1]);
    EXPECT_EQ(one.GetName(), "Edit");
    EXPECT_EQ(Names(one), "Cut,-,Paste");
}

TEST(FWOpMenuDescriptors, LengthPrefixedNames)
{
    // The first byte holds the length. An initial letter from A to F would be read as part of the
    // hexadecimal escape, which these names avoid.
    static const unsigned char kOne[] = "\x03One";
    static const unsigned char kTwo[] = "\x03Two";
    static const unsigned char kSub[] = "\x03Sub";
    const FWUserOpPDesc children[] = {
        {kTwo, 2, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
    };
    const FWUserOpPDesc items[] = {
        {kOne, 1, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
        {kSub, 3, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, children, 1},
    };
    FWOpMenu menu(77, items, 2);
    EXPECT_EQ(menu.GetName().Length(), 0);
    EXPECT_EQ(menu.CommandID(), 77);
    // The picture flag depends on the children and is masked out, so this checks that no other
    // flag is set besides the one for a sub-menu.
    EXPECT_EQ(menu.GetFlags() & ~FWUserOp::kNoPictures, FWUserOp::kHasSubMenu);
    EXPECT_EQ(Names(menu), "One,Sub");
    EXPECT_EQ(Names(*menu.GetItem(1)), "Two");
}

TEST(FWOpMenuDescriptors, PictureFlagIsLeftWhenGiven)
{
    FWOpMenu root("Root", 0, FWUserOp::kNoPictures, 0, 0, nullptr, nullptr, nullptr, kMenuBar, 1);
    EXPECT_TRUE(root.TestFlags(FWUserOp::kNoPictures));
}

TEST(FWOpMenuCopy, CopiesChildrenAsPlainItems)
{
    FWOpMenu source("Source", 5, FWUserOp::kChecked, 0, 0, nullptr, nullptr, nullptr, kMenuBar, 3);
    // The cast selects the constructor that takes any operation. The copy constructor is exercised
    // separately by the second copy below.
    FWOpMenu copy(static_cast<const FWUserOp&>(source));
    EXPECT_EQ(copy.GetName(), "Source");
    EXPECT_EQ(copy.CommandID(), 5);
    EXPECT_TRUE(copy.TestFlags(FWUserOp::kHasSubMenu | FWUserOp::kChecked));
    EXPECT_EQ(Names(copy), "File,Edit,Empty");
    FWUserOp* edit = copy.GetItem(1);
    EXPECT_NE(edit, source.GetItem(1));
    // Copying goes one level deep: "Edit" arrives as a new item without its three children and
    // without the flag that promised them.
    EXPECT_EQ(edit->CountChildren(), 0);
    EXPECT_FALSE(edit->TestFlags(FWUserOp::kHasSubMenu));
    EXPECT_NE(dynamic_cast<FWOpItem*>(edit), nullptr);

    FWOpMenu again(copy);
    EXPECT_EQ(Names(again), "File,Edit,Empty");

    // Copying into a menu replaces its children: none of its own are kept.
    FWOpMenu target("Target");
    target.AppendItem(new FWOpItem("old"));
    // Unlike the two constructors above, this takes over the source's own data but none of its
    // children, and the old child is removed as well.
    target.CopyFrom(source);
    EXPECT_EQ(target.CountChildren(), 0);
    EXPECT_EQ(target.GetName(), "Source");
}

} // namespace
