// Persistent ids and the process-wide registry: handing out ids, the 'oid1' and 'oreg'
// blocks, moving a file's ids into a fresh range on reading, resolving references, and
// refusing ids that a damaged file would slip into reference fields.

#include "FWFileStream.h"
#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"
#include "IFFDispatcher.h"
#include "IFFExceptions.h"
#include "IFFInterface.h"
#include "IFFPersistentBlocks.h"
#include "IFFTypedBlocks.h"
#include "PersistentObj.h"
#include "PersistentRegistry.h"

#include "IFFTestBytes.h"
#include "LinkedNode.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writer and reader must register Node under the same tag, since the tag is what leads a block in
// the stream back to NodeHandler.
const uint32_t kNodeID = IFFMakeID("node");

std::string OID(uint32_t id) { return Block("oid1", BE32(id)); }
// The payload is one version byte and two 32-bit bounds, 9 bytes in all. Passing 0xFFFFFFFF for
// both bounds spells a file that holds no ids.
std::string OReg(uint32_t lowest, uint32_t highest) { return Block("oreg", "\x01" + BE32(lowest) + BE32(highest)); }

// A linked node that counts and reports its fix-up calls.
class Node : public LinkedNode {
public:
    int32_t fResolveCalls = 0;
    std::function<void()> fOnResolve;

    // The hook runs after the node's own link is resolved, so a test can destroy other nodes from
    // it while a walk over the registry is still under way.
    void ResolveReferences() override
    {
        ++fResolveCalls;
        LinkedNode::ResolveReferences();
        if (fOnResolve)
            fOnResolve();
    }
};

// A node's block holds no more than its id and its link.
class NodeHandler : public IFFInterface {
public:
    void Initialize(void*) override {}
    void Write(FWStream& stream, IFFDispatcher& dispatcher, uint32_t, PersistentObj* object) override
    {
        // The cast holds because the tests register this handler for typeid(Node) alone.
        static_cast<Node*>(object)->WriteIDAndLink(stream, dispatcher);
    }
    PersistentObj* Read(FWStream& stream, IFFDispatcher& dispatcher, uint32_t, uint32_t) override
    {
        // The unique_ptr frees the node if ReadIDAndLink throws on a bad id. On success the caller
        // owns the released pointer, and the tests wrap it in a unique_ptr at once.
        std::unique_ptr<Node> node(new Node);
        node->ReadIDAndLink(stream, dispatcher);
        return node.release();
    }
};

// The registry is shared by the whole process, so the literal ids in these tests hold only because
// SetUp starts the count at 1 again and clears the offset. Every Node must therefore die within
// its test: one left over would still hold an id that the restarted count gives out again.
class PersistentRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from a registry without objects, as a fresh process would.
        ASSERT_EQ(PersistentRegistry::Count(), 0u) << "a registered object outlived its test";
        PersistentRegistry::ResetNextID();
        PersistentRegistry::ClearOffset();
    }
    // A test whose read throws never reaches IFFFinishRead, so the offset is cleared here as well.
    void TearDown() override { PersistentRegistry::ClearOffset(); }

    // Hands out ids until the next one is `next`.
    void AdvanceTo(uint32_t next)
    {
        // Each filler uses up one id, and ids go up in twos, so the target must be odd and not
        // below the current next id. From 7, AdvanceTo(21) makes seven fillers with ids 7 to 19.
        // The cap of 1000 ends the loop if the next id does not advance.
        while (PersistentRegistry::GetNextID() < next && fFillers.size() < 1000) {
            fFillers.emplace_back(new Node);
            fFillers.back()->GetID();
        }
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(PersistentRegistry::GetNextID(), next);
    }

    // Fillers stay registered until the fixture is destroyed after TearDown, so they are gone when
    // the next SetUp counts objects.
    std::vector<std::unique_ptr<Node>> fFillers;
};

}  // namespace

TEST_F(PersistentRegistryTest, IDsAreOddFromOneAndGivenOnce)
{
    Node a, b, c;
    EXPECT_FALSE(a.HasID());
    EXPECT_EQ(PersistentRegistry::Count(), 0u);
    EXPECT_EQ(a.GetID(), 1u);
    // ID() hands out an id on first use just as GetID() does.
    EXPECT_EQ(b.ID(), 3u);
    EXPECT_EQ(c.GetID(), 5u);
    EXPECT_EQ(a.GetID(), 1u);
    EXPECT_TRUE(a.HasID());
    EXPECT_EQ(PersistentRegistry::Count(), 3u);
    // Asking for the next id does not use it up, so 7 still belongs to nobody in the lookup below.
    EXPECT_EQ(PersistentRegistry::GetNextID(), 7u);
    EXPECT_EQ(PersistentRegistry::Lookup(3), &b);
    EXPECT_EQ(PersistentRegistry::Lookup(7), nullptr);
}

