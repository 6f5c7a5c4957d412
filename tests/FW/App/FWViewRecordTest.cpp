/*
 * Checks how a tree of views is turned into a flat byte record and rebuilt from one, for whole
 * records as well as altered or shortened ones. Typically a test builds views in one window, takes
 * the bytes with RecordOf, loads them into a window that has no tree yet, and looks at the result.
 * Some tests patch the bytes in between, finding the place with EntriesOf and writing with
 * PutLong. An entry is a class name, a length and the view's own bytes, which lets a reader step
 * over content it cannot interpret. The last two tests cover factory lookup and count-byte
 * strings.
 */
#include "ViewTestSupport.h"

#include "DNode.h"
#include "FWStreamExceptions.h"
#include "FWViewFactories.h"
#include "GlobalSerialStream.h"
#include "ParentWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace ViewTest;

namespace {

typedef std::vector<unsigned char> Bytes;

// A view class with a block of its own: its version byte, then the base record, then one
// 32-bit value when the version is 1. It can be made to write any version and extra bytes,
// as a newer program would.
class BlockView : public FWView {
public:
    void ClassName(FWStr<255>* name) const override { name->Set("BlockView"); }
    // The version byte goes ahead of the base record, so the FWView part starts one byte into a
    // BlockView entry. Offsets that hold for a plain FWView entry, such as kLinksOffset, are
    // therefore one too small here. The value is written whatever writeVersion says.
    void Write(SerialStream& stream) override
    {
        stream.WriteVersion("BlockView", writeVersion);
        FWView::Write(stream);
        stream.WriteLong(value);
        for (int32_t i = 0; i < extraLongs; ++i)
            stream.WriteLong(-1);
    }
    // The base record is read for any version, so the rectangle, name and links of a newer view
    // survive. For a version other than 1 the value keeps its default and the bytes after the base
    // record stay unread; the next view is read right only if the loader moves on by the entry's
    // length.
    void Read(SerialStream& stream) override
    {
        const char version = stream.ReadVersion("BlockView");
        FWView::Read(stream);
        if (version == 1)
            value = stream.ReadLong();
    }

    // Used only when writing; Read goes by the version byte it finds in the stream.
    char writeVersion = 1;
    int32_t value = 0;
    // How many extra values follow the normal block. Each adds 4 bytes to the entry that Read
    // never consumes.
    int32_t extraLongs = 0;
};

// A class that only the writing side knows.
class LocalOnlyView : public FWView {
public:
    void ClassName(FWStr<255>* name) const override { name->Set("LocalOnlyView"); }
};

// The static factory is built on the first call and lives until the program ends, so BlockView
// stays a known class for all later tests. This is unlike LocalOnlyView, whose factories are
// locals that go at the end of a scope.
SubClassFactory<FWView, BlockView>& BlockFactory()
{
    static SubClassFactory<FWView, BlockView> factory("BlockView");
    return factory;
}

// The offsets of the view entries of a record: where each record starts and how long it is.
struct Entry {
    std::string className;
    size_t recordStart;
    // Counts the view's own bytes only, not the class name or the four length bytes before them.
    int32_t length;
};

// Reads four bytes, highest first: 00 00 01 02 gives 258. Each byte is widened to an unsigned
// 32-bit value before the shift, because a byte of 0x80 or more shifted by 24 would not fit a
// signed int. The caller must make sure that at + 3 is inside the record.
int32_t LongAt(const Bytes& bytes, size_t at)
{
    return static_cast<int32_t>((uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                                (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]));
}

// The reverse of LongAt. It overwrites four bytes in place and never changes the size, so offsets
// taken from EntriesOf before a patch still hold after it.
void PutLong(Bytes& bytes, size_t at, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    bytes[at] = static_cast<unsigned char>(v >> 24);
    bytes[at + 1] = static_cast<unsigned char>(v >> 16);
    bytes[at + 2] = static_cast<unsigned char>(v >> 8);
    bytes[at + 3] = static_cast<unsigned char>(v);
}

// Walks the entries by their lengths without looking inside them, in the order they were written.
// It trusts the count, names and lengths it reads, so call it on a record as RecordOf made it,
// before patching.
std::vector<Entry> EntriesOf(const Bytes& record)
{
    std::vector<Entry> entries;
    // The sum is 13, where the number of entries stands, so the first entry starts at 17. If its
    // class is "FWView", the name and its zero byte take 7 bytes, the length is at 24 and the
    // view's bytes start at 28.
    size_t at = 1 + 4 + 4 + 4;  // stream version, count, record word, last ID
    const int32_t count = LongAt(record, at);
    at += 4;
    for (int32_t i = 0; i < count; ++i) {
        Entry entry;
        while (record[at] != 0)
            entry.className += static_cast<char>(record[at++]);
        ++at;
        entry.length = LongAt(record, at);
        at += 4;
        entry.recordStart = at;
        entries.push_back(entry);
        at += static_cast<size_t>(entry.length);
    }
    return entries;
}

// Where the four tree links of a plain FWView record without dependants start.
constexpr size_t kLinksOffset = 3 + 4 + 4;

// Gives each test a writing and a reading window. Only the source gets a tree in SetUp; the target
// has none until a load succeeds, so a null LoadedRoot means that nothing was built.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BlockFactory();
        source.ViewMngr().NewViewTree();
    }

    FWView* SourceRoot() { return source.ViewMngr().GetViewTree(); }
    FWView* LoadedRoot() { return target.ViewMngr().GetViewTree(); }

    TestWindow source;
    TestWindow target;
};

}  // namespace

