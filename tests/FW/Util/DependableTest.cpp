/*
 * Checks how a Dependable passes messages to its references and dependants, and which links it
 * accepts. Probes and logging links write what they receive into a shared log, so that most tests
 * compare the exact order of delivery as a list of strings. The fixture owns the probes made
 * through Make and records assertion boxes, which lets tests check refused links by their text. An
 * object with dependants has to broadcast IsBeingDeleted before it is destroyed, and both the
 * fixture and the tests with local probes keep to that order.
 */
#include "Dependable.h"
#include "MessageRecorder.h"
#include "PersistentRegistry.h"
#include "ReferenceLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A dependant that logs every message as "<name><-<sender's name>:<message>".
class Probe : public Dependable {
public:
    // Only the answer to Changed depends on the mode; deletion notices are handled alike in all
    // three.
    enum Mode {
        kPassOn,          // changes travel on below it
        kUnchanged,       // answers "not changed" and tells no one
        kStopBelow,       // tells its own dependants but stops the caller's walk below it
    };

    // The log is held by reference and must outlive the probe.
    Probe(std::vector<std::string>& log, const char* name) : fLog(log), fName(name) {}

    // Logs first, then reacts, so that a message appears in the log even when the probe throws,
    // refuses or passes it no further. The base Notify does the actual passing on to this probe's
    // own dependants and references.
    bool Notify(Dependable* sender, int32_t message) override
    {
        fLog.push_back(fName + "<-" + NameOf(sender) + ":" + std::to_string(message));
        // An object also receives its own deletion notice, with itself as sender; there is no link
        // to break in that case.
        if (message == IsBeingDeleted && sender != this) {
            // A dependant that ignores the notice still gives in after a few, so that a
            // broadcast that repeats itself fails the test instead of hanging it.
            if (breaksOnDeletion || ++ignoredNotices > 3)
                BreakDependancy(sender, this);
        }
        // Thrown after logging and before the base class runs, so the exception leaves through the
        // broadcast that called this handler.
        if (message == Changed && throwOnChange)
            throw std::runtime_error("handler failed");
        // Starts a broadcast while one from this probe may still be running. Without the guard
        // that drops nested broadcasts this would recurse without end.
        if (message == Changed && rebroadcast)
            BroadcastMessage(Changed);
        // Returns before the base Notify, so this probe's own dependants hear nothing either.
        if (mode == kUnchanged && message == Changed)
            return false;
        bool passed = Dependable::Notify(sender, message);
        // The base Notify has already told the probe's own dependants by now; the false only keeps
        // the caller's walk from going through this node.
        return mode == kStopBelow && message == Changed ? false : passed;
    }

    const std::string& Name() const { return fName; }

    Mode mode = kPassOn;
    bool breaksOnDeletion = true;
    bool rebroadcast = false;
    bool throwOnChange = false;
    int ignoredNotices = 0;

private:
    // A Dependable that is not a Probe shows up as "?", so an unexpected sender makes the
    // comparison fail visibly.
    static std::string NameOf(Dependable* d)
    {
        if (!d)
            return "null";
        Probe* p = dynamic_cast<Probe*>(d);
        return p ? p->fName : "?";
    }

    std::vector<std::string>& fLog;
    std::string fName;
};

// A reference that logs the owner's messages.
class LoggingLink : public ReferenceLink {
public:
    LoggingLink(std::vector<std::string>& log, const char* name) : fLog(log), fName(name) {}
    bool Message(Dependable* sender, int32_t message) override
    {
        // A null sender is marked in the text, so an expected entry such as "first told 1" also
        // proves that a sender was given.
        fLog.push_back(fName + " told " + std::to_string(message) +
                       (sender ? "" : " by null"));
        return true;
    }
    bool OwnsTarget() const override { return false; }

private:
    std::vector<std::string>& fLog;
    std::string fName;
};

