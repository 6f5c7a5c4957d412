// The block dispatcher: the bytes it writes, the checks on closing a block and the order
// they run in, the clean-up after a failure, and the registry of object handlers.

#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"
#include "IFFDispatcher.h"
#include "IFFExceptions.h"
#include "IFFInterface.h"
#include "PersistentObj.h"

#include "IFFTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

const uint32_t kOuter = IFFMakeID("OUTR");
const uint32_t kInner = IFFMakeID("INNR");
const uint32_t kOther = IFFMakeID("OTHR");

// Calls f and answers the reason text of the IFF exception it threw ("" for none).
std::string TextOf(const std::function<void()>& f)
{
    // Catches IFF exceptions only; a stream failure or any other exception passes on and fails the
    // test that called this.
    try {
        f();
    } catch (const IFFException& e) {
        return e.GetMessage();
    }
    return "";
}

class Shape : public PersistentObj {
public:
    explicit Shape(int32_t sides = 0) : fSides(sides) {}
    int32_t fSides;
};

// A second persistent type, used to register another type beside Shape or to try an id that is
// already taken.
class Label : public PersistentObj {};

// Writes a shape as its number of sides; can be told to fail or to misread.
class ShapeHandler : public IFFInterface {
public:
    // The counter belongs to the test and must outlive the handler, because the destructor
    // increments it. With null the deletion is not counted.
    explicit ShapeHandler(int* deletions = nullptr) : fDeletions(deletions) {}
    ~ShapeHandler() override
    {
        if (fDeletions)
            ++*fDeletions;
    }
    void Initialize(void*) override {}
    void Write(FWStream& stream, IFFDispatcher&, uint32_t, PersistentObj* object) override
    {
        // Thrown before any payload is written, while the object's block is open, so the
        // dispatcher has to clean up its record.
        if (fFailWrite)
            throw IFFUnexpectedSize();
        // The cast is unchecked, so a handler may only be asked to write objects that really are
        // shapes. The tests that register it for other types never write those.
        stream.WriteLong(static_cast<Shape*>(object)->fSides);
        if (fWriteExtraBlock) {
            // Leaves a nested block open, so the object's block cannot close.
            fDispatcherForExtra->BeginWriteBlock(stream, kInner);
        }
    }
    PersistentObj* Read(FWStream& stream, IFFDispatcher&, uint32_t, uint32_t) override
    {
        // Thrown before the shape is allocated, so the failure leaks nothing.
        if (fFailRead)
            throw IFFUnknownVersion();
        Shape* shape = new Shape(stream.ReadLong());
        // Takes one byte more than Write produced, which leaves the stream one past the end of a
        // 4-byte block.
        if (fReadExtraByte)
            stream.ReadUChar();
        return shape;
    }

    int* fDeletions;
    bool fFailWrite = false;
    bool fFailRead = false;
    bool fReadExtraByte = false;
    bool fWriteExtraBlock = false;
    // Has to be set whenever fWriteExtraBlock is, since Write dereferences it in that case.
    IFFDispatcher* fDispatcherForExtra = nullptr;
};

}  // namespace

TEST(IFFDispatcherTest, MakeIDPutsTheFirstCharacterInTheHighByte)
{
    EXPECT_EQ(IFFMakeID("FORM"), 0x464F524Du);
    // The byte 0xFF is negative where char is signed. Without a conversion to unsigned it would
    // spread ones over the higher bits; the 0xFF00 row of bits must come out clean as 0xFF010203.
    EXPECT_EQ(IFFMakeID("\xFF\x01\x02\x03"), 0xFF010203u);
}