// Pins the layout byte by byte, so a change in field order, width or byte order fails here even if
// reading and writing still agree with each other. The other tests' fixed offsets rest on the same
// layout.
TEST_F(RecordTest, TheViewRecordIsByteExact)
{
    FWView* view = AddView(source, SourceRoot(), FWRect(10, 20, 30, 40));
    view->SetDisabled(true);
    view->SetChildOrigin(FWPoint(3, -2));
    view->MakeDefault();
    view->GetName()->Set("Ab");
    view->SetID(0x01020304);
    view->AddToTabOrder();
    view->SetTabOrder(7);

    GlobalSerialStream stream(nullptr, 0, SerialStream::kWriting);
    // Only this view is written, yet its parent link needs a number too: the view becomes 1 and
    // the root, met in the link, becomes 2. That is why the header holds 3 although one entry
    // follows.
    WriteViewToStream(stream, view);
    stream.Finish();
    const Bytes written(stream.GetMemoryData(), stream.GetMemoryData() + stream.GetSize());

    const Bytes expected = {
        0x01, 0x00, 0x00, 0x00, 0x03,              // stream version, object count (ids 1, 2)
        'F', 'W', 'V', 'i', 'e', 'w', 0x00,        // class name
        0x00, 0x00, 0x00, 0x37,                    // record length: 55
        0x01,                                      // "FWView" version
        0x01,                                      // tree-node block version
        0x01,                                      // "Dependable" version
        0x00, 0x00, 0x00, 0x01,                    // own serial id
        0x00, 0x00, 0x00, 0x00,                    // no dependants
        0x00, 0x00, 0x00, 0x02,                    // parent: the root, numbered next
        0x00, 0x00, 0x00, 0x00,                    // first child
        0x00, 0x00, 0x00, 0x00,                    // previous peer
        0x00, 0x00, 0x00, 0x00,                    // next peer
        0x01,                                      // disabled
        0xFF, 0xFE, 0x00, 0x03,                    // child origin v, h
        0x00, 0x14, 0x00, 0x0A, 0x00, 0x28, 0x00, 0x1E,  // top, left, bottom, right
        0x01, 0x00, 0x01,                          // default, cancel, visible
        'A', 'b', 0x00,                            // name
        0x01, 0x02, 0x03, 0x04,                    // ID
        0x00, 0x00, 0x00, 0x07,                    // tab order
        0x01,                                      // tab stop
    };
    EXPECT_EQ(written, expected);
}