// Tears the graph down in the order the framework does: broadcast, then destroy.
class DependableTest : public ::testing::Test {
protected:
    // The fixture keeps ownership: the pointer is valid until the fixture is destroyed, and a test
    // must not delete it.
    Probe* Make(const char* name)
    {
        fProbes.push_back(new Probe(fLog, name));
        return fProbes.back();
    }
    // Each link is allocated on its own, so the returned reference stays valid when the vector
    // grows.
    LoggingLink& Link(const char* name)
    {
        fLinks.push_back(std::make_unique<LoggingLink>(fLog, name));
        return *fLinks.back();
    }
    // Two passes are needed: a broadcast may still reach any other probe, so none may be deleted
    // until all have dropped their links. Deleting a probe that still has dependants would raise
    // an assertion.
    ~DependableTest() override
    {
        for (Probe* p : fProbes) {
            p->breaksOnDeletion = true;
            p->BroadcastMessage(Dependable::IsBeingDeleted);
        }
        for (Probe* p : fProbes)
            delete p;
    }
    // Lists the direct dependants in link order, with "id" for a link that is still a registry id.
    // The guard of 50 ends the loop if a damaged list runs in a circle.
    std::vector<std::string> Children(Dependable& d)
    {
        std::vector<std::string> names;
        int guard = 0;
        for (DNode* c = d.RootNode().FirstChild(); c && guard < 50; c = c->NextPeer(), ++guard) {
            // Must come before the dynamic_cast, which would read through the pointer although an
            // id is no address.
            if (PersistentRegistry::IsRegistryID(c->Object())) {
                names.push_back("id");
                continue;
            }
            Probe* p = dynamic_cast<Probe*>(c->Object());
            names.push_back(p ? p->Name() : "?");
        }
        return names;
    }

    MessageRecorder fMessages;  // an assertion must never reach a real box
    std::vector<std::string> fLog;
    std::vector<Probe*> fProbes;
    std::vector<std::unique_ptr<LoggingLink>> fLinks;  // outlive the owners' last broadcast
};

// Makes a pointer whose value is a registry id, not an address. It may be stored and compared but
// never dereferenced.
Dependable* UnresolvedID(uint32_t id)
{
    return PersistentRegistry::IDAsPointer<Dependable>(id);
}

TEST_F(DependableTest, NewDependableIsEmpty)
{
    Probe* s = Make("S");
    EXPECT_EQ("Dependable", TextOf(s->DependableName()));
    // The root node refers back to its owner; the dependants hang below it as children.
    EXPECT_EQ(s, s->RootNode().Object());
    EXPECT_EQ(nullptr, s->RootNode().FirstChild());
    EXPECT_EQ(nullptr, s->FirstReference());
    EXPECT_FALSE(s->IsBroadcasting());
}

TEST_F(DependableTest, ChangeFromObjectWithoutDependantsTellsNoOneElse)
{
    Probe* s = Make("S");
    s->BroadcastMessage(Dependable::Changed);
    // The source is the first to be notified, with itself as sender. The 0 is the value of
    // Changed; a deletion notice appears as 1 in the other tests.
    EXPECT_EQ((std::vector<std::string>{"S<-S:0"}), fLog);
}

TEST_F(DependableTest, ChangeTravelsDepthFirstWithTheDirectSourceAsSender)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = Make("C");
    // Links are told in the order they were made, so A and everything below it come before C.
    ASSERT_TRUE(s->EstablishDependancy(a));
    ASSERT_TRUE(s->EstablishDependancy(c));
    ASSERT_TRUE(a->EstablishDependancy(b));
    s->BroadcastMessage(Dependable::Changed);
    // A's own walk tells B, then S's walk reaches B again through A's node.
    EXPECT_EQ((std::vector<std::string>{"S<-S:0", "A<-S:0", "B<-A:0", "B<-A:0", "C<-S:0"}), fLog);
}

TEST_F(DependableTest, ChainReachesTheLastDependantTwice)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* b = Make("B");
    s->EstablishDependancy(a);
    a->EstablishDependancy(b);
    s->BroadcastMessage(Dependable::Changed);
    EXPECT_EQ((std::vector<std::string>{"S<-S:0", "A<-S:0", "B<-A:0", "B<-A:0"}), fLog);
}