TEST_F(PersistentRegistryTest, CopiesNeverShareAnID)
{
    Node original;
    original.GetID();
    // An id leads to one object, so a copy starts without one and draws its own when first asked.
    Node copy(original);
    EXPECT_FALSE(copy.HasID());
    EXPECT_EQ(copy.GetID(), 3u);

    Node assigned;
    assigned.GetID();
    // Assignment leaves the target's identity alone: it drew 5 before, after 1 and 3, and keeps
    // it.
    assigned = original;
    EXPECT_EQ(assigned.GetID(), 5u);
    EXPECT_EQ(PersistentRegistry::Lookup(1), &original);
    EXPECT_EQ(PersistentRegistry::Lookup(5), &assigned);
}

TEST_F(PersistentRegistryTest, DestroyedObjectsLeaveAndTheirIDsAreNotReused)
{
    std::unique_ptr<Node> doomed(new Node);
    const uint32_t id = doomed->GetID();
    doomed.reset();
    EXPECT_EQ(PersistentRegistry::Lookup(id), nullptr);
    EXPECT_EQ(PersistentRegistry::Count(), 0u);
    Node next;
    // The first id was 1, so the new node gets 3 although 1 is free again. A stale reference to
    // the dead object can thus never reach a newer one.
    EXPECT_EQ(next.GetID(), id + 2);
}

TEST_F(PersistentRegistryTest, UnregisterReplaceIDAndSetID)
{
    Node a;
    PersistentRegistry::Unregister(&a);  // no id: nothing happens
    EXPECT_FALSE(a.HasID());
    a.GetID();
    PersistentRegistry::Unregister(&a);
    EXPECT_FALSE(a.HasID());
    EXPECT_EQ(PersistentRegistry::Count(), 0u);

    // The node has no id at this point, so ReplaceID also serves to register an object under a
    // chosen id.
    PersistentRegistry::ReplaceID(&a, 41);
    EXPECT_EQ(a.GetID(), 41u);
    EXPECT_EQ(PersistentRegistry::Lookup(41), &a);
    // The old entry has to go with the change, otherwise 41 would still lead to the node and the
    // count would be 2.
    PersistentRegistry::ReplaceID(&a, 43);
    EXPECT_EQ(PersistentRegistry::Lookup(41), nullptr);
    EXPECT_EQ(PersistentRegistry::Lookup(43), &a);
    EXPECT_EQ(PersistentRegistry::Count(), 1u);

    Node b;
    b.SetID(9);
    EXPECT_EQ(PersistentRegistry::Lookup(9), nullptr);  // SetID leaves the registry alone
    // The id is taken back before b is destroyed, so b does not leave scope with an id for which
    // the registry has no entry.
    b.SetID(0);
}

// A reference field holds either a pointer or an id waiting to be resolved, and the lowest bit
// tells them apart: ids are odd, while the address of an aligned object is even and null is 0.
TEST_F(PersistentRegistryTest, OddValuesAreIDs)
{
    EXPECT_TRUE(PersistentRegistry::IsRegistryID(uintptr_t(1)));
    EXPECT_TRUE(PersistentRegistry::IsRegistryID(uintptr_t(0xFFFFFFFFu)));
    EXPECT_FALSE(PersistentRegistry::IsRegistryID(uintptr_t(0)));
    EXPECT_FALSE(PersistentRegistry::IsRegistryID(uintptr_t(2)));
    Node node;
    EXPECT_FALSE(PersistentRegistry::IsRegistryID(&node));
    // This pointer is only an id in disguise and must never be dereferenced.
    Node* parked = PersistentRegistry::IDAsPointer<Node>(0xFFFFFFFDu);
    EXPECT_TRUE(PersistentRegistry::IsRegistryID(parked));
    EXPECT_EQ(PersistentRegistry::PointerAsID(parked), 0xFFFFFFFDu);
}

