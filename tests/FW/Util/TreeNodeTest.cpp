/*
 * Checks tree links, the preorder walk over them and a last-in-first-out stack. Nodes are mostly
 * local variables linked by address, so each test builds its tree from a few named nodes. Two
 * helpers turn a tree into a string, one by following the walk and the other by reading one level
 * of children in both directions. A single expected string therefore checks order and completeness
 * together.
 */
#include "FWStack.h"
#include "PreorderTraversal.h"
#include "TreeNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passing itself to the base makes the links come back as Node pointers, so the helpers read the
// name without a cast.
struct Node : TreeNode<Node> {
    explicit Node(char n) : name(n) {}
    char name;
};

// The names of a preorder walk, bounded so a broken walk cannot loop for ever.
std::string Walk(PreorderTraversal<Node>& walk, char skipAfter = 0)
{
    std::string names;
    int steps = 0;
    for (Node* n = walk.First(); n && steps < 100; n = walk.Next(), ++steps) {
        names += n->name;
        // The default 0 matches no name used here, so nothing is skipped. The skip must come
        // before the loop's Next, because it applies to the node last returned: with 'A' the walk
        // gives RAB instead of RA1B.
        if (n->name == skipAfter)
            walk.SkipChildren();
    }
    return names;
}

// The children of a node, read forwards and backwards.
std::string Children(const Node& parent)
{
    std::string forward;
    for (Node* c = parent.FirstChild(); c; c = c->NextPeer())
        forward += c->name;
    std::string backward;
    // Inserting at the front turns the last-to-first reading round, so equal strings mean both
    // chains hold the same nodes in the same order.
    for (Node* c = parent.LastChild(); c; c = c->PreviousPeer())
        backward.insert(backward.begin(), c->name);
    EXPECT_EQ(forward, backward) << "peer links disagree";
    return forward;
}

TEST(TreeNodeTest, NewNodeHasNoLinks)
{
    Node n('n');
    EXPECT_EQ(nullptr, n.Parent());
    EXPECT_EQ(nullptr, n.FirstChild());
    EXPECT_EQ(nullptr, n.LastChild());
    EXPECT_EQ(nullptr, n.NextPeer());
    EXPECT_EQ(nullptr, n.PreviousPeer());
}

TEST(TreeNodeTest, AppendAndAddFirstKeepPeersConsistent)
{
    Node root('r'), a('a'), b('b'), c('c'), d('d');
    root.AppendChild(&b);
    root.AppendChild(&c);
    // The list grows as b, bc, abc, abcd, so the later append must still find c at the end.
    root.AddFirstChild(&a);
    root.AppendChild(&d);
    EXPECT_EQ("abcd", Children(root));
    for (Node* n : {&a, &b, &c, &d})
        EXPECT_EQ(&root, n->Parent());
    EXPECT_EQ(&d, root.LastChild());
}

TEST(TreeNodeTest, DetachRelinksPeersAndKeepsOwnChildren)
{
    // The three cases take out the first, the middle and the last child, which each touch
    // different links.
    const struct {
        char detached;
        const char* remaining;
    } cases[] = {{'a', "bc"}, {'b', "ac"}, {'c', "ab"}};
    for (const auto& c : cases) {
        Node root('r'), a('a'), b('b'), cc('c'), child('x');
        root.AppendChild(&a);
        root.AppendChild(&b);
        root.AppendChild(&cc);
        Node* nodes[] = {&a, &b, &cc};
        // The letter gives the index: 'b' - 'a' is 1, which picks b.
        Node* detached = nodes[c.detached - 'a'];
        detached->AppendChild(&child);
        detached->Detach();
        EXPECT_EQ(c.remaining, Children(root)) << c.detached;
        EXPECT_EQ(nullptr, detached->Parent());
        EXPECT_EQ(nullptr, detached->NextPeer());
        EXPECT_EQ(nullptr, detached->PreviousPeer());
        EXPECT_EQ(&child, detached->FirstChild());
        EXPECT_EQ(detached, child.Parent());
    }
}