TEST_F(DependableTest, NotChangedStopsTheWalkBelowTheDependant)
{
    const struct {
        Probe::Mode mode;
        std::vector<std::string> expected;
    } cases[] = {
        {Probe::kUnchanged, {"S<-S:0", "A<-S:0", "C<-S:0"}},
        // A tells B itself, but S's walk does not go through A's node.
        {Probe::kStopBelow, {"S<-S:0", "A<-S:0", "B<-A:0", "C<-S:0"}},
    };
    for (const auto& c : cases) {
        fLog.clear();
        // A log for each case, declared before the probes because they hold a reference to it.
        std::vector<std::string> log;
        // Local probes, which the fixture does not know. They are destroyed at the end of each
        // round, so the round has to unlink them itself.
        Probe s(log, "S"), a(log, "A"), b(log, "B"), cc(log, "C");
        s.EstablishDependancy(&a);
        s.EstablishDependancy(&cc);
        a.EstablishDependancy(&b);
        a.mode = c.mode;
        s.BroadcastMessage(Dependable::Changed);
        EXPECT_EQ(c.expected, log) << c.mode;
        // A and S are the two with dependants, so both must announce their deletion before the
        // scope ends. The entries this adds come after the comparison.
        a.BroadcastMessage(Dependable::IsBeingDeleted);
        s.BroadcastMessage(Dependable::IsBeingDeleted);
    }
}

TEST_F(DependableTest, BroadcastFromInsideItsOwnNotifyIsDropped)
{
    Probe* s = Make("S");
    // S rebroadcasts from inside the handler that its own broadcast called, and the single log
    // entry shows that the inner one was dropped.
    s->rebroadcast = true;
    s->BroadcastMessage(Dependable::Changed);
    EXPECT_EQ((std::vector<std::string>{"S<-S:0"}), fLog);
    EXPECT_FALSE(s->IsBroadcasting());
}

TEST_F(DependableTest, BroadcastFlagIsClearedWhenADependantThrows)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    s->EstablishDependancy(a);
    a->throwOnChange = true;
    EXPECT_THROW(s->BroadcastMessage(Dependable::Changed), std::runtime_error);
    // A flag left set would make every later broadcast from S look nested and be dropped. The
    // second broadcast, with the throw switched off, proves that S still reaches A.
    EXPECT_FALSE(s->IsBroadcasting());
    a->throwOnChange = false;
    fLog.clear();
    s->BroadcastMessage(Dependable::Changed);
    EXPECT_EQ((std::vector<std::string>{"S<-S:0", "A<-S:0"}), fLog);
}

TEST_F(DependableTest, UnresolvedIdsAreNeverFollowed)
{
    // Broadcast takes the target as an argument and ignores both an id and null.
    Dependable::Broadcast(UnresolvedID(7), Dependable::Changed);
    Dependable::Broadcast(nullptr, Dependable::Changed);

    Probe* s = Make("S");
    Probe* a = Make("A");
    // A link read from a file and not resolved yet.
    s->RootNode().AppendChild(new DNode(UnresolvedID(9)));
    s->EstablishDependancy(a);
    // A node that holds an id reports no children, and the walk passes over it to A.
    EXPECT_EQ(nullptr, s->RootNode().FirstChild()->FirstChild());
    s->BroadcastMessage(Dependable::Changed);
    EXPECT_EQ((std::vector<std::string>{"S<-S:0", "A<-S:0"}), fLog);

    // Removal stops at the unresolved link without change.
    Dependable::BreakDependancy(s, a);
    // A is still there because the search ended at the id in front of it.
    EXPECT_EQ((std::vector<std::string>{"id", "A"}), Children(*s));
    // An id as the source is ignored, and an id as the receiver does not remove the matching link.
    Dependable::BreakDependancy(UnresolvedID(3), a);
    Dependable::BreakDependancy(s, UnresolvedID(9));
    EXPECT_EQ((std::vector<std::string>{"id", "A"}), Children(*s));

    // Deletion does not tell the id, but drops its link.
    fLog.clear();
    s->BroadcastMessage(Dependable::IsBeingDeleted);
    EXPECT_EQ((std::vector<std::string>{"S<-S:1", "A<-S:1"}), fLog);
    EXPECT_TRUE(Children(*s).empty());
    EXPECT_TRUE(fMessages.Shown().empty());
}