TEST_F(RecordTest, ACodeBuiltTreeComesBackInEveryKeptField)
{
    SourceRoot()->SetRect(FWRect(0, 0, 320, 200));
    FWView* group = AddView(source, SourceRoot(), FWRect(5, 5, 300, 150));
    group->SetChildOrigin(FWPoint(5, 5));
    group->GetName()->Set("Group");
    FWView* first = AddView(source, group, FWRect(10, 10, 100, 30));
    first->GetName()->Set("First");
    first->AddToTabOrder();
    // The tab orders run against the tree order: first has 20 and second has 10. A focus list that
    // simply followed the tree would put them the wrong way round and fail below.
    first->SetTabOrder(20);
    first->MakeDefault();
    FWView* second = AddView(source, group, FWRect(10, 40, 100, 60));
    second->AddToTabOrder();
    second->SetTabOrder(10);
    second->MakeCancel();
    second->SetDisabled(true);
    FWView* last = AddView(source, SourceRoot(), FWRect(0, 160, 50, 190));
    last->SetID(77);
    // What a record does not keep.
    last->SetVisible(false);
    last->SetInfoText("help");
    last->GetSecondString()->Set("second");
    last->SetHandles(true);
    RecordingView custom;
    last->SetCustomHandler(&custom);

    const Bytes record = RecordOf(SourceRoot(), source.ViewMngr().LastID());
    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    ExpectSameKeptTree(SourceRoot(), LoadedRoot());

    FWViewMngr& loaded = target.ViewMngr();
    EXPECT_EQ(loaded.LastID(), source.ViewMngr().LastID());
    EXPECT_EQ(loaded.RecordWord(), 2);
    FWView* copy = loaded.FindViewByID(77);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsVisibleFlag());
    EXPECT_EQ(copy->GetInfoText(), nullptr);
    EXPECT_EQ(copy->CustomHandler(), nullptr);
    EXPECT_FALSE(copy->HasHandles());
    EXPECT_EQ(copy->GetSecondString()->Length(), 0);
    // The window and the event handler are not taken from the record: the copy must belong to the
    // window that loaded it, not to the source.
    EXPECT_EQ(copy->Window(), &target);
    EXPECT_EQ(copy->EventHandler(), static_cast<FWEventHandler*>(&target));
    EXPECT_FALSE(LoadedRoot()->IsVisibleFlag()) << "shown with the window";

    // The tab stops are in the focus list in tab order, the first one focused.
    ASSERT_EQ(loaded.FocusList().Count(), 2);
    // Tab order 10 belongs to second, which is disabled. Being disabled does not keep a tab stop
    // out of the list, nor from being the first focus.
    EXPECT_EQ(loaded.FocusList().Head()->Data()->GetTabOrder(), 10);
    EXPECT_EQ(loaded.FocusView(), loaded.FocusList().Head()->Data());
    EXPECT_EQ(loaded.GetDefaultView()->GetName()->CStr(), std::string("First"));
    ASSERT_NE(loaded.GetCancelView(), nullptr);
    EXPECT_TRUE(loaded.GetCancelView()->IsDisabled());
}