TEST(IFFDispatcherTest, BlockLayout)
{
    struct Case { const char* name; int32_t payload; };
    // The odd length is the interesting one: three payload bytes must be followed at once by the
    // next header, with the size field also saying 3.
    const Case cases[] = {{"empty", 0}, {"odd", 3}, {"even", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        d.BeginWriteBlock(s, kInner);
        for (int32_t i = 0; i < c.payload; ++i)
            s.WriteUChar(static_cast<unsigned char>(0xA0 + i));
        d.EndWriteBlock(s, kInner);
        // No pad byte: the next block follows directly.
        d.BeginWriteBlock(s, kOther);
        d.EndWriteBlock(s, kOther);

        std::string expected = BlockHeader("INNR", static_cast<uint32_t>(c.payload));
        for (int32_t i = 0; i < c.payload; ++i)
            expected += static_cast<char>(0xA0 + i);
        expected += BlockHeader("OTHR", 0);
        EXPECT_EQ(Bytes(s), expected);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
        EXPECT_EQ(d.GetDepth(), 0);
    }
}

TEST(IFFDispatcherTest, OuterBlockSizeCountsTheInnerBlocksAndIsPatchedLast)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    d.BeginWriteBlock(s, kOuter);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kWriting);
    d.BeginWriteBlock(s, kInner);
    s.WriteUChar(1);
    s.WriteUChar(2);
    d.EndWriteBlock(s, kInner);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kWriting);
    d.BeginWriteBlock(s, kOther);
    s.WriteULong(0x01020304);
    s.WriteUChar(5);
    d.EndWriteBlock(s, kOther);
    d.EndWriteBlock(s, kOuter);

    // A block's size leaves out its own 8-byte header but includes the headers of the blocks
    // inside it: 8 + 2 + 8 + 5 = 23 for the outer one.
    EXPECT_EQ(Bytes(s), BlockHeader("OUTR", 8 + 2 + 8 + 5) + BlockHeader("INNR", 2) + "\x01\x02" +
                            BlockHeader("OTHR", 5) + std::string("\x01\x02\x03\x04\x05", 5));
    // Patching a size means moving back in the stream. The position has to return to the end
    // afterwards, or the next write would overwrite data.
    EXPECT_EQ(s.GetPosition(), s.GetStreamSize());
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
}

TEST(IFFDispatcherTest, HeaderFollowsTheStreamByteOrder)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kLittleEndian);
    IFFDispatcher d;
    d.BeginWriteBlock(s, IFFMakeID("FORM"));
    s.WriteUChar(9);
    d.EndWriteBlock(s, IFFMakeID("FORM"));
    // The id is written as a 32-bit number like the size, so a little-endian stream reverses its
    // letters and stores size 1 as 01 00 00 00. The explicit length 9 is needed because the
    // literal contains zero bytes.
    EXPECT_EQ(Bytes(s), std::string("MROF\x01\0\0\0\x09", 9));

    s.SetPosition(0);
    uint32_t id = 0, size = 0;
    d.BeginReadBlock(s, id, size);
    EXPECT_EQ(id, IFFMakeID("FORM"));
    EXPECT_EQ(size, 1u);
}

TEST(IFFDispatcherTest, ReadsWhatWasWrittenWithTheSameDispatcher)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    d.BeginWriteBlock(s, kOuter);
    d.BeginWriteBlock(s, kInner);
    s.WriteLong(-7);
    d.EndWriteBlock(s, kInner);
    d.EndWriteBlock(s, kOuter);
    ASSERT_EQ(d.GetMode(), IFFDispatcher::kIdle);

    // Changing from writing to reading is allowed here because closing the outer block emptied the
    // stack and set the mode to idle. The outer size is 12, made of the inner header's 8 bytes and
    // the 4 of the long.
    s.SetPosition(0);
    uint32_t outerID = 0, outerSize = 0, innerID = 0, innerSize = 0;
    d.BeginReadBlock(s, outerID, outerSize);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kReading);
    d.BeginReadBlock(s, innerID, innerSize);
    EXPECT_EQ(outerID, kOuter);
    EXPECT_EQ(outerSize, 12u);
    EXPECT_EQ(innerID, kInner);
    EXPECT_EQ(innerSize, 4u);
    EXPECT_EQ(s.ReadLong(), -7);
    d.EndReadBlock(s, innerID, innerSize);
    // Closing the inner block does not end the reading mode; it lasts until the outermost block is
    // closed.
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kReading);
    d.EndReadBlock(s, outerID, outerSize);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);

    // And back to writing once everything is closed.
    EXPECT_NO_THROW(d.BeginWriteBlock(s, kOther));
}

