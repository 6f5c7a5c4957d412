/*
 * Works out, for the syntax tree of a pattern, which positions can begin a match, which can end it
 * and which can come after each other. ComputePositions fills the first and last sets from the
 * leaves upward and must run before ComputeFollow, which reads those sets and adds to one table
 * shared by the whole tree. Inner nodes own their children and combine their sets, with regard to
 * whether a child can match the empty text.
 */
#include "RENode.h"

#include <algorithm>

namespace {

// Adds set to the follow set of every position in from.
void AddToFollow(REFollowTable& follow, const REPositionSet& from, const REPositionSet& set)
{
    // The table is indexed by position, so it must have been given its full size before any
    // ComputeFollow call.
    from.ForEach(static_cast<int32_t>(follow.size()),
                 [&](int32_t p) { follow[static_cast<size_t>(p)].Union(set); });
}

} // namespace

void RENode::ComputeFollow(REFollowTable&) const
{
}

void RENode::AddLastPositions(REPositionSet& set) const
{
    set.Union(fLast);
}

void RENode::AddFirstPositions(REPositionSet& set) const
{
    set.Union(fFirst);
}

// The base is initialised first, so the height is read before the child is moved into its member.
REOneChildNode::REOneChildNode(std::unique_ptr<RENode> child, bool nullable)
    : RENode(nullable, child->Height() + 1), fChild(std::move(child))
{
}

void REOneChildNode::ComputePositions()
{
    fChild->ComputePositions();
    fFirst = fChild->FirstPositions();
    fLast = fChild->LastPositions();
}

void REOneChildNode::ComputeFollow(REFollowTable& follow) const
{
    fChild->ComputeFollow(follow);
}

// Collects the last sets of the whole subtree, not just this node's own. REPoundNode builds on
// that wider set.
void REOneChildNode::AddLastPositions(REPositionSet& set) const
{
    set.Union(fLast);
    fChild->AddLastPositions(set);
}

void REOneChildNode::AddFirstPositions(REPositionSet& set) const
{
    set.Union(fFirst);
    fChild->AddFirstPositions(set);
}

void REStarNode::ComputeFollow(REFollowTable& follow) const
{
    // After one round another may begin, so each position that ends the child is followed by those
    // that begin it: for (ab)* the position of a joins the follow set of b.
    AddToFollow(follow, fChild->LastPositions(), fChild->FirstPositions());
    fChild->ComputeFollow(follow);
}

void REPlusNode::ComputeFollow(REFollowTable& follow) const
{
    // Rounds repeat here too, so the links are those of REStarNode.
    AddToFollow(follow, fChild->LastPositions(), fChild->FirstPositions());
    fChild->ComputeFollow(follow);
}

void REPoundNode::ComputePositions()
{
    fChild->ComputePositions();
    fFirst = fChild->FirstPositions();
    // AddLastPositions only adds, so the set is emptied first. With ab as the child the result
    // holds both a and b, and what comes next in the pattern may follow either.
    fLast.Clear();
    fChild->AddLastPositions(fLast);
}

RETwoChildNode::RETwoChildNode(std::unique_ptr<RENode> left, std::unique_ptr<RENode> right, bool nullable)
    : RENode(nullable, std::max(left->Height(), right->Height()) + 1), fLeft(std::move(left)),
      fRight(std::move(right))
{
}

void RETwoChildNode::ComputeFollow(REFollowTable& follow) const
{
    fLeft->ComputeFollow(follow);
    fRight->ComputeFollow(follow);
}

// For ab the node's own last set holds b alone; the visit to the left child brings in a.
void RETwoChildNode::AddLastPositions(REPositionSet& set) const
{
    set.Union(fLast);
    fLeft->AddLastPositions(set);
    fRight->AddLastPositions(set);
}

void RETwoChildNode::AddFirstPositions(REPositionSet& set) const
{
    set.Union(fFirst);
    fLeft->AddFirstPositions(set);
    fRight->AddFirstPositions(set);
}

REOrNode::REOrNode(std::unique_ptr<RENode> left, std::unique_ptr<RENode> right)
    : RETwoChildNode(std::move(left), std::move(right), false)
{
    // The parameters have been moved from by now, so the members are asked, and the base is given
    // false until then.
    fNullable = fLeft->IsNullable() || fRight->IsNullable();
}

void REOrNode::ComputePositions()
{
    fLeft->ComputePositions();
    fRight->ComputePositions();
    fFirst = fLeft->FirstPositions();
    fFirst.Union(fRight->FirstPositions());
    fLast = fLeft->LastPositions();
    fLast.Union(fRight->LastPositions());
}

REConcatNode::REConcatNode(std::unique_ptr<RENode> left, std::unique_ptr<RENode> right)
    : RETwoChildNode(std::move(left), std::move(right), false)
{
    fNullable = fLeft->IsNullable() && fRight->IsNullable();
}

void REConcatNode::ComputePositions()
{
    fLeft->ComputePositions();
    fRight->ComputePositions();
    fFirst = fLeft->FirstPositions();
    // When the left side can be empty a match may begin in the right one: a*b can begin with a or
    // b, ab only with a.
    if (fLeft->IsNullable())
        fFirst.Union(fRight->FirstPositions());
    fLast = fRight->LastPositions();
    // The mirror case: ab* can end with b or, when no b comes, with a.
    if (fRight->IsNullable())
        fLast.Union(fLeft->LastPositions());
}

void REConcatNode::ComputeFollow(REFollowTable& follow) const
{
    // Only the direct neighbours are joined here. For ab*c the inner node's last set already holds
    // a and b, so the outer node puts c after both.
    AddToFollow(follow, fLeft->LastPositions(), fRight->FirstPositions());
    fLeft->ComputeFollow(follow);
    fRight->ComputeFollow(follow);
}

RECharNode::RECharNode(uint8_t character, int32_t position)
    : RENode(false, 1), fCharacter(character), fPosition(static_cast<int16_t>(position))
{
}

void RECharNode::ComputePositions()
{
    fFirst.SetOnly(fPosition);
    fLast.SetOnly(fPosition);
}

// Each character of the range has a position of its own, in order: a to d starting at 5 takes 5 to
// 8. The caller must leave that many positions free.
RERangeNode::RERangeNode(uint8_t firstCharacter, uint8_t lastCharacter, int32_t firstPosition)
    : RENode(false, 1), fFirstCharacter(firstCharacter), fLastCharacter(lastCharacter),
      fFirstPosition(static_cast<int16_t>(firstPosition)),
      fLastPosition(static_cast<int16_t>(firstPosition + (lastCharacter - firstCharacter)))
{
}

void RERangeNode::ComputePositions()
{
    fFirst.Clear();
    for (int32_t p = fFirstPosition; p <= fLastPosition; ++p)
        fFirst.Add(p);
    // A range matches a single character, so whichever position begins the match also ends it.
    fLast = fFirst;
}

REEndOfRENode::REEndOfRENode(int32_t position, int16_t tokenId)
    : RENode(false, 1), fPosition(static_cast<int16_t>(position)), fTokenId(tokenId)
{
}

// The end mark has a position like a character, so it can turn up in follow sets, where it shows
// that the pattern may be complete.
void REEndOfRENode::ComputePositions()
{
    fFirst.SetOnly(fPosition);
    fLast.SetOnly(fPosition);
}