TEST_F(RecordTest, AnUnknownViewVersionLeavesItsFieldsAndTheNextViewIsReadRight)
{
    FWView* odd = AddView(source, SourceRoot(), FWRect(1, 2, 3, 4));
    odd->GetName()->Set("odd");
    FWView* after = AddView(source, SourceRoot(), FWRect(10, 20, 30, 40));
    after->GetName()->Set("after");
    after->SetID(555);
    Bytes record = RecordOf(SourceRoot(), 600);
    const std::vector<Entry> entries = EntriesOf(record);
    ASSERT_EQ(entries.size(), 3u);
    // The first byte of a plain view's entry is its "FWView" version. The entry's length is
    // unchanged, so the following entry still starts where it did.
    record[entries[1].recordStart] = 2;  // "FWView" version 2: the fields are not read

    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    ASSERT_EQ(ChildCount(LoadedRoot()), 2);
    FWView* readOdd = LoadedRoot()->FirstChild();
    // The fields have the values of a newly made view, while the tree links still hold: odd is the
    // root's first child and is followed by after.
    EXPECT_EQ(readOdd->Rect(), FWRect());
    EXPECT_EQ(readOdd->GetName()->Length(), 0);
    EXPECT_TRUE(readOdd->IsVisibleFlag());
    FWView* readAfter = readOdd->NextPeer();
    EXPECT_EQ(readAfter->Rect(), FWRect(10, 20, 30, 40));
    EXPECT_STREQ(readAfter->GetName()->CStr(), "after");
    EXPECT_EQ(readAfter->GetID(), 555);
}

TEST_F(RecordTest, AClassVersionTheReaderDoesNotKnowDoesNotShiftLaterViews)
{
    auto* newer = AddView<BlockView>(source, SourceRoot(), FWRect(1, 1, 9, 9));
    newer->writeVersion = 3;  // a newer program: different fields, more of them
    newer->value = 99;
    // The entry now ends with value and three more longs, 16 bytes that the version 3 reader path
    // leaves unread. If the loader went on from where Read stopped, it would take them for the
    // next class name.
    newer->extraLongs = 3;
    auto* known = AddView<BlockView>(source, SourceRoot(), FWRect(2, 2, 8, 8));
    known->value = 1234;
    FWView* plain = AddView(source, SourceRoot(), FWRect(5, 6, 7, 8));
    plain->GetName()->Set("plain");

    const Bytes record = RecordOf(SourceRoot(), 2000);
    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    const std::vector<FWView*> views = Preorder(LoadedRoot());
    ASSERT_EQ(views.size(), 4u);
    auto* readNewer = dynamic_cast<BlockView*>(views[1]);
    auto* readKnown = dynamic_cast<BlockView*>(views[2]);
    ASSERT_NE(readNewer, nullptr);
    ASSERT_NE(readKnown, nullptr);
    EXPECT_EQ(readNewer->value, 0) << "its own fields keep their defaults";
    EXPECT_EQ(readNewer->Rect(), FWRect(1, 1, 9, 9)) << "the base record is still read";
    EXPECT_EQ(readKnown->value, 1234);
    EXPECT_EQ(readKnown->Rect(), FWRect(2, 2, 8, 8));
    EXPECT_STREQ(views[3]->GetName()->CStr(), "plain");
}

// The unknown view is the last child here, so nothing else hangs on it. The test after this one
// puts it in the middle.
TEST_F(RecordTest, AnUnknownClassIsSkippedByItsLength)
{
    FWView* a = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    a->GetName()->Set("a");
    FWView* a1 = AddView(source, a, FWRect(1, 1, 5, 5));
    a1->GetName()->Set("a1");
    FWView* b = AddView(source, SourceRoot(), FWRect(20, 0, 30, 10));
    b->GetName()->Set("b");
    Bytes record;
    {
        // The class is registered only inside this block. By the time of the load its factory is
        // gone, which the lookup after the block confirms.
        SubClassFactory<FWView, LocalOnlyView> localFactory("LocalOnlyView");
        auto* unknown = AddView<LocalOnlyView>(source, SourceRoot(), FWRect(40, 0, 50, 10));
        unknown->GetName()->Set("unknown");
        record = RecordOf(SourceRoot(), 3000);
        // Detached first, so that the source tree no longer holds the view when it is deleted.
        unknown->Detach();
        delete unknown;
    }
    EXPECT_EQ(FindViewFactory(FWStr<255>("LocalOnlyView")), nullptr);

    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    const std::vector<FWView*> views = Preorder(LoadedRoot());
    ASSERT_EQ(views.size(), 4u);
    EXPECT_STREQ(views[1]->GetName()->CStr(), "a");
    EXPECT_STREQ(views[2]->GetName()->CStr(), "a1");
    EXPECT_STREQ(views[3]->GetName()->CStr(), "b");
    // In the record b's next peer is the skipped view. A link to an entry that was not built must
    // come back as null.
    EXPECT_EQ(views[3]->NextPeer(), nullptr);
    EXPECT_EQ(views[3]->Rect(), FWRect(20, 0, 30, 10));
}