TEST(IFFDispatcherTest, ExceptionTexts)
{
    struct Case { std::function<void()> raise; const char* text; };
    // The wording is compared exactly. EndReadBlockChecksInOrder tells its failures apart by these
    // same texts, so a change here has to be made there as well.
    const Case cases[] = {
        {[] { throw IFFUnexpectedMode(); }, "attempted to change the IFF dispatcher's read/write mode"},
        {[] { throw IFFBlockNotOpen(); }, "an unbalanced block end function was called"},
        {[] { throw IFFUnexpectedIFF(); }, "an unexpected IFF type was encountered"},
        {[] { throw IFFUnexpectedSize(); }, "a IFF block size mismatch occurred"},
        {[] { throw IFFUnknownVersion(); }, "an unknown IFF block version was encountered"},
        {[] { throw IFFCantFindType(); }, "a persistent object type was not registered with the IFF dispatcher"},
        {[] { throw IFFCantFindIFF(); }, "an IFF type was not registered with the IFF dispatcher"},
        {[] { throw IFFAlreadyRegisteredType(); }, "an object type was registered twice"},
        {[] { throw IFFAlreadyRegisteredIFF(); }, "an IFF block type was registered twice"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.raise), c.text);
}

TEST(IFFDispatcherTest, ExceptionFamilies)
{
    EXPECT_THROW(throw IFFUnexpectedMode(), IFFIOException);
    EXPECT_THROW(throw IFFCantFindIFF(), IFFIOException);
    EXPECT_THROW(throw IFFAlreadyRegisteredType(), IFFRegistryException);
    EXPECT_THROW(throw IFFAlreadyRegisteredIFF(), IFFRegistryException);
    EXPECT_THROW(throw IFFUnknownVersion(), FWException);

    // An exception may be copied when it is thrown or caught by value, so the copy must still give
    // the message.
    const IFFUnexpectedSize original;
    const IFFUnexpectedSize copy(original);
    EXPECT_STREQ(copy.GetMessage(), original.GetMessage());
}

TEST(IFFDispatcherTest, EndWriteBlockChecksInOrder)
{
    // Empty stack first, even while the mode would also be wrong.
    {
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        EXPECT_THROW(d.EndWriteBlock(s, kOuter), IFFBlockNotOpen);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    }
    // Reading: the mode check precedes the id check.
    {
        std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("INNR", 0)));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        d.BeginReadBlock(*s, id, size);
        // The id is wrong too, so an id check running first would throw IFFUnexpectedIFF instead.
        EXPECT_THROW(d.EndWriteBlock(*s, kOther), IFFUnexpectedMode);
        EXPECT_EQ(d.GetDepth(), 1);
    }
    // An inner block closed with the outer one's id leaves both open.
    {
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        d.BeginWriteBlock(s, kOuter);
        d.BeginWriteBlock(s, kInner);
        EXPECT_THROW(d.EndWriteBlock(s, kOuter), IFFUnexpectedIFF);
        EXPECT_EQ(d.GetDepth(), 2);
        EXPECT_EQ(d.GetTopBlock()->id, kInner);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kWriting);
        // Closing in the right order still works, which shows that the failed call changed neither
        // the stack nor the mode.
        d.EndWriteBlock(s, kInner);
        d.EndWriteBlock(s, kOuter);
        EXPECT_EQ(d.GetDepth(), 0);
    }
}

