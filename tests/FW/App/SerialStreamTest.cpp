/*
 * Checks the bytes that the serial streams write and how stored view references turn back into
 * pointers. On writing, a GlobalSerialStream numbers each view from 1 when it is first registered
 * or referenced, and Finish puts the final count into the header. On reading, a reference first
 * comes back as an odd placeholder value; views register under their stored index, and Resolve
 * then swaps placeholders for views. All views of a record therefore have to be read before the
 * first fix-up. The plain SerialStream takes the same calls but keeps no references.
 */
#include "GlobalSerialStream.h"
#include "SerialStream.h"

#include "FWStreamExceptions.h"
#include "FWView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes, so the result outlives the stream. A stream without a memory buffer, such as
// one on a file, gives an empty result.
Bytes Contents(FWIOStream& stream)
{
    const unsigned char* data = stream.GetMemoryData();
    return data ? Bytes(data, data + stream.GetSize()) : Bytes();
}

uintptr_t ValueOf(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Builds a placeholder by hand: index i is stored as 2 * i + 1, so 11 stands for index 5. Such a
// pointer is only compared or resolved, never dereferenced.
const void* Unresolved(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

// The caller owns the stream. The constructor already reads the header, so a bad one throws from
// here.
GlobalSerialStream* NewReader(const Bytes& bytes)
{
    return new GlobalSerialStream(bytes.data(), int32_t(bytes.size()), SerialStream::kReading);
}

// A view whose record holds one reference to another view, stored the way the view
// classes store their dependency blocks: class version, own serial index, reference.
class LinkedView : public FWView {
public:
    // Between Read and ReadFixUp this may hold a placeholder and must not be followed.
    FWView* peer = nullptr;
    char tag = 0;

    void Write(SerialStream& stream)
    {
        stream.WriteVersion("LinkedView", 1);
        // Register must come before GetSerialIndex is written, because it is what gives the view
        // its number in this stream.
        stream.Register(this);
        stream.WriteLong(GetSerialIndex());
        stream.WriteChar(tag);
        stream.WriteReference(peer);
        stream.EndClass("LinkedView", nullptr, 0);
    }

    void Read(SerialStream& stream)
    {
        // A failed ASSERT only leaves this function; the calling test runs on.
        ASSERT_EQ(1, stream.ReadVersion("LinkedView"));
        // The index must be set before Register, which files the view in the table under that
        // index.
        SetSerialIndex(stream.ReadLong());
        stream.Register(this);
        tag = stream.ReadChar();
        peer = stream.ReadReference();
        stream.EndClass("LinkedView", this, sizeof *this);
    }

    void ReadFixUp(SerialStream& stream)
    {
        // A null peer is not a placeholder and stays null. A placeholder whose view never
        // registered becomes null here.
        if (stream.IsUnresolved(peer)) peer = stream.Resolve(peer);
    }
};

}  // namespace

// --- writing ----------------------------------------------------------------------------

TEST(GlobalSerialStreamWriting, NewStreamHoldsTheHeader)
{
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    // The count bytes stay 0 until Finish. GetCount starts at 1 because index 0 is reserved for
    // null.
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 0 }), Contents(s));
    EXPECT_EQ(1, s.GetCount());
}

TEST(GlobalSerialStreamWriting, FinishPatchesTheCount)
{
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    FWView view;
    s.WriteReference(&view);
    s.Finish();
    EXPECT_EQ(1, view.GetSerialIndex());
    EXPECT_EQ(s.GetGeneration(), view.GetSerialStamp());
    // The stored count is 2: one view plus the reserved index 0. Finish goes back to patch it,
    // then returns the position to the end at 9.
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 2, 0, 0, 0, 1 }), Contents(s));
    EXPECT_EQ(9, s.GetPosition());
}

TEST(GlobalSerialStreamWriting, FinishWithoutViewsStoresOne)
{
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    // Null is written as index 0 and uses up no number, so the count stays 1.
    s.WriteReference(nullptr);
    s.Finish();
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 1, 0, 0, 0, 0 }), Contents(s));
}