TEST_F(RecordTest, ViewsCutOffByASkippedEntryDoNotStayBehind)
{
    FWView* a = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    a->GetName()->Set("a");
    Bytes record;
    {
        SubClassFactory<FWView, LocalOnlyView> localFactory("LocalOnlyView");
        auto* unknown = AddView<LocalOnlyView>(source, SourceRoot(), FWRect(40, 0, 50, 10));
        // Added after the unknown view, so the chain of peers is a, unknown, b. With the middle
        // one skipped, b has an entry and can be read, but no link from the root leads to it.
        FWView* b = AddView(source, SourceRoot(), FWRect(20, 0, 30, 10));
        b->AddToTabOrder();
        b->MakeDefault();
        record = RecordOf(SourceRoot(), 3000);
        unknown->Detach();
        delete unknown;
    }
    // b is reached only through the entry that was skipped: it is not in the tree, and
    // nothing (focus list, default view) answers it.
    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    EXPECT_EQ(Preorder(LoadedRoot()).size(), 2u);
    EXPECT_EQ(target.ViewMngr().FocusList().Count(), 0);
    EXPECT_EQ(target.ViewMngr().FocusView(), nullptr);
    EXPECT_EQ(target.ViewMngr().GetDefaultView(), nullptr);
}

TEST_F(RecordTest, DependantsThatAreViewsComeBackAndOthersAreWrittenAsNone)
{
    FWView* watched = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    FWView* watcher = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    Dependable outsider;
    ASSERT_TRUE(watched->EstablishDependancy(watcher));
    ASSERT_TRUE(watched->EstablishDependancy(&outsider));

    const Bytes record = RecordOf(SourceRoot(), 3000);
    const std::vector<Entry> entries = EntriesOf(record);
    // Dependants are counted as written, the outsider as none.
    EXPECT_EQ(LongAt(record, entries[1].recordStart + 7), 2);
    EXPECT_EQ(LongAt(record, entries[1].recordStart + 15), 0);

    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    FWView* readWatched = LoadedRoot()->FirstChild();
    FWView* readWatcher = readWatched->NextPeer();
    // Dependants are the child nodes of the view's root node, one node for each. The record's zero
    // id makes no node, so two written dependants come back as one.
    DNode* node = readWatched->RootNode().TreeNode<DNode>::FirstChild();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Object(), static_cast<Dependable*>(readWatcher));
    EXPECT_EQ(node->NextPeer(), nullptr);

    // The source's views must let go of the outsider before it goes.
    watched->BroadcastMessage(Dependable::IsBeingDeleted);
}

// Writing the same view twice to one stream must leave out the dependency block the second time. A
// view without dependants has a block of 9 bytes, which is the expected difference.
TEST_F(RecordTest, TheDependencyBlockIsWrittenOncePerPass)
{
    FWView* view = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    GlobalSerialStream stream(nullptr, 0, SerialStream::kWriting);
    // Taken after the stream is made, so anything it has already put in front is not counted in
    // the lengths.
    const int32_t start = stream.GetPosition();
    view->Write(stream);
    const int32_t firstLength = stream.GetPosition() - start;
    view->Write(stream);
    const int32_t secondLength = stream.GetPosition() - start - firstLength;
    EXPECT_EQ(firstLength - secondLength, 1 + 4 + 4) << "version, serial id, count";

    // A new stream is a new pass.
    GlobalSerialStream next(nullptr, 0, SerialStream::kWriting);
    const int32_t nextStart = next.GetPosition();
    view->Write(next);
    EXPECT_EQ(next.GetPosition() - nextStart, firstLength);
}