TEST(TreeNodeTest, DetachOfOnlyChildEmptiesParent)
{
    Node root('r'), a('a');
    root.AppendChild(&a);
    a.Detach();
    EXPECT_EQ(nullptr, root.FirstChild());
    a.Detach();  // a second time changes nothing
    EXPECT_EQ(nullptr, a.Parent());
}

TEST(TreeNodeTest, DeleteChildrenDeletesTheWholeSubtreeLastFirst)
{
    // Static because a local struct's destructor cannot use an automatic variable of the enclosing
    // function. It outlives root, whose destructor still appends to it after the checks.
    static std::string order;
    order.clear();
    struct Counted : TreeNode<Counted> {
        explicit Counted(char n) : name(n) {}
        ~Counted() override { order += name; }
        char name;
    };
    Counted root('r');
    // The children come from new because DeleteChildren deletes them; root stays a local.
    Counted* a = new Counted('a');
    Counted* b = new Counted('b');
    root.AppendChild(a);
    root.AppendChild(b);
    a->AppendChild(new Counted('1'));
    a->AppendChild(new Counted('2'));
    root.DeleteChildren();
    // A destructor appends its name before its base is destroyed, so 21 ahead of a means a's
    // children went before a itself.
    EXPECT_EQ("b21a", order);
    EXPECT_EQ(nullptr, root.FirstChild());
}

class PreorderTest : public ::testing::Test {
protected:
    // R with children A (child A1) and B; R has a peer P under a common parent T.
    PreorderTest() : t('T'), r('R'), a('A'), a1('1'), b('B'), p('P')
    {
        t.AppendChild(&r);
        // P follows R as its next peer, so a walk rooted at R has somewhere to stray if it ignores
        // its bound.
        t.AppendChild(&p);
        r.AppendChild(&a);
        r.AppendChild(&b);
        a.AppendChild(&a1);
    }
    Node t, r, a, a1, b, p;
};

TEST_F(PreorderTest, VisitsNodeThenChildrenThenPeers)
{
    PreorderTraversal<Node> walk(&r, false);
    EXPECT_EQ("RA1B", Walk(walk));
    EXPECT_EQ(nullptr, walk.Next());  // stays at the end
}

TEST_F(PreorderTest, SkipChildrenLeavesOutTheLastNodesChildren)
{
    PreorderTraversal<Node> walk(&r, false);
    EXPECT_EQ("RAB", Walk(walk, 'A'));
    PreorderTraversal<Node> skipRoot(&r, false);
    EXPECT_EQ("R", Walk(skipRoot, 'R'));
}

TEST_F(PreorderTest, RootPeersOnlyWhenAskedFor)
{
    PreorderTraversal<Node> withPeers(&r, true);
    EXPECT_EQ("RA1BP", Walk(withPeers));
    PreorderTraversal<Node> skipRoot(&r, true);
    // Skipping drops A, 1 and B, yet the root's peer is still visited.
    EXPECT_EQ("RP", Walk(skipRoot, 'R'));
}

TEST_F(PreorderTest, FirstRestartsAndNullRootWalksNothing)
{
    PreorderTraversal<Node> walk(&r, false);
    // These two calls leave the walk standing on A, a position that First inside the helper has to
    // discard.
    walk.First();
    walk.Next();
    EXPECT_EQ("RA1B", Walk(walk));
    PreorderTraversal<Node> none(nullptr, true);
    EXPECT_EQ(nullptr, none.First());
    EXPECT_EQ(nullptr, none.Next());
}

TEST(FWStackTest, LastInFirstOut)
{
    FWStack<int> stack(30);
    EXPECT_EQ(0u, stack.Size());
    for (int i = 1; i <= 40; ++i)  // past the reserved size
        stack.Push(i);
    EXPECT_EQ(40u, stack.Size());
    EXPECT_EQ(40, stack.Top());
    for (int i = 40; i >= 1; --i)
        EXPECT_EQ(i, stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
}

} // namespace