TEST(GlobalSerialStreamWriting, SameViewTwiceKeepsItsIndex)
{
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    FWView a;
    FWView b;
    s.WriteReference(&a);
    s.WriteReference(&b);
    s.WriteReference(&a);
    // Registering a view that already has a number changes nothing and writes no bytes.
    s.Register(&b);
    s.Finish();
    EXPECT_EQ(1, a.GetSerialIndex());
    EXPECT_EQ(2, b.GetSerialIndex());
    EXPECT_EQ(3, s.GetCount());
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1 }), Contents(s));
}

TEST(GlobalSerialStreamWriting, NextStreamNumbersViewsAfresh)
{
    FWView view;
    FWView other;
    uint16_t first;
    {
        GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
        first = s.GetGeneration();
        s.WriteReference(&view);
        EXPECT_EQ(1, view.GetSerialIndex());
    }
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    EXPECT_NE(first, s.GetGeneration());
    // `other` takes index 1 here, so `view` has to be renumbered to 2. Had it kept its 1 from the
    // earlier stream, both views would share an index; the differing stamp is what prevents that.
    s.WriteReference(&other);
    s.WriteReference(&view);
    EXPECT_EQ(2, view.GetSerialIndex());
    EXPECT_EQ(s.GetGeneration(), view.GetSerialStamp());
}

// Each stream keeps the generation it was given, so a stream constructed while another
// is still writing does not make the first one number its views again.
TEST(GlobalSerialStreamWriting, OverlappingStreamsKeepTheirOwnNumbering)
{
    GlobalSerialStream outer(nullptr, 0, SerialStream::kWriting);
    FWView view;
    outer.WriteReference(&view);
    {
        // The inner stream references no view, so `view` still carries the outer stream's stamp
        // and keeps index 1.
        GlobalSerialStream inner(nullptr, 0, SerialStream::kWriting);
        EXPECT_NE(outer.GetGeneration(), inner.GetGeneration());
    }
    outer.WriteReference(&view);
    EXPECT_EQ(1, view.GetSerialIndex());
    EXPECT_EQ(2, outer.GetCount());
}

TEST(SerialStreamGeneration, EveryConstructionAdvancesAndNeverGivesZero)
{
    // More constructions than the 16-bit counter has values, so it wraps once.
    uint16_t previous = SerialStream(nullptr, 0, SerialStream::kWriting).GetGeneration();
    // A 16-bit counter has 65536 values, so 65540 rounds pass the wrap. There it must skip 0,
    // which is the stamp of a view that was never numbered.
    for (int32_t i = 0; i < 65540; ++i) {
        const uint16_t generation = SerialStream(nullptr, 0, SerialStream::kWriting).GetGeneration();
        ASSERT_NE(previous, generation) << i;
        ASSERT_NE(0, generation) << i;
        previous = generation;
    }
    // A view that was never numbered has stamp 0 and must be numbered by any stream.
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    FWView fresh;
    s.WriteReference(&fresh);
    EXPECT_EQ(1, fresh.GetSerialIndex());
}

// --- reading ----------------------------------------------------------------------------

TEST(GlobalSerialStreamReading, ReferencesBecomeOddValuesAndResolve)
{
    // A header with count 6, then the indices 5 and 0. Index 5 comes back as 2 * 5 + 1 = 11; the
    // odd value tells it apart from the address of a view.
    std::unique_ptr<GlobalSerialStream> s(NewReader({ 1, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0, 0 }));
    EXPECT_EQ(6, s->GetCount());
    FWView* reference = s->ReadReference();
    EXPECT_EQ(11u, ValueOf(reference));
    EXPECT_TRUE(s->IsUnresolved(reference));
    // Nothing is registered under 5 yet, so the placeholder is recognised but has no view to give.
    EXPECT_EQ(nullptr, s->Resolve(reference));

    FWView view;
    view.SetSerialIndex(5);
    s->Register(&view);
    EXPECT_EQ(&view, s->Resolve(reference));

    FWView* none = s->ReadReference();
    EXPECT_EQ(nullptr, none);
    EXPECT_FALSE(s->IsUnresolved(none));
    EXPECT_TRUE(s->AtEnd());
}