TEST(IFFDispatcherTest, EndReadBlockChecksInOrder)
{
    const std::string bytes = BlockHeader("INNR", 2) + "ab";
    struct Case {
        const char* name;
        int32_t consume;
        uint32_t id;
        uint32_t size;
        const char* text;
    };
    // The size in a row is what the caller passes to EndReadBlock, while the block really holds 2
    // bytes. The first row is wrong in both id and size and must report the id; the second
    // consumes everything but passes 3; the third passes the right size with one byte still
    // unread.
    const Case cases[] = {
        {"wrong id before wrong size", 0, kOther, 5, "an unexpected IFF type was encountered"},
        {"size other than returned", 2, kInner, 3, "a IFF block size mismatch occurred"},
        {"one byte short", 1, kInner, 2, "a IFF block size mismatch occurred"},
        {"all consumed", 2, kInner, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra block behind the tested one keeps the end of the block apart from the end of
        // the stream.
        std::unique_ptr<FWMemoryStream> s(ReaderOn(bytes + BlockHeader("OTHR", 0)));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        d.BeginReadBlock(*s, id, size);
        for (int32_t i = 0; i < c.consume; ++i)
            s->ReadUChar();
        EXPECT_EQ(TextOf([&] { d.EndReadBlock(*s, c.id, c.size); }), c.text);
        // A failed close keeps the record, so the depth stays 1 for the rows that expect a text
        // and drops to 0 for the one that does not.
        EXPECT_EQ(d.GetDepth(), *c.text ? 1 : 0);
    }
    // One byte too many.
    {
        std::unique_ptr<FWMemoryStream> s(ReaderOn(bytes + "z"));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        d.BeginReadBlock(*s, id, size);
        // Moves 3 bytes into a 2-byte block. The added "z" keeps that position inside the stream,
        // so the failure comes from the dispatcher's size check and not from the stream.
        s->SetPosition(s->GetPosition() + 3);
        EXPECT_THROW(d.EndReadBlock(*s, id, size), IFFUnexpectedSize);
    }
    {
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        EXPECT_THROW(d.EndReadBlock(s, kInner, 0), IFFBlockNotOpen);
        d.BeginWriteBlock(s, kInner);
        // The id does not match either, so this also shows that the mode is checked before the id.
        EXPECT_THROW(d.EndReadBlock(s, kOther, 0), IFFUnexpectedMode);
    }
}

TEST(IFFDispatcherTest, BeginInTheWrongDirectionPushesNothing)
{
    {
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        d.BeginWriteBlock(s, kOuter);
        // Remembered to show that the refused read is turned away before it takes any bytes from
        // the stream.
        const int32_t position = s.GetPosition();
        uint32_t id = 0, size = 0;
        EXPECT_THROW(d.BeginReadBlock(s, id, size), IFFUnexpectedMode);
        EXPECT_EQ(d.GetDepth(), 1);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kWriting);
        EXPECT_EQ(s.GetPosition(), position);
    }
    {
        std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("OUTR", 0)));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        d.BeginReadBlock(*s, id, size);
        EXPECT_THROW(d.BeginWriteBlock(*s, kInner), IFFUnexpectedMode);
        EXPECT_EQ(d.GetDepth(), 1);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kReading);
    }
}

TEST(IFFDispatcherTest, TruncatedHeaderIsTheStreamsFailure)
{
    const std::string full = BlockHeader("OUTR", 0);
    // Covers lengths 0 to 7, so the data ends within the id as well as within the size. In both
    // cases the stream's own exception comes through and no record is pushed.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<FWMemoryStream> s(ReaderOn(full.substr(0, n)));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        EXPECT_THROW(d.BeginReadBlock(*s, id, size), FWStreamException);
        EXPECT_EQ(d.GetDepth(), 0);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    }
}

TEST(IFFDispatcherTest, SizesPastTheirContainerAreRefused)
{
    struct Case { const char* name; std::string bytes; int32_t depthBefore; };
    // The huge size would be -16 as a signed 32-bit number and could slip through a signed
    // comparison. In the third row the outer block has 12 - 8 = 4 bytes left for an inner block of
    // 5; the trailing "more" makes the stream long enough, so the outer block's end is what
    // refuses it. In the last row 4 bytes cannot hold the 8-byte inner header.
    const Case cases[] = {
        {"past the stream", BlockHeader("OUTR", 5) + "abcd", 0},
        {"huge", BlockHeader("OUTR", 0xFFFFFFF0u) + "abcd", 0},
        {"inner past the outer", BlockHeader("OUTR", 12) + BlockHeader("INNR", 5) + "abcd" + "more", 1},
        {"header across the outer's end", BlockHeader("OUTR", 4) + BlockHeader("INNR", 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FWMemoryStream> s(ReaderOn(c.bytes));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        // Rows with depth 1 open the outer block first, so the call under test is the one for the
        // inner block.
        if (c.depthBefore == 1)
            d.BeginReadBlock(*s, id, size);
        EXPECT_THROW(d.BeginReadBlock(*s, id, size), IFFUnexpectedSize);
        EXPECT_EQ(d.GetDepth(), c.depthBefore);
    }
    // Exactly filling its container is fine.
    std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("OUTR", 9) + BlockHeader("INNR", 1) + "x"));
    IFFDispatcher d;
    uint32_t outerID = 0, outerSize = 0, innerID = 0, innerSize = 0;
    // The outer size of 9 is exactly the inner header's 8 bytes plus one byte of payload, so a
    // limit check that is off by one would fail here.
    d.BeginReadBlock(*s, outerID, outerSize);
    d.BeginReadBlock(*s, innerID, innerSize);
    s->ReadUChar();
    d.EndReadBlock(*s, innerID, innerSize);
    d.EndReadBlock(*s, outerID, outerSize);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
}