TEST_F(DependableTest, BreakDependancyRemovesOneLinkOnly)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* b = Make("B");
    s->EstablishDependancy(a);
    s->EstablishDependancy(b);
    // A second link to A, as only a build without checks could make it.
    s->RootNode().AppendChild(new DNode(a));
    Dependable::BreakDependancy(s, a);
    // The first match goes: from A, B, A the front A is removed, which leaves B before the second
    // link.
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Children(*s));
    Dependable::BreakDependancy(s, a);
    EXPECT_EQ((std::vector<std::string>{"B"}), Children(*s));
    Dependable::BreakDependancy(s, a);  // not linked: nothing happens
    EXPECT_EQ((std::vector<std::string>{"B"}), Children(*s));
}

TEST_F(DependableTest, DeletionTellsReferencesThenDependants)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* b = Make("B");
    LoggingLink& first = Link("first");
    LoggingLink& second = Link("second");
    s->AddReference(&first);
    s->AddReference(&second);
    // The repeated call must change nothing. Appending the link again would make the chain
    // circular, since first already leads to second.
    s->AddReference(&first);  // already in the chain
    EXPECT_EQ(&first, s->FirstReference());
    EXPECT_EQ(&second, first.NextLink());
    EXPECT_EQ(nullptr, second.NextLink());
    s->EstablishDependancy(a);
    s->EstablishDependancy(b);
    s->BroadcastMessage(Dependable::IsBeingDeleted);
    // The object itself comes first, then the references in chain order, then the dependants in
    // link order.
    EXPECT_EQ((std::vector<std::string>{"S<-S:1", "first told 1", "second told 1", "A<-S:1", "B<-S:1"}),
              fLog);
    EXPECT_TRUE(Children(*s).empty());
}

TEST_F(DependableTest, DeletionFromAnotherSenderChangesNothing)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* other = Make("O");
    LoggingLink& link = Link("link");
    s->AddReference(&link);
    s->EstablishDependancy(a);
    // Only a deletion notice that S sends to itself clears its links. Coming from O, it means that
    // O is going away, and S merely tries to break a link from O that does not exist.
    s->Notify(other, Dependable::IsBeingDeleted);
    // A message that is neither Changed nor IsBeingDeleted reaches neither the link nor A.
    s->Notify(s, 5);
    EXPECT_EQ((std::vector<std::string>{"S<-O:1", "S<-S:5"}), fLog);
    EXPECT_EQ((std::vector<std::string>{"A"}), Children(*s));
}

TEST_F(DependableTest, DeletionEndsWhenDependantsDoNotUnlink)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = Make("C");
    s->EstablishDependancy(a);
    s->EstablishDependancy(b);
    s->EstablishDependancy(c);
    // A and C leave their links in place while B between them removes its own, so the broadcast
    // must cope with both kinds in one list.
    a->breaksOnDeletion = false;
    c->breaksOnDeletion = false;
    s->BroadcastMessage(Dependable::IsBeingDeleted);
    // Each dependant is told once, whether or not it unlinked itself.
    EXPECT_EQ((std::vector<std::string>{"S<-S:1", "A<-S:1", "B<-S:1", "C<-S:1"}), fLog);
    EXPECT_TRUE(Children(*s).empty());
}