TEST(GlobalSerialStreamReading, ResolveGivesNullOutsideTheTable)
{
    std::unique_ptr<GlobalSerialStream> s(NewReader({ 1, 0, 0, 0, 3, 0, 0, 0, 0 }));
    FWView views[4];
    // Registers indices 0 to 3 against a count of 3, so the first and the last must leave no
    // usable entry.
    for (int32_t i = 0; i < 4; ++i) {
        views[i].SetSerialIndex(i);
        s->Register(&views[i]);
    }
    struct Case {
        uintptr_t value;
        FWView* expected;
    };
    const Case cases[] = {
        { 2 * 1 + 1, &views[1] },
        { 2 * 2 + 1, &views[2] },
        { 2 * 3 + 1, nullptr },   // the count is 3: entries 0 to 2
        { 1, nullptr },           // index 0 never names an object
        { 0, nullptr },
        { 4, nullptr },           // an even value is no reference
        { ~uintptr_t(0), nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.expected, s->Resolve(Unresolved(c.value)));
    }
}

TEST(GlobalSerialStreamReading, RegisterIgnoresIndicesOutsideTheTable)
{
    std::unique_ptr<GlobalSerialStream> s(NewReader({ 1, 0, 0, 0, 2, 0, 0, 0, 0 }));
    FWView outside;
    // With a count of 2 the only usable index is 1. Each of these must be dropped without touching
    // the table.
    for (int32_t index : { -1, 2, 1000, 0x7FFFFFFF }) {
        outside.SetSerialIndex(index);
        s->Register(&outside);
    }
    s->Register(nullptr);
    // 3 and 5 are the placeholders for indices 1 and 2.
    EXPECT_EQ(nullptr, s->Resolve(Unresolved(3)));
    EXPECT_EQ(nullptr, s->Resolve(Unresolved(5)));
}

TEST(GlobalSerialStreamReading, NegativeStoredIndexNamesNoObject)
{
    // The stored indices are -1 and 0x80000001. Doubling the second in 32 bits would lose its top
    // bit and give 3, the placeholder for index 1, which is why a view is registered there.
    std::unique_ptr<GlobalSerialStream> s(
        NewReader({ 1, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 1 }));
    FWView view;
    view.SetSerialIndex(1);
    s->Register(&view);
    EXPECT_EQ(nullptr, s->ReadReference());
    EXPECT_EQ(nullptr, s->ReadReference());
}

TEST(GlobalSerialStreamReading, BadHeadersThrow)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        { "empty", {} },
        { "no count", { 1 } },
        { "truncated count", { 1, 0, 0 } },
        { "negative count", { 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0 } },
        { "absurd count", { 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1 } },
        // 8 bytes after the header cannot name more than 8 indices: count 9.
        { "count beyond the record", { 1, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When the constructor throws, `new` releases the memory itself and the delete is never
        // reached. The delete only matters if a bad header is accepted.
        EXPECT_THROW(delete NewReader(c.bytes), FWReadFailedException);
    }
}

TEST(GlobalSerialStreamReading, CountsTheRecordCanHoldAreAccepted)
{
    // The first count is the largest allowed: 8 bytes of record plus 1 is 9. Counts of 1 and 0
    // pass even with nothing after the header.
    const Bytes cases[] = {
        { 1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 2 },
        { 1, 0, 0, 0, 1 },
        { 1, 0, 0, 0, 0 },
    };
    for (const Bytes& bytes : cases) {
        std::unique_ptr<GlobalSerialStream> s(NewReader(bytes));
        // The count is big-endian and small here, so its last byte holds the whole value.
        EXPECT_EQ(bytes[4], s->GetCount());
        EXPECT_EQ(5, s->GetPosition());
    }
}