// Cuts the record at each possible length, from nothing up to one byte short. Wherever the data
// ends, the load must throw and also undo what it had begun: no tree, focus list, focus or default
// view may remain.
TEST_F(RecordTest, TruncatedRecordsThrowAndLeaveNoTree)
{
    FWView* group = AddView(source, SourceRoot(), FWRect(0, 0, 100, 100));
    FWView* child = AddView(source, group, FWRect(0, 0, 10, 10));
    child->AddToTabOrder();
    child->MakeDefault();
    FWView* other = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    ASSERT_TRUE(group->EstablishDependancy(other));
    const Bytes record = RecordOf(SourceRoot(), 3000);

    for (size_t length = 0; length < record.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        // A new window for each length, so that nothing left by one load can hide or cause a
        // failure in the next.
        TestWindow window;
        EXPECT_THROW(window.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(length)),
                     FWReadFailedException);
        EXPECT_EQ(window.ViewMngr().GetViewTree(), nullptr);
        EXPECT_EQ(window.ViewMngr().FocusList().Count(), 0);
        EXPECT_EQ(window.ViewMngr().FocusView(), nullptr);
        EXPECT_EQ(window.ViewMngr().GetDefaultView(), nullptr);
    }
    group->BroadcastMessage(Dependable::IsBeingDeleted);
}