TEST_F(DependableTest, EstablishDependancyRefusesBrokenLinks)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    Probe* b = Make("B");
    ASSERT_TRUE(s->EstablishDependancy(a));
    ASSERT_TRUE(a->EstablishDependancy(b));
    // Each row must fail by the rule it names, so the rows also fix the order of the checks: S to
    // S passes the cycle and duplicate checks before the last rule catches it.
    const struct {
        Dependable* source;
        Dependable* receiver;
        const char* text;
    } cases[] = {
        {s, nullptr, "Tried to 'EstablishDependancy' with a NULL receiver object"},
        {b, s, "Tried to establish a cyclic dependancy."},   // S -> A -> B -> S
        {a, s, "Tried to establish a cyclic dependancy."},
        {s, a, "Tried to establish a dependancy twice."},
        // The walk for cycles leaves the receiver itself out, so this is the last rule.
        {s, s, "Tried to make \"this\" depend on itself."},
    };
    for (const auto& c : cases) {
        // Queued before the call, because the assertion asks for its answer while
        // EstablishDependancy is running.
        fMessages.Answer(kFWSecondButton);  // Switch to Debugger: go on
        size_t before = fMessages.Shown().size();
        EXPECT_FALSE(c.source->EstablishDependancy(c.receiver)) << c.text;
        ASSERT_EQ(before + 1, fMessages.Shown().size()) << c.text;
        const std::string& shown = fMessages.Shown().back().text;
        // The text is checked before and after the line number but not on it, so the assertion may
        // move within its source.
        EXPECT_EQ(0u, shown.find("An assertion failed in Dependancy on line ")) << shown;
        EXPECT_EQ(std::string("\r\r") + c.text, shown.substr(shown.find('\r'))) << shown;
    }
    // The refused calls have left the three objects linked exactly as before.
    EXPECT_EQ((std::vector<std::string>{"A"}), Children(*s));
    EXPECT_EQ((std::vector<std::string>{"B"}), Children(*a));
    EXPECT_TRUE(Children(*b).empty());
}

TEST_F(DependableTest, UnresolvedReceiverIsLinkedWithoutWalkingIt)
{
    Probe* s = Make("S");
    // An id cannot be searched for cycles, so it is accepted without an assertion.
    EXPECT_TRUE(s->EstablishDependancy(UnresolvedID(11)));
    EXPECT_EQ((std::vector<std::string>{"id"}), Children(*s));
    EXPECT_TRUE(fMessages.Shown().empty());
}

TEST_F(DependableTest, DeletingWithDependantsLeftIsReported)
{
    std::vector<std::string> log;
    // Created outside Make, as the fixture would otherwise delete it a second time.
    Probe* s = new Probe(log, "S");
    Probe a(log, "A");
    s->EstablishDependancy(&a);
    fMessages.Answer(kFWSecondButton);
    // No deletion broadcast was sent and A is still linked, which is what raises the report. A has
    // no dependants of its own and needs no broadcast.
    delete s;
    ASSERT_EQ(1u, fMessages.Shown().size());
    const std::string& shown = fMessages.Shown()[0].text;
    EXPECT_NE(std::string::npos,
              shown.find("\r\rMust send 'IsBeingDeleted' message before deleting a dependable."))
        << shown;
}

TEST_F(DependableTest, CopyStartsWithoutDependantsOrReferences)
{
    Probe* s = Make("S");
    Probe* a = Make("A");
    LoggingLink& link = Link("link");
    s->AddReference(&link);
    s->EstablishDependancy(a);
    s->SetDependableName("FWWindow");
    // The copy takes the name but gets its own root node. Sharing the links would make it
    // responsible for dependants that know only S.
    Dependable copy(*s);
    EXPECT_EQ("FWWindow", TextOf(copy.DependableName()));
    EXPECT_EQ(&copy, copy.RootNode().Object());
    EXPECT_EQ(nullptr, copy.RootNode().FirstChild());
    EXPECT_EQ(nullptr, copy.FirstReference());
    // Assignment follows the same rule and does not bring over S's link to A.
    copy = *s;
    EXPECT_EQ(nullptr, copy.RootNode().FirstChild());
    EXPECT_TRUE(fMessages.Shown().empty());
}

} // namespace