TEST_F(PersistentRegistryTest, BlockBytesAndPatchedHeader)
{
    Node one, three, five;
    one.GetID();
    three.GetID();
    five.GetID();

    // The stream must be readable and seekable back to its start, because the bounds in the header
    // are known only once the ids have been written.
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    IFFWriteRegistryHeader(s, d);
    // 8 bytes of block header and the payload of 9 make 17.
    EXPECT_EQ(s.GetStreamSize(), 17);  // 'oreg' payload 9
    // The lowest id starts at the largest value, so that the first id written is sure to replace
    // it.
    EXPECT_EQ(PersistentRegistry::GetLowestWritten(), 0xFFFFFFFFu);
    one.WriteID(s, d);
    // Writing 5 before 3 shows that the bounds are a minimum and a maximum: the last id written is
    // 3, yet the header must say 5.
    five.WriteID(s, d);
    three.WriteID(s, d);
    EXPECT_EQ(s.GetStreamSize(), 17 + 3 * IFFObjectIDSize());
    IFFPatchRegistryHeader(s);
    // After patching, the position is back at the end, so further blocks can follow without
    // overwriting anything.
    EXPECT_EQ(s.GetPosition(), s.GetStreamSize());
    EXPECT_EQ(Bytes(s), OReg(1, 5) + OID(1) + OID(5) + OID(3));
    EXPECT_EQ(IFFObjectIDSize(), 12);
}

TEST_F(PersistentRegistryTest, HeaderWithoutIDsRecordsAnEmptyRange)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    IFFWriteRegistryHeader(s, d);
    // A null reference is no id of the file.
    IFFWriteObjectID(s, d, 0);
    IFFPatchRegistryHeader(s);
    EXPECT_EQ(Bytes(s), OReg(0xFFFFFFFFu, 0xFFFFFFFFu) + OID(0));

    AdvanceTo(9);
    s.SetPosition(0);
    // An empty range still uses up one id: the next id goes from 9 to 11. The null reference read
    // afterwards stays 0 and is not moved by the offset.
    EXPECT_EQ(IFFReadRegistryHeader(s, d), 11u);
    EXPECT_EQ(IFFReadObjectID(s, d), 0u);
    IFFFinishRead();
    EXPECT_EQ(PersistentRegistry::GetNextID(), 11u);
}

TEST_F(PersistentRegistryTest, ReadingMovesTheFilesIDsIntoAFreshRange)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    {
        Node one, three, five;
        one.GetID();
        three.GetID();
        five.GetID();
        IFFDispatcher d;
        IFFWriteRegistryHeader(s, d);
        one.WriteID(s, d);
        five.WriteID(s, d);
        three.WriteID(s, d);
        IFFPatchRegistryHeader(s);
    }
    // The file's lowest id 1 is to land on 21, which makes the offset 20. The ids 1, 5 and 3
    // become 21, 25 and 23, and the next free id is 25 + 2 = 27.
    AdvanceTo(21);

    s.SetPosition(0);
    IFFDispatcher d;
    // The whole range is reserved before any object is read, so an id handed out during the read
    // cannot collide with one still to come from the file.
    EXPECT_EQ(IFFReadRegistryHeader(s, d), 27u);
    // The offset is the difference of two odd numbers and so even, which keeps moved ids odd.
    EXPECT_EQ(PersistentRegistry::GetOffset(), 20u);
    Node first, second, third;
    first.ReadID(s, d);
    second.ReadID(s, d);
    third.ReadID(s, d);
    IFFFinishRead();
    EXPECT_EQ(first.GetID(), 21u);
    EXPECT_EQ(second.GetID(), 25u);
    EXPECT_EQ(third.GetID(), 23u);
    EXPECT_EQ(PersistentRegistry::GetNextID(), 27u);
    EXPECT_EQ(PersistentRegistry::GetOffset(), 0u);
    EXPECT_EQ(PersistentRegistry::Lookup(25), &second);
}

TEST_F(PersistentRegistryTest, OIDWithAnEightBytePayloadIsRefused)
{
    // The first four bytes alone would be a valid id 1, so it is the length of the payload that
    // gets refused.
    std::unique_ptr<FWMemoryStream> s = ReaderOn(Block("oid1", BE32(1) + BE32(0)));
    IFFDispatcher d;
    EXPECT_THROW(IFFReadObjectID(*s, d), IFFUnexpectedSize);
}

TEST_F(PersistentRegistryTest, ReadersCheckIDAndVersion)
{
    // Each case has its own dispatcher, so nothing that a failed read leaves in one can affect the
    // next.
    IFFDispatcher d;
    std::unique_ptr<FWMemoryStream> notOid = ReaderOn(OReg(1, 1));
    EXPECT_THROW(IFFReadObjectID(*notOid, d), IFFUnexpectedIFF);
    IFFDispatcher d2;
    std::unique_ptr<FWMemoryStream> notOreg = ReaderOn(OID(1));
    EXPECT_THROW(IFFReadRegistryHeader(*notOreg, d2), IFFUnexpectedIFF);
    IFFDispatcher d3;
    std::unique_ptr<FWMemoryStream> version2 = ReaderOn(Block("oreg", "\x02" + BE32(1) + BE32(1)));
    EXPECT_THROW(IFFReadRegistryHeader(*version2, d3), IFFUnknownVersion);
    IFFDispatcher d4;
    std::unique_ptr<FWMemoryStream> longer = ReaderOn(Block("oreg", "\x01" + BE32(1) + BE32(1) + "x"));
    EXPECT_THROW(IFFReadRegistryHeader(*longer, d4), IFFUnexpectedSize);
    EXPECT_EQ(PersistentRegistry::GetNextID(), 1u);  // nothing reserved by a bad header
}