TEST(IFFDispatcherTest, PeekLeavesStreamStackAndModeAlone)
{
    std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("OUTR", 8) + BlockHeader("INNR", 0)));
    IFFDispatcher d;
    uint32_t id = 0, size = 0;
    d.PeekBlockHeader(*s, id, size);
    EXPECT_EQ(id, kOuter);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(s->GetPosition(), 0);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    EXPECT_EQ(d.GetDepth(), 0);

    d.BeginReadBlock(*s, id, size);
    // Peeking inside an open block shows the next header and goes back to position 8, just behind
    // the outer header, not to the start of the stream.
    d.PeekBlockHeader(*s, id, size);
    EXPECT_EQ(id, kInner);
    EXPECT_EQ(s->GetPosition(), 8);
    EXPECT_EQ(d.GetDepth(), 1);
}

TEST(IFFDispatcherTest, RegisterTypeChecksTypeBeforeID)
{
    IFFDispatcher d;
    // Allocated with new because a successful registration hands the handler to the dispatcher,
    // which deletes it.
    ShapeHandler* shapes = new ShapeHandler;
    d.RegisterType(typeid(Shape), kInner, shapes);

    ShapeHandler refused;  // not taken over: lives on the stack
    // A refused registration must not take ownership, or the dispatcher would delete an object on
    // the stack. When both the type and the id are taken, as in the next call, the type is
    // reported.
    EXPECT_THROW(d.RegisterType(typeid(Shape), kOther, &refused), IFFAlreadyRegisteredType);
    EXPECT_THROW(d.RegisterType(typeid(Shape), kInner, &refused), IFFAlreadyRegisteredType);
    EXPECT_THROW(d.RegisterType(typeid(Label), kInner, &refused), IFFAlreadyRegisteredIFF);

    ASSERT_NE(d.FindByType(typeid(Shape)), nullptr);
    EXPECT_EQ(d.FindByType(typeid(Shape))->handler, shapes);
    EXPECT_EQ(d.FindByIFF(kInner)->handler, shapes);
    // The refused calls must not leave half an entry behind: neither Label nor kOther can be
    // found.
    EXPECT_EQ(d.FindByType(typeid(Label)), nullptr);
    EXPECT_EQ(d.FindByIFF(kOther), nullptr);

    Shape shape;
    Label label;
    EXPECT_TRUE(d.IsRegistered(&shape));
    EXPECT_FALSE(d.IsRegistered(&label));
    EXPECT_FALSE(d.IsRegistered(nullptr));
}

TEST(IFFDispatcherTest, LookupIsByExactRuntimeType)
{
    class Square : public Shape {};
    IFFDispatcher d;
    (new ShapeHandler)->Register(d, typeid(Shape), kInner);
    Square square;
    // typeid on a reference to a polymorphic class gives the dynamic type, Square, even through
    // the base. The registration for Shape does not cover it.
    const PersistentObj& asBase = square;
    EXPECT_FALSE(d.IsRegistered(&asBase));
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    EXPECT_THROW(d.WriteObject(s, &square), IFFCantFindType);
    // The handler lookup comes before the block header is written, so an unregistered object
    // leaves no bytes in the stream.
    EXPECT_EQ(s.GetStreamSize(), 0);
}