// Every byte of a record replaced in turn: the load either builds a tree that every walk can
// finish, with a focus, focus list and default and cancel views taken from that tree, or
// throws the stream's read failure and leaves nothing; no other outcome.
TEST_F(RecordTest, CorruptedRecordsBuildASoundTreeOrThrow)
{
    FWView* group = AddView(source, SourceRoot(), FWRect(0, 0, 100, 100));
    group->SetChildOrigin(FWPoint(4, 4));
    FWView* first = AddView(source, group, FWRect(0, 0, 10, 10));
    first->AddToTabOrder();
    first->SetTabOrder(2);
    first->MakeDefault();
    BlockView* block = AddView<BlockView>(source, group, FWRect(20, 0, 30, 10));
    block->value = 0x11223344;
    block->AddToTabOrder();
    block->SetTabOrder(1);
    block->MakeCancel();
    FWView* other = AddView(source, SourceRoot(), FWRect(0, 50, 10, 60));
    ASSERT_TRUE(group->EstablishDependancy(other));
    ASSERT_TRUE(other->EstablishDependancy(first));
    const Bytes record = RecordOf(SourceRoot(), 3000);
    const size_t views = EntriesOf(record).size();
    ASSERT_EQ(views, 5u);

    int32_t built = 0;
    int32_t refused = 0;
    for (size_t at = 0; at < record.size(); ++at) {
        // As the top byte of a long, 0x7F makes a huge positive number, while 0x80 and 0xFF make
        // negative ones. In counts, lengths and ids these are the values most likely to run out of
        // range; 0x00 and 0x01 also end names early and flip flags.
        for (const int replacement : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            // The byte already has this value, so the record would be the good one.
            if (record[at] == replacement)
                continue;
            SCOPED_TRACE("byte " + std::to_string(at) + " := " + std::to_string(replacement));
            Bytes corrupted = record;
            corrupted[at] = static_cast<unsigned char>(replacement);
            TestWindow window;
            FWViewMngr& manager = window.ViewMngr();
            bool loaded = false;
            try {
                // Only the read failure is caught. Any other exception leaves the loop and fails
                // the test.
                loaded = manager.LoadFromRecord(corrupted.data(), static_cast<int32_t>(corrupted.size()));
            } catch (const FWReadFailedException&) {
                ++refused;
                EXPECT_EQ(manager.GetViewTree(), nullptr);
                EXPECT_EQ(manager.FocusList().Count(), 0);
                EXPECT_EQ(manager.FocusView(), nullptr);
                continue;
            }
            // A load may also return false without throwing, for example when the first entry's
            // class name no longer matches a known class. This counts as neither built nor
            // refused, but it must leave no tree either.
            if (!loaded) {
                EXPECT_EQ(manager.GetViewTree(), nullptr);
                continue;
            }
            ++built;
            // A walk that visits more views than the record holds would never end.
            std::vector<FWView*> tree;
            PreorderTraversal<FWView> walk(manager.GetViewTree(), false);
            // Stops once 6 views are collected, one more than the record's 5, so a looping tree
            // fails the check below instead of hanging the test.
            for (FWView* view = walk.First(); view && tree.size() <= views; view = walk.Next())
                tree.push_back(view);
            ASSERT_LE(tree.size(), views);
            // Null is accepted, because having no focus, default or cancel view is a proper
            // result. A view outside the tree is not.
            auto inTree = [&tree](FWView* view) {
                return !view || std::find(tree.begin(), tree.end(), view) != tree.end();
            };
            EXPECT_TRUE(inTree(manager.FocusView()));
            EXPECT_TRUE(inTree(manager.GetDefaultView()));
            EXPECT_TRUE(inTree(manager.GetCancelView()));
            EXPECT_LE(manager.FocusList().Count(), static_cast<int32_t>(tree.size()));
            // Ten key presses, Tab and Shift+Tab in turn, push the focus forward and back. Each
            // one must be answered by a view of this tree or by none.
            for (int32_t step = 0; step < 2 * static_cast<int32_t>(views); ++step) {
                FWEvent tab = MakeEvent(FWEvent::kKeyDown, 9, step % 2 ? FWEvent::kShiftKey : 0);
                EXPECT_TRUE(inTree(manager.Route(tab)));
            }
            FWEvent click = MakeEvent(FWEvent::kMouseDown, 0, 0, FWPoint(5, 5));
            EXPECT_TRUE(inTree(manager.Route(click)));
            // The window goes with the tree: every view is deleted once.
        }
    }
    // Makes sure the sweep reached both outcomes; a loader that refused everything, or accepted
    // everything, would otherwise pass unnoticed.
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(RecordTest, LinksThatWouldMakeTheTreeLoopAreRefused)
{
    FWView* a = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    AddView(source, a, FWRect(0, 0, 5, 5));
    const Bytes record = RecordOf(SourceRoot(), 3000);
    const std::vector<Entry> entries = EntriesOf(record);
    ASSERT_EQ(entries.size(), 3u);
    // The view's own serial id is at offset 3, after the three version bytes. Links name views by
    // this number, not by their position in the record or by GetID.
    const int32_t rootID = LongAt(record, entries[0].recordStart + 3);
    const int32_t aID = LongAt(record, entries[1].recordStart + 3);
    // The four links are parent, first child, previous peer and next peer, 4 bytes each. The first
    // child is thus at 11 + 4 = 15 and the next peer, patched further down, at 11 + 12 = 23.
    const size_t aFirstChild = entries[1].recordStart + kLinksOffset + 4;

    // a names the root as its first child: the root would have a parent.
    Bytes rootBelow = record;
    PutLong(rootBelow, aFirstChild, rootID);
    EXPECT_THROW(target.ViewMngr().LoadFromRecord(rootBelow.data(), static_cast<int32_t>(rootBelow.size())),
                 FWReadFailedException);
    EXPECT_EQ(LoadedRoot(), nullptr);

    // a names itself: the link is not made, and a walk of the tree still ends.
    Bytes selfBelow = record;
    PutLong(selfBelow, aFirstChild, aID);
    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(selfBelow.data(), static_cast<int32_t>(selfBelow.size())));
    // The root and a remain. The original child is still in the record, but a's first child link
    // no longer names it, so it drops out of the tree.
    EXPECT_EQ(Preorder(LoadedRoot()).size(), 2u);

    // The child's next peer names the child's parent.
    Bytes peerLoop = record;
    PutLong(peerLoop, entries[2].recordStart + kLinksOffset + 12, aID);
    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(peerLoop.data(), static_cast<int32_t>(peerLoop.size())));
    // Only the looping link is dropped; the root, a and the child stay in place.
    EXPECT_EQ(Preorder(LoadedRoot()).size(), 3u);
}