TEST_F(PersistentRegistryTest, ReferencesResolveAfterReadingAndResolvingAgainChangesNothing)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    {
        // a -> b -> c -> a, and d refers to nothing.
        Node a, b, c, dNode;
        a.fLink = &b;
        b.fLink = &c;
        c.fLink = &a;
        IFFDispatcher d;
        (new NodeHandler)->Register(d, typeid(Node), kNodeID);
        IFFWriteRegistryHeader(s, d);
        // Writing a link gives its target an id even if the target itself comes later. Node a
        // takes 1 and b 3 while a is written, c takes 5 with b, and dNode takes 7.
        for (Node* n : {&a, &b, &c, &dNode})
            d.WriteObject(s, n);
        IFFPatchRegistryHeader(s);
    }
    Node bystander;
    // This link is a real pointer before the read begins, and resolving must leave it as it is.
    bystander.fLink = &bystander;
    bystander.GetID();
    AdvanceTo(101);

    s.SetPosition(0);
    IFFDispatcher d;
    (new NodeHandler)->Register(d, typeid(Node), kNodeID);
    IFFReadRegistryHeader(s, d);
    std::vector<std::unique_ptr<Node>> read;
    for (int i = 0; i < 4; ++i)
        read.emplace_back(static_cast<Node*>(d.ReadObject(s)));
    // The second node did not exist when the first was read, so the link still holds an id until
    // IFFFinishRead resolves it.
    EXPECT_TRUE(PersistentRegistry::IsRegistryID(read[0]->fLink));
    IFFFinishRead();

    EXPECT_EQ(read[0]->fLink, read[1].get());
    EXPECT_EQ(read[1]->fLink, read[2].get());
    EXPECT_EQ(read[2]->fLink, read[0].get());
    EXPECT_EQ(read[3]->fLink, nullptr);
    EXPECT_EQ(bystander.fLink, &bystander);
    EXPECT_EQ(bystander.fResolveCalls, 1);  // objects alive before the read resolve too

    // The links are now real pointers or null, neither of which is odd, so a second pass finds
    // nothing to replace.
    PersistentRegistry::ResolveAll();
    EXPECT_EQ(read[0]->fLink, read[1].get());
    EXPECT_EQ(read[3]->fLink, nullptr);
    EXPECT_EQ(read[0]->fResolveCalls, 2);
}

TEST_F(PersistentRegistryTest, ResolveAllSurvivesObjectsDyingOnTheWay)
{
    Node first;
    first.GetID();
    std::unique_ptr<Node> second(new Node);
    second->GetID();
    Node third;
    third.GetID();
    // The registry loses an entry in the middle of the walk. The walk must neither touch the dead
    // node nor skip the third one.
    first.fOnResolve = [&second] { second.reset(); };
    PersistentRegistry::ResolveAll();
    EXPECT_EQ(first.fResolveCalls, 1);
    EXPECT_EQ(third.fResolveCalls, 1);
    EXPECT_EQ(PersistentRegistry::Count(), 2u);
}