TEST(IFFDispatcherTest, HandlersDieWithTheDispatcherOnceEach)
{
    int deletions = 0;
    {
        IFFDispatcher d;
        ShapeHandler* both = new ShapeHandler(&deletions);
        d.RegisterType(typeid(Shape), kInner, both);
        d.RegisterType(typeid(Label), kOther, both);
        d.RegisterType(typeid(PersistentObj), kOuter, new ShapeHandler(&deletions));
    }
    // Three entries but two handlers: the one registered under two types must be deleted once, not
    // once per entry.
    EXPECT_EQ(deletions, 2);
}

TEST(IFFDispatcherTest, UnregisterHandlerRemovesAllItsEntries)
{
    // Declared before the dispatcher so that it is destroyed after it; the handlers still held at
    // the end increment it from their destructors.
    int deletions = 0;
    IFFDispatcher d;
    ShapeHandler* both = new ShapeHandler(&deletions);
    d.RegisterType(typeid(Shape), kInner, both);
    ShapeHandler* other = new ShapeHandler(&deletions);
    // Placed between the two entries of the other handler, so removal has to cope with entries
    // that are not adjacent.
    d.RegisterType(typeid(PersistentObj), kOuter, other);
    d.RegisterType(typeid(Label), kOther, both);

    // Deletes the handler as well as its entries, so the pointer must not be used afterwards.
    d.UnregisterHandler(both);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(d.FindByType(typeid(Shape)), nullptr);
    EXPECT_EQ(d.FindByType(typeid(Label)), nullptr);
    EXPECT_EQ(d.FindByIFF(kOuter)->handler, other);

    d.UnregisterHandler(nullptr);
    // A handler the dispatcher does not hold stays its owner's.
    ShapeHandler stranger(&deletions);
    // Deleting an unknown handler would destroy a stack object, so the count has to stay at 1.
    d.UnregisterHandler(&stranger);
    EXPECT_EQ(deletions, 1);
    // The id is free again.
    EXPECT_NO_THROW(d.RegisterType(typeid(Shape), kInner, new ShapeHandler));
}

TEST(IFFDispatcherTest, WriteAndReadObjects)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    (new ShapeHandler)->Register(d, typeid(Shape), kInner);
    Shape triangle(3);
    Shape hexagon(6);
    d.WriteObject(s, &triangle);
    d.WriteObject(s, &hexagon);
    EXPECT_EQ(Bytes(s), BlockHeader("INNR", 4) + std::string("\0\0\0\x03", 4) + BlockHeader("INNR", 4) +
                            std::string("\0\0\0\x06", 4));
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);

    s.SetPosition(0);
    // Each read leaves the stream just behind its block, so the second call finds the hexagon
    // without repositioning. The caller owns the returned object.
    for (int32_t sides : {3, 6}) {
        std::unique_ptr<PersistentObj> object(d.ReadObject(s));
        ASSERT_NE(dynamic_cast<Shape*>(object.get()), nullptr);
        EXPECT_EQ(static_cast<Shape*>(object.get())->fSides, sides);
    }
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    // A null object has no type to look up and is reported like an unregistered one.
    EXPECT_THROW(d.WriteObject(s, nullptr), IFFCantFindType);
}

TEST(IFFDispatcherTest, ReadObjectOfAnUnknownIDLeavesNoRecord)
{
    std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("OTHR", 0)));
    IFFDispatcher d;
    (new ShapeHandler)->Register(d, typeid(Shape), kInner);
    // The header is readable but no handler knows the id. Neither an open record nor the reading
    // mode may remain, or the dispatcher could not be used for writing afterwards.
    EXPECT_THROW(d.ReadObject(*s), IFFCantFindIFF);
    EXPECT_EQ(d.GetDepth(), 0);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
}