// --- the plain stream and class framing ------------------------------------------------

TEST(SerialStream, PlainStreamKeepsNoReferences)
{
    SerialStream s(nullptr, 0, SerialStream::kWriting);
    FWView view;
    view.SetSerialIndex(4);
    // On the plain stream neither call writes a byte or touches the view's index or stamp.
    s.WriteReference(&view);
    s.Register(&view);
    EXPECT_EQ(0, s.GetSize());
    EXPECT_EQ(4, view.GetSerialIndex());
    EXPECT_EQ(0, view.GetSerialStamp());

    const Bytes bytes = { 0, 0, 0, 5 };
    SerialStream reader(bytes.data(), 4, SerialStream::kReading);
    // Reading a reference takes no bytes either, which matches the writer; the 5 in the buffer is
    // left unread.
    EXPECT_EQ(nullptr, reader.ReadReference());
    EXPECT_EQ(0, reader.GetPosition());
    EXPECT_FALSE(reader.IsUnresolved(Unresolved(11)));
    EXPECT_EQ(nullptr, reader.Resolve(Unresolved(11)));
    reader.ObjectHook(&view);
    EXPECT_EQ(0, reader.ValueHook());
}

TEST(SerialStream, GlobalHooksDoNothing)
{
    GlobalSerialStream s(nullptr, 0, SerialStream::kWriting);
    FWView view;
    s.ObjectHook(&view);
    EXPECT_EQ(0, s.ValueHook());
    EXPECT_EQ(0, view.GetSerialIndex());
    // The 5 bytes are just the header.
    EXPECT_EQ(5, s.GetSize());
}

TEST(SerialStream, VersionsAreOneByteAndClassFramingWritesNothing)
{
    SerialStream out(nullptr, 0, SerialStream::kWriting);
    out.WriteVersion("A", 1);
    out.BeginClass("B");
    out.WriteVersion("B", -3);
    out.EndClass("B", nullptr, 0);
    out.EndClass("A", nullptr, 0);
    const Bytes written = Contents(out);
    // Only the two version bytes are stored, -3 as 0xFD. The class names never reach the stream.
    EXPECT_EQ((Bytes{ 1, 0xFD }), written);

    SerialStream in(written.data(), 2, SerialStream::kReading);
    EXPECT_EQ(1, in.ReadVersion("A"));
    EXPECT_EQ(-3, in.ReadVersion("B"));
    // Both bytes are used up, so a third read fails.
    EXPECT_THROW(in.ReadVersion("C"), FWReadFailedException);
}

TEST(SerialStream, MemoryStreamsUseThePackedBigEndianFormat)
{
    SerialStream s(nullptr, 0, SerialStream::kWriting);
    EXPECT_EQ(0, s.GetFormat());
    EXPECT_EQ(SerialStream::kWriting, s.GetDirection());
    s.WriteLong(0x01020304);
    EXPECT_EQ((Bytes{ 1, 2, 3, 4 }), Contents(s));
}

TEST(SerialStream, RecordVersionIsKeptForTheReaders)
{
    SerialStream s(nullptr, 0, SerialStream::kReading);
    EXPECT_EQ(SerialStream::kReading, s.GetDirection());
    // The value is set by the caller, not read from the stream, which is empty here.
    s.SetRecordVersion(2);
    EXPECT_EQ(2, s.GetRecordVersion());
}

// --- round trips ------------------------------------------------------------------------

