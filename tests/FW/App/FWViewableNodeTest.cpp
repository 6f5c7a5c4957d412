/*
 * Checks the answers a tree node gives when it overrides nothing but its name, and that a view
 * serves as a node of its own tree. The first part uses a minimal node, the second two child views
 * under a parent, read through the node interface.
 */
#include "ViewTestSupport.h"

#include "FWColor.h"
#include "FWFont.h"
#include "FWStr.h"
#include "FWViewableNode.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// A node that gives nothing but its name.
class NameOnlyNode : public FWViewableNode {
public:
    // The name is copied into the node, so Name can return a reference that stays valid as long as
    // the node does.
    explicit NameOnlyNode(const char* name) : fName(name) {}
    const FWString& Name() const override { return fName; }

private:
    FWStr<63> fName;
};

}  // namespace

TEST(FWViewableNode, ANodeThatGivesOnlyItsNameAnswersEveryDefault)
{
    NameOnlyNode node("Leaf");
    EXPECT_EQ(node.FirstChild(), nullptr);
    EXPECT_EQ(node.Next(), nullptr);
    EXPECT_EQ(node.Previous(), nullptr);
    EXPECT_EQ(node.Parent(), nullptr);
    EXPECT_EQ(node.Icon(), nullptr);
    EXPECT_FALSE(node.HasMark());
    // The enabled questions and IsOpen default to true, although the node has neither a mark nor a
    // check box.
    EXPECT_TRUE(node.IsMarkEnabled());
    EXPECT_FALSE(node.HasCheckBox());
    EXPECT_TRUE(node.IsCheckEnabled());
    EXPECT_FALSE(node.HasChoice());
    EXPECT_TRUE(node.IsOpen());
    EXPECT_FALSE(node.IsSelected());
    EXPECT_FALSE(node.IsDisabled());
    EXPECT_FALSE(node.IsBold());
    EXPECT_FALSE(node.IsItalic());
    EXPECT_EQ(node.TextColor(), gFWBlack);
    EXPECT_FALSE(node.CanRename());
    EXPECT_FALSE(node.CanDrag());
    EXPECT_FALSE(node.CanAcceptDrop(&node));
    EXPECT_FALSE(node.CanDelete());
    EXPECT_FALSE(node.HandlesIconClick());
    // Its width is the name's in the default font, plus 2.
    EXPECT_EQ(node.NameWidth(nullptr), FWFont().TextWidth(node.Name()) + 2);
}

TEST(FWViewableNode, AViewIsANodeOfItsOwnTree)
{
    FWView parent;
    FWView* first = new FWView;
    FWView* second = new FWView;
    parent.AppendChild(first);
    parent.AppendChild(second);
    // The const reference selects the node interface's const methods, whose pointers are then
    // compared after a cast to the node type.
    const FWViewableNode& node = *first;
    EXPECT_EQ(node.Next(), static_cast<FWViewableNode*>(second));
    EXPECT_EQ(static_cast<const FWViewableNode&>(*second).Previous(), static_cast<FWViewableNode*>(first));
    EXPECT_EQ(node.Parent(), static_cast<FWViewableNode*>(&parent));
    EXPECT_EQ(static_cast<const FWViewableNode&>(parent).FirstChild(), static_cast<FWViewableNode*>(first));
    EXPECT_STREQ(node.Name().CStr(), "FWView");
    EXPECT_TRUE(node.IsOpen());

    // The disabled flag answers the node's question.
    first->SetDisabled(true);
    EXPECT_TRUE(node.IsDisabled());
    // The children are on the heap while the parent is on the stack, so they are deleted through
    // it.
    parent.DeleteChildren();
}