TEST(IFFDispatcherTest, FailingHandlersLeaveNoRecordOfTheirBlock)
{
    // Outermost: the mode returns to idle.
    {
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        ShapeHandler* h = new ShapeHandler;
        h->fFailWrite = true;
        h->Register(d, typeid(Shape), kInner);
        Shape shape(4);
        // The handler's own exception reaches the caller unchanged, after the dispatcher has
        // dropped the record of the object's block.
        EXPECT_THROW(d.WriteObject(s, &shape), IFFUnexpectedSize);
        EXPECT_EQ(d.GetDepth(), 0);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    }
    // Inside an open block: only the object's block goes, the outer stays open.
    {
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        ShapeHandler* h = new ShapeHandler;
        h->fFailWrite = true;
        h->Register(d, typeid(Shape), kInner);
        d.BeginWriteBlock(s, kOuter);
        Shape shape(4);
        // The outer block was opened by the test and not by WriteObject, so it is left for the
        // test to close and the writing mode stays.
        EXPECT_THROW(d.WriteObject(s, &shape), IFFUnexpectedSize);
        EXPECT_EQ(d.GetDepth(), 1);
        EXPECT_EQ(d.GetTopBlock()->id, kOuter);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kWriting);
    }
    // Reading.
    {
        std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("INNR", 4) + std::string(4, '\0')));
        IFFDispatcher d;
        ShapeHandler* h = new ShapeHandler;
        h->fFailRead = true;
        h->Register(d, typeid(Shape), kInner);
        EXPECT_THROW(d.ReadObject(*s), IFFUnknownVersion);
        EXPECT_EQ(d.GetDepth(), 0);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    }
}

TEST(IFFDispatcherTest, ReadObjectRefusesAHandlerThatMisreads)
{
    // The byte read too many comes from the header of the following block. Without that block the
    // stream itself would fail, and the dispatcher's size check would not be reached.
    std::unique_ptr<FWMemoryStream> s(ReaderOn(BlockHeader("INNR", 4) + std::string(4, '\0') + BlockHeader("OTHR", 0)));
    IFFDispatcher d;
    ShapeHandler* h = new ShapeHandler;
    h->fReadExtraByte = true;
    h->Register(d, typeid(Shape), kInner);
    EXPECT_THROW(d.ReadObject(*s), IFFUnexpectedSize);
    EXPECT_EQ(d.GetDepth(), 0);
}

TEST(IFFDispatcherTest, GuardPopsAtMostOneRecord)
{
    // The handler leaves a nested block open: closing the object's block fails on the id,
    // and the clean-up removes only the innermost record, not the object's block too.
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    ShapeHandler* h = new ShapeHandler;
    h->fWriteExtraBlock = true;
    h->fDispatcherForExtra = &d;
    h->Register(d, typeid(Shape), kOuter);
    Shape shape(5);
    // At the close the innermost block is kInner while WriteObject asks for kOuter, hence the id
    // error. The depth was 2 at that moment, and removing one record leaves 1.
    EXPECT_THROW(d.WriteObject(s, &shape), IFFUnexpectedIFF);
    ASSERT_EQ(d.GetDepth(), 1);
    EXPECT_EQ(d.GetTopBlock()->id, kOuter);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kWriting);
}

TEST(IFFDispatcherTest, StreamFailuresPassThrough)
{
    // A read-only stream refuses the header write; nothing is pushed.
    std::unique_ptr<FWMemoryStream> s(ReaderOn(""));
    IFFDispatcher d;
    // The record is pushed and the mode changed only once the header has been written, so a failed
    // write leaves the dispatcher idle.
    EXPECT_THROW(d.BeginWriteBlock(*s, kOuter), FWStreamException);
    EXPECT_EQ(d.GetDepth(), 0);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
}

TEST(IFFDispatcherTest, DestroyingWithOpenBlocksLeavesTheStreamAlone)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    {
        // Lives in its own scope so that it is destroyed before the stream is inspected.
        IFFDispatcher d;
        d.BeginWriteBlock(s, kOuter);
        s.WriteUChar(1);
    }
    // The size is written as 0 when a block begins and filled in when it is closed. Destruction
    // does not close blocks, so the 0 remains in front of the one payload byte.
    EXPECT_EQ(Bytes(s), BlockHeader("OUTR", 0) + "\x01");
}
