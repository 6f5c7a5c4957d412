/*
 * Checks how a DepReference ties its owner to a target. The constructor puts the reference in the
 * owner's chain; Set changes the target and, if the reference was made to depend, moves the owner
 * from the old target's dependants to the new one's. Message hands what the owner hears to the
 * target, and clears the reference once the target accepts its own deletion. Listeners log what
 * reaches them, and two helpers read the dependants from an object's root node.
 */
#include "DepReference.h"

#include "DNode.h"
#include "Dependable.h"
#include "PersistentRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A dependable that keeps the messages it is told and can refuse them.
class Listener : public Dependable {
public:
    bool Notify(Dependable* sender, int32_t message) override
    {
        // Sender and message share an index in the two lists. The base class still gets the
        // message, but its result is dropped, so answer alone decides on a refusal.
        senders.push_back(sender);
        messages.push_back(message);
        Dependable::Notify(sender, message);
        return answer;
    }

    std::vector<Dependable*> senders;
    std::vector<int32_t> messages;
    bool answer = true;
};

int32_t DependantCount(const Dependable& object)
{
    int32_t count = 0;
    // Dependants are the direct children of the root node; deeper nodes are not counted. The
    // qualified call picks TreeNode's FirstChild even if DNode declares its own.
    for (DNode* node = object.RootNode().TreeNode<DNode>::FirstChild(); node; node = node->NextPeer())
        ++count;
    return count;
}

bool HasDependant(const Dependable& object, const Dependable* dependant)
{
    for (DNode* node = object.RootNode().TreeNode<DNode>::FirstChild(); node; node = node->NextPeer())
        if (node->Object() == dependant)
            return true;
    return false;
}

}  // namespace

TEST(DepReference, JoinsTheOwnersChainAndStartsEmpty)
{
    Listener owner;
    DepReference<Listener> first(&owner, true);
    DepReference<Listener> second(&owner, false);
    // The chain keeps the order of construction, so the first reference made is its head.
    EXPECT_EQ(owner.FirstReference(), &first);
    EXPECT_EQ(first.NextLink(), &second);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_FALSE(first.OwnsTarget());
    EXPECT_TRUE(first.Depends());
    EXPECT_FALSE(second.Depends());
}

TEST(DepReference, WithDependMovesTheOwnersDependencyFromTargetToTarget)
{
    Listener owner;
    Listener a;
    Listener b;
    DepReference<Listener> reference(&owner, true);
    reference.Set(&a);
    EXPECT_EQ(reference.Get(), &a);
    EXPECT_TRUE(HasDependant(a, &owner));

    reference.Set(&b);
    EXPECT_FALSE(HasDependant(a, &owner));
    EXPECT_TRUE(HasDependant(b, &owner));

    reference.Set(nullptr);
    EXPECT_EQ(DependantCount(b), 0);
}

TEST(DepReference, WithoutDependNeverTouchesTheGraph)
{
    Listener owner;
    Listener target;
    DepReference<Listener> reference(&owner, false);
    reference.Set(&target);
    EXPECT_EQ(reference.Get(), &target);
    EXPECT_EQ(DependantCount(target), 0);
    reference.Set(nullptr);
    EXPECT_EQ(DependantCount(target), 0);
}

TEST(DepReference, AnUnresolvedIdIsStoredWithoutBookkeeping)
{
    Listener owner;
    Listener real;
    DepReference<Listener> reference(&owner, true);
    // This pointer stands for the id 7 and not for an object, so it can be stored and compared but
    // must not be followed, even by a reference that depends.
    Listener* stored = PersistentRegistry::IDAsPointer<Listener>(7);
    reference.Set(stored);
    EXPECT_EQ(reference.Get(), stored);
    // Replacing the id breaks no dependency of it and links the real target.
    reference.Set(&real);
    EXPECT_TRUE(HasDependant(real, &owner));
    reference.Set(nullptr);
}

TEST(DepReference, PassesTheOwnersMessagesToTheTargetAndStopsOnRefusal)
{
    Listener owner;
    Listener target;
    DepReference<Listener> reference(&owner, false);
    EXPECT_TRUE(reference.Message(&owner, 42)) << "without a target it only answers";

    reference.Set(&target);
    EXPECT_TRUE(reference.Message(&owner, 42));
    ASSERT_EQ(target.messages.size(), 1u);
    EXPECT_EQ(target.messages[0], 42);
    EXPECT_EQ(target.senders[0], &owner);

    target.answer = false;
    // The target is told before anything is cleared, so its refusal keeps the pointer even when
    // the message is about its own deletion.
    EXPECT_FALSE(reference.Message(&target, Dependable::IsBeingDeleted));
    EXPECT_EQ(reference.Get(), &target) << "a refused message changes nothing";

    target.answer = true;
    EXPECT_TRUE(reference.Message(&owner, Dependable::IsBeingDeleted));
    EXPECT_EQ(reference.Get(), &target) << "the owner's own deletion does not clear it";
    EXPECT_TRUE(reference.Message(&target, Dependable::IsBeingDeleted));
    EXPECT_EQ(reference.Get(), nullptr) << "the target's deletion does";
}

TEST(DepReference, TheOwnersDeletionReachesTheTargetThroughTheChain)
{
    Listener target;
    {
        Listener owner;
        DepReference<Listener> reference(&owner, true);
        reference.Set(&target);
        owner.BroadcastMessage(Dependable::IsBeingDeleted);
        // The target heard of it; the owner's dependency is its own to break.
        ASSERT_FALSE(target.messages.empty());
        EXPECT_EQ(target.senders.back(), &owner);
        EXPECT_EQ(target.messages.back(), Dependable::IsBeingDeleted);
        // Breaks the dependency while both objects are alive. At the end of the block the
        // reference goes before the owner, and the target outlives both.
        reference.Set(nullptr);
    }
    EXPECT_EQ(DependantCount(target), 0);
}