TEST_F(RecordTest, DependantLinksThatWouldLoopAreDropped)
{
    FWView* a = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    FWView* b = AddView(source, SourceRoot(), FWRect(0, 0, 10, 10));
    ASSERT_TRUE(a->EstablishDependancy(b));
    Bytes record = RecordOf(SourceRoot(), 3000);
    a->BroadcastMessage(Dependable::IsBeingDeleted);
    const std::vector<Entry> entries = EntriesOf(record);
    const int32_t aID = LongAt(record, entries[1].recordStart + 3);
    // a's one dependant is made a itself.
    PutLong(record, entries[1].recordStart + 11, aID);
    ASSERT_TRUE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    FWView* readA = LoadedRoot()->FirstChild();
    EXPECT_EQ(readA->RootNode().TreeNode<DNode>::FirstChild(), nullptr);
}

// The first entry is the root of the tree. Without it there is nothing to attach views to, so the
// load returns false instead of throwing, and a record made from no view at all gives the same
// answer.
TEST_F(RecordTest, ARecordWhoseFirstEntryIsUnknownBuildsNoTree)
{
    Bytes record;
    {
        SubClassFactory<FWView, LocalOnlyView> localFactory("LocalOnlyView");
        LocalOnlyView root;
        record = RecordOf(&root, 3000);
    }
    EXPECT_FALSE(target.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    EXPECT_EQ(LoadedRoot(), nullptr);

    const Bytes empty = RecordOf(nullptr, 3000);
    EXPECT_FALSE(target.ViewMngr().LoadFromRecord(empty.data(), static_cast<int32_t>(empty.size())));
}

TEST(FWViewFactories, LookUpFollowsTheFrameworksStringEquality)
{
    FWRegisterFrameworkViews();
    FWRegisterFrameworkViews();  // a second call changes nothing
    ObjectFactory<FWView>* factory = FindViewFactory(FWStr<255>("FWView"));
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->Name().CStr(), "FWView");
    EXPECT_EQ(FindViewFactory(FWStr<255>("fwview")), nullptr) << "the comparison respects case";
    EXPECT_EQ(FindViewFactory(FWStr<255>("NoSuchView")), nullptr);

    FWView* made = FindViewFactory(FWStr<255>("ParentWindow"))->Create();
    EXPECT_NE(dynamic_cast<ParentWindow*>(made), nullptr);
    delete made;
}

// These strings have one count byte before their characters, so 255 is the longest they can hold.
// A null string is written as count 0.
TEST(FWViewFactories, CountByteStrings)
{
    GlobalSerialStream out(nullptr, 0, SerialStream::kWriting);
    FWStr<255> text("abc");
    WritePString(out, &text);
    WritePString(out, nullptr);
    FWDynamicString longText;
    for (int i = 0; i < 300; ++i)
        longText.Append('x');
    // The 300 characters are cut to 255, as the length read back below shows.
    WritePString(out, &longText);
    out.Finish();

    const unsigned char* data = out.GetMemoryData();
    GlobalSerialStream in(data, out.GetSize(), SerialStream::kReading);
    // Starts with other text, so finding "abc" proves that the read replaced it.
    FWStr<255> read("kept");
    ReadPString(in, read);
    EXPECT_STREQ(read.CStr(), "abc");
    ReadPString(in, read);  // count 0 leaves the string alone
    EXPECT_STREQ(read.CStr(), "abc");
    FWString* created = ReadNewPString(in);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Length(), 255);
    delete created;
    // The three strings have used up the stream, so a fourth read has no count byte left and must
    // throw.
    EXPECT_THROW(ReadNewPString(in), FWReadFailedException);
}