TEST_F(PersistentRegistryTest, IDsADamagedFileWouldSlipIntoReferencesAreRefused)
{
    // The size of reads is the number of 'oid1' blocks to read after the header. A negative count
    // reads each of them as an object's own id, and 0 means that the header alone must be refused.
    struct Case { const char* name; std::string bytes; int32_t reads; };
    // Each file: an 'oreg' block, then the 'oid1' blocks read as an object's own id (the
    // first) and as references (the rest).
    const Case cases[] = {
        {"even reference", OReg(1, 5) + OID(1) + OID(4), 2},
        {"reference above the range", OReg(1, 5) + OID(1) + OID(7), 2},
        {"reference below the range", OReg(3, 5) + OID(3) + OID(1), 2},
        {"object id 0", OReg(1, 5) + OID(0), 1},
        {"object id outside the range", OReg(1, 5) + OID(9), 1},
        {"two objects under one id", OReg(1, 5) + OID(3) + OID(3), -2},
        {"any id with an empty range", OReg(0xFFFFFFFFu, 0xFFFFFFFFu) + OID(0xFFFFFFFFu), 1},
        {"even range", OReg(2, 6) + OID(3), 0},
        {"inverted range", OReg(5, 1) + OID(3), 0},
        {"only one bound empty", OReg(1, 0xFFFFFFFFu) + OID(3), 0},
        // By now the cases before have moved the next id past 6.
        {"range beyond the id space", OReg(1, 0xFFFFFFF9u) + OID(3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FWMemoryStream> s = ReaderOn(c.bytes);
        IFFDispatcher d;
        // The nodes live outside the lambda, so the first one is still registered when the second
        // claims the same id. They are destroyed, and leave the registry, at the end of each case.
        std::vector<std::unique_ptr<Node>> objects;
        auto read = [&] {
            IFFReadRegistryHeader(*s, d);
            const int32_t reads = c.reads < 0 ? -c.reads : c.reads;
            for (int32_t i = 0; i < reads; ++i) {
                if (i == 0 || c.reads < 0) {
                    objects.emplace_back(new Node);
                    objects.back()->ReadID(*s, d);
                } else {
                    IFFReadObjectID(*s, d);
                }
            }
        };
        EXPECT_THROW(read(), IFFUnexpectedIFF);
        // The exception skipped IFFFinishRead, so an offset from this case would otherwise carry
        // over into the next.
        PersistentRegistry::ClearOffset();
    }
}

TEST_F(PersistentRegistryTest, WithoutAHeaderOnlyOddIDsPass)
{
    // With no header there is neither a range to check nor an offset to add: 7 comes back
    // unchanged, 0 passes as the null reference, and the even 8 is refused.
    std::unique_ptr<FWMemoryStream> s = ReaderOn(OID(7) + OID(0) + OID(8));
    IFFDispatcher d;
    EXPECT_EQ(IFFReadObjectID(*s, d), 7u);
    EXPECT_EQ(IFFReadObjectID(*s, d), 0u);
    EXPECT_THROW(IFFReadObjectID(*s, d), IFFUnexpectedIFF);
}

TEST_F(PersistentRegistryTest, ObjectsThroughAFileOnDisk)
{
    const FWFilePath path("registry.iff");
    {
        Node a, b;
        a.fLink = &b;
        // A node that refers to itself writes the same id twice, as its own and as its link.
        b.fLink = &b;
        FWFileStream out(FWStream::kWriteOnly, FWStream::kBigEndian, path);
        IFFDispatcher d;
        (new NodeHandler)->Register(d, typeid(Node), kNodeID);
        IFFWriteSignature(out, d, IFFMakeID("TEST"));
        IFFWriteVersion(out, d, 1);
        IFFWriteRegistryHeader(out, d);
        d.WriteObject(out, &a);
        d.WriteObject(out, &b);
        // The patch goes back into the file, so it has to come before Close.
        IFFPatchRegistryHeader(out);
        out.Close();
    }
    // Both nodes were given ids by writing a: 1 for itself and 3 for its link to b, hence the
    // range 1 to 3.
    EXPECT_EQ(ReadWholeFile("registry.iff"),
              Block("sgtr", "TEST") + Block("vers", BE32(1)) + OReg(1, 3) + Block("node", OID(1) + OID(3)) +
                  Block("node", OID(3) + OID(3)));

    // With 51 as the next id the offset is 50, so 1 and 3 come back as 51 and 53.
    AdvanceTo(51);
    FWFileStream in(FWStream::kReadOnly, FWStream::kBigEndian, path);
    IFFDispatcher d;
    (new NodeHandler)->Register(d, typeid(Node), kNodeID);
    uint32_t signature = 0, version = 0;
    // The blocks must be read in the order in which they were written, and the registry header
    // before any object, since it sets the offset for their ids.
    IFFReadSignature(in, d, signature);
    IFFReadVersion(in, d, version);
    IFFReadRegistryHeader(in, d);
    std::unique_ptr<Node> a(static_cast<Node*>(d.ReadObject(in)));
    std::unique_ptr<Node> b(static_cast<Node*>(d.ReadObject(in)));
    IFFFinishRead();
    EXPECT_EQ(a->GetID(), 51u);
    EXPECT_EQ(b->GetID(), 53u);
    EXPECT_EQ(a->fLink, b.get());
    EXPECT_EQ(b->fLink, b.get());
    // Some platforms refuse to remove a file that is still open.
    in.Close();
    std::remove("registry.iff");
}