TEST(GlobalSerialStreamRoundTrip, TwoViewsReferencingEachOther)
{
    // Declared outside the block so that the writing views are gone before reading starts; the
    // reader has only the bytes to work from.
    Bytes record;
    {
        LinkedView a;
        LinkedView b;
        a.tag = 'a';
        b.tag = 'b';
        a.peer = &b;
        b.peer = &a;
        GlobalSerialStream out(nullptr, 0, SerialStream::kWriting);
        out.SetRecordVersion(1);
        // The number of views is written by the test itself. It is separate from the header's
        // count, which is 3.
        out.WriteLong(2);
        a.Write(out);
        b.Write(out);
        out.Finish();
        record = Contents(out);
        // a numbers itself first, then numbers b through its reference.
        EXPECT_EQ(1, a.GetSerialIndex());
        EXPECT_EQ(2, b.GetSerialIndex());
    }
    // 5 header bytes, 4 for the number of views, and 10 for each view: version 1, index 4, tag 1,
    // reference 4. That makes 29, with no room for the record version, which is not stored.
    ASSERT_EQ(5u + 4 + 2 * (1 + 4 + 1 + 4), record.size());
    EXPECT_EQ(3, record[4]);

    std::unique_ptr<GlobalSerialStream> in(NewReader(record));
    ASSERT_EQ(2, in->ReadLong());
    LinkedView a;
    LinkedView b;
    // a's reference to index 2 is read before b has registered, so it can only be a placeholder at
    // this point.
    a.Read(*in);
    b.Read(*in);
    EXPECT_TRUE(in->AtEnd());
    EXPECT_TRUE(in->IsUnresolved(a.peer));
    a.ReadFixUp(*in);
    b.ReadFixUp(*in);
    EXPECT_EQ(&b, a.peer);
    EXPECT_EQ(&a, b.peer);
    EXPECT_EQ('a', a.tag);
    EXPECT_EQ('b', b.tag);
}

TEST(GlobalSerialStreamRoundTrip, ReferenceToAViewOutsideTheRecordResolvesToNull)
{
    Bytes record;
    {
        LinkedView a;
        LinkedView outside;
        a.peer = &outside;
        GlobalSerialStream out(nullptr, 0, SerialStream::kWriting);
        // `outside` gets index 2 through the reference but never writes itself. The reader's table
        // has a place for 2 that no view fills.
        a.Write(out);
        out.Finish();
        record = Contents(out);
    }
    std::unique_ptr<GlobalSerialStream> in(NewReader(record));
    LinkedView a;
    a.peer = nullptr;
    a.Read(*in);
    a.ReadFixUp(*in);
    EXPECT_EQ(nullptr, a.peer);
}

TEST(GlobalSerialStreamRoundTrip, ThroughAFileInFormatFour)
{
    const char* const name = "SerialStreamTest.bin";
    // Removes what an interrupted earlier run may have left behind.
    std::remove(name);
    {
        LinkedView a;
        // A view that refers to itself: Register numbers it first, so the reference repeats index
        // 1.
        a.peer = &a;
        GlobalSerialStream out(FWFilePath(name), SerialStream::kWriting, 4);
        a.Write(out);
        out.Finish();
    }
    {
        std::FILE* f = std::fopen(name, "rb");
        ASSERT_NE(nullptr, f);
        unsigned char header[5] = {};
        EXPECT_EQ(5u, std::fread(header, 1, 5, f));
        std::fclose(f);
        // In format 4 the count of 2 is stored with its low byte first, unlike the big-endian
        // memory records above.
        EXPECT_EQ((Bytes{ 1, 2, 0, 0, 0 }), Bytes(header, header + 5));
    }
    {
        GlobalSerialStream in(FWFilePath(name), SerialStream::kReading, 4);
        EXPECT_EQ(2, in.GetCount());
        // A file stream has no memory buffer to hand out, so the header is checked through stdio
        // instead.
        EXPECT_EQ(nullptr, in.GetMemoryData());
        LinkedView a;
        a.Read(in);
        a.ReadFixUp(in);
        EXPECT_EQ(&a, a.peer);
    }
    std::remove(name);
}

TEST(GlobalSerialStreamRoundTrip, MissingFileThrowsFromTheConstructor)
{
    // Makes sure that the file really is missing. The failure to open has its own exception type,
    // distinct from the one for a bad header.
    std::remove("SerialStreamMissing.bin");
    EXPECT_THROW(GlobalSerialStream(FWFilePath("SerialStreamMissing.bin"), SerialStream::kReading, 0),
                 FWOpenFailedException);
}
