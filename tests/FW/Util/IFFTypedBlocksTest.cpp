// The standard typed blocks: their bytes, the checks their readers make, strings through
// the stack and the heap buffer, file references between platforms, and the sizes a
// damaged block may claim.

#include "FWDynamicString.h"
#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWMemoryStream.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"
#include "IFFDispatcher.h"
#include "IFFExceptions.h"
#include "IFFTypedBlocks.h"

#include "IFFTestBytes.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Builds the hand-made form of a 'strg' block: one version byte of 1, then the text with neither
// terminator nor length of its own. The text's length is therefore the block size minus one, so
// "hi" gives a size of 3 and an empty text a size of 1.
std::string StringBlock(const std::string& text)
{
    return Block("strg", "\x01" + text);
}

}  // namespace

// Compares the writers with blocks built by hand, so that a matching mistake in writer and reader
// cannot hide as it could in a round trip.
TEST(IFFTypedBlocksTest, GoldenBytes)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    IFFWriteSignature(s, d, IFFMakeID("SWCH"));
    IFFBeginWriteForm(s, d, IFFMakeID("TEST"));
    IFFWriteVersion(s, d, 2);
    IFFEndWriteForm(s, d);
    IFFWriteString(s, d, "hi");
    // The 'sgtr' block takes 8 + 4 = 12 bytes, which puts the FORM header at offset 12, where the
    // later check looks for it. The FORM takes 8 + 16 and the string 8 + 3, making 47 bytes
    // altogether.
    const std::string expected = Block("sgtr", "SWCH") + Block("FORM", "TEST" + Block("vers", BE32(2))) +
                                 Block("strg", "\x01hi");
    EXPECT_EQ(Bytes(s), expected);
    // The form's payload: its type and the 12 bytes of the 'vers' block.
    EXPECT_EQ(Bytes(s).substr(12, 8), "FORM" + BE32(16));
    // Idle means that no block is still open after the last writer.
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
}

// Writes and reads with one dispatcher, which has to come out of writing ready to read. The
// version has its top bit set and is not a byte palindrome, so a narrowed or byte-swapped value
// would show.
TEST(IFFTypedBlocksTest, FormsSignaturesAndVersionsReadBack)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    IFFWriteSignature(s, d, IFFMakeID("SWCH"));
    IFFBeginWriteForm(s, d, IFFMakeID("TEST"));
    IFFWriteVersion(s, d, 0xFFFFFFFEu);
    IFFEndWriteForm(s, d);

    s.SetPosition(0);
    uint32_t signature = 0, size = 0, formType = 0, version = 0;
    IFFReadSignature(s, d, signature);
    IFFBeginReadForm(s, d, size, formType);
    // The version block has to be consumed before the form is ended, because ending a form with
    // unread bytes throws.
    IFFReadVersion(s, d, version);
    IFFEndReadForm(s, d, size);
    EXPECT_EQ(signature, IFFMakeID("SWCH"));
    // The size counts the four bytes of the form type, although IFFBeginReadForm has already
    // passed them. A caller looking for the form's end from here must subtract them: position 24 -
    // 4 + 16 = 36.
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(formType, IFFMakeID("TEST"));
    EXPECT_EQ(version, 0xFFFFFFFEu);
    EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
}

// Runs one reader per row on a block that is wrong in one respect and tells the checks apart by
// the exception's text. A read that succeeds leaves the text empty and fails the comparison; an
// exception outside IFFException escapes and fails the test.
TEST(IFFTypedBlocksTest, ReadersCheckIDSizeAndVersion)
{
    struct Case {
        const char* name;
        std::string bytes;
        void (*read)(FWStream&, IFFDispatcher&);
        const char* text;
    };
    const char* kIFF = "an unexpected IFF type was encountered";
    const char* kSize = "a IFF block size mismatch occurred";
    const char* kVersion = "an unknown IFF block version was encountered";
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    // Their output variables stay uninitialised because only the exception matters.
    auto readVersion = [](FWStream& s, IFFDispatcher& d) { uint32_t v; IFFReadVersion(s, d, v); };
    auto readSignature = [](FWStream& s, IFFDispatcher& d) { uint32_t v; IFFReadSignature(s, d, v); };
    auto readString = [](FWStream& s, IFFDispatcher& d) { FWDynamicString t; IFFReadString(s, d, t); };
    auto readFileRef = [](FWStream& s, IFFDispatcher& d) { FWFilePath p; IFFReadFileRef(s, d, p); };
    auto readForm = [](FWStream& s, IFFDispatcher& d) { uint32_t n, t; IFFBeginReadForm(s, d, n, t); };
    // Several rows put extra bytes behind the faulty block, so that the block's own size must stop
    // the reader and not the end of the stream. In the row without a separator, the fref claims 12
    // bytes: 1 for its version and 11 for the 'strg' block of "ab". The backslashes that follow
    // lie outside it and must not be taken as the separator.
    const Case cases[] = {
        {"vers where sgtr stands", Block("sgtr", "ABCD"), readVersion, kIFF},
        {"vers of size 8", Block("vers", std::string(8, '\0')), readVersion, kSize},
        {"vers of size 3", Block("vers", std::string(3, '\0')), readVersion, kSize},
        {"sgtr where vers stands", Block("vers", BE32(1)), readSignature, kIFF},
        {"sgtr of size 0", Block("sgtr", ""), readSignature, kSize},
        {"strg version 2", Block("strg", "\x02" "abc"), readString, kVersion},
        {"strg where fref stands", Block("fref", "\x01"), readString, kIFF},
        {"strg of size 0", Block("strg", "") + Block("next", ""), readString, kSize},
        {"fref version 2", Block("fref", "\x02" + StringBlock("a") + "\\"), readFileRef, kVersion},
        {"fref where strg stands", StringBlock("abc"), readFileRef, kIFF},
        {"fref too small for its parts", Block("fref", std::string("\x01", 1) + "\\") + std::string(20, 'x'),
         readFileRef, kSize},
        {"fref whose strg leaves no separator", Block("fref", "\x01" + StringBlock("ab")) + "\\\\\\",
         readFileRef, kSize},
        {"FORM where vers stands", Block("vers", BE32(1)), readForm, kIFF},
        {"FORM without room for its type", Block("FORM", "") + "TEST", readForm, kSize},
    };
    // A new stream and dispatcher for each row keep whatever state a failed read leaves from
    // reaching the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FWMemoryStream> s = ReaderOn(c.bytes);
        IFFDispatcher d;
        std::string text;
        try {
            c.read(*s, d);
        } catch (const IFFException& e) {
            text = e.GetMessage();
        }
        EXPECT_EQ(text, c.text);
    }
}

// The version passed to IFFReadFileHeader is a minimum: C1 and the newer C2 are accepted, C0 is
// refused. The caller supplies both error texts, and they come back as the exception's message.
TEST(IFFTypedBlocksTest, AFileHeaderNeedsItsKindsSignatureAndAtLeastItsVersion)
{
    struct Case {
        const char* signature;
        uint32_t version;
        const char* text;  // null: read
    } const cases[] = {
        {"PREF", 0x010000C1u, nullptr},
        {"PREF", 0x010000C2u, nullptr},
        {"PREF", 0x010000C0u, "unknown version"},
        {"SWCH", 0x010000C1u, "wrong signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        std::unique_ptr<FWMemoryStream> s = ReaderOn(Block("sgtr", c.signature) + Block("vers", BE32(c.version)));
        IFFDispatcher d;
        std::string text;
        uint32_t version = 0;
        try {
            // The assignment happens only if the call returns, so a refused header leaves the
            // version at 0, as checked below.
            version = IFFReadFileHeader(*s, d, IFFMakeID("PREF"), 0x010000C1u, "wrong signature", "unknown version");
        } catch (const FWException& e) {
            text = e.GetMessage();
        }
        EXPECT_EQ(text, c.text ? c.text : "");
        EXPECT_EQ(version, c.text ? 0u : c.version);
    }
}

TEST(IFFTypedBlocksTest, StringsReadBackUnchanged)
{
    // Around the stack buffer's 256 bytes, and bytes a C string could not carry.
    const std::string texts[] = {"", "a", std::string(255, 'x'), std::string(256, 'y'), std::string(257, 'z'),
                                 std::string(5000, 'w'), std::string("nul\0inside\xff", 11)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        IFFDispatcher d;
        IFFWriteString(s, d, text);
        EXPECT_EQ(Bytes(s), StringBlock(text));

        s.SetPosition(0);
        // Both targets start with old content, so that reading the empty text has to clear them
        // and not merely add nothing.
        std::string asStd = "old";
        IFFReadString(s, d, asStd);
        EXPECT_EQ(asStd, text);

        s.SetPosition(0);
        FWDynamicString asFW("old");
        IFFReadString(s, d, asFW);
        // The length is passed explicitly because one of the texts has a zero byte at index 3;
        // building from the pointer alone would keep 3 of its 11 bytes.
        EXPECT_EQ(std::string(asFW.CStr(), static_cast<size_t>(asFW.Length())), text);
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
    }
}

// Anchors the character pointer overload to hand-made bytes, then compares the other two overloads
// with it.
TEST(IFFTypedBlocksTest, WriteStringOverloadsAgree)
{
    FWMemoryStream a(FWStream::kReadWrite, FWStream::kBigEndian);
    FWMemoryStream b(FWStream::kReadWrite, FWStream::kBigEndian);
    FWMemoryStream c(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    IFFWriteString(a, d, "same text");
    IFFWriteString(b, d, FWStr<31>("same text"));
    IFFWriteString(c, d, std::string("same text"));
    EXPECT_EQ(Bytes(a), StringBlock("same text"));
    EXPECT_EQ(Bytes(b), Bytes(a));
    EXPECT_EQ(Bytes(c), Bytes(a));

    FWMemoryStream e(FWStream::kReadWrite, FWStream::kBigEndian);
    // A null pointer is written as an empty text: a block of size 1 that holds just the version
    // byte.
    IFFWriteString(e, d, static_cast<const char*>(nullptr));
    EXPECT_EQ(Bytes(e), StringBlock(""));
}

// Forty characters meet a string that holds 31. The nine that do not fit must still be consumed,
// or the next read would start in the middle of this block.
TEST(IFFTypedBlocksTest, FixedStringKeepsWhatFits)
{
    std::unique_ptr<FWMemoryStream> s = ReaderOn(StringBlock(std::string(40, 'q')) + StringBlock("next"));
    IFFDispatcher d;
    FWStr<31> text;
    IFFReadString(*s, d, text);
    EXPECT_EQ(text.Length(), 31);
    EXPECT_EQ(std::string(text.CStr()), std::string(31, 'q'));
    // The block was consumed whole.
    std::string next;
    IFFReadString(*s, d, next);
    EXPECT_EQ(next, "next");
}

// The limit counts characters without the terminator, so the buffer needs limit + 1 bytes. With
// limit 9, indices 0 to 8 hold text, index 9 the terminator, and index 10 must stay untouched.
// With limit 0 only the terminator is written.
TEST(IFFTypedBlocksTest, CharacterBufferWithLimit)
{
    struct Case { int32_t limit; const char* expected; };
    const Case cases[] = {{4, "abcd"}, {9, "abcdefghi"}, {10, "abcdefghij"}, {11, "abcdefghij"}, {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::unique_ptr<FWMemoryStream> s = ReaderOn(StringBlock("abcdefghij") + Block("vers", BE32(7)));
        IFFDispatcher d;
        char buffer[16];
        // The fill makes a write past the terminator visible. The largest index checked is 11 + 1
        // = 12, inside the 16 bytes.
        std::memset(buffer, '#', sizeof buffer);
        IFFReadString(*s, d, buffer, c.limit);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.limit + 1], '#');
        uint32_t version = 0;
        // Reading the following block proves that the characters beyond the limit were consumed
        // too; limit 4 leaves six of them.
        IFFReadVersion(*s, d, version);
        EXPECT_EQ(version, 7u);
    }
    // No buffer at all: the text is passed over.
    std::unique_ptr<FWMemoryStream> s = ReaderOn(StringBlock("abc"));
    IFFDispatcher d;
    IFFReadString(*s, d, nullptr, 10);
    EXPECT_EQ(s->GetPosition(), s->GetStreamSize());
}

TEST(IFFTypedBlocksTest, HugeStringSizesAreRefusedBeforeAnyAllocation)
{
    // The claimed sizes would need gigabytes; they must fail on the size, not on memory.
    const std::string cases[] = {
        std::string("strg") + BE32(0xFFFFFFFFu) + "\x01" "abc",
        std::string("strg") + BE32(0x7FFFFFFFu) + "\x01" "abc",
        Block("FORM", "TEST" + std::string("strg") + BE32(0x10000000u) + "\x01" "abc"),
        Block("fref", "\x01" + std::string("strg") + BE32(0x40000000u) + "\x01" "abc\\"),
    };
    // The first two cases claim too much for the stream itself. In the other two the outer block's
    // size is true and the inner 'strg' claims more than its parent holds.
    for (const std::string& bytes : cases) {
        std::unique_ptr<FWMemoryStream> s = ReaderOn(bytes);
        IFFDispatcher d;
        std::string text;
        auto read = [&] {
            uint32_t id = 0, size = 0, formType = 0;
            // Peeking leaves the header in place, so the reader chosen by the id can read it again
            // and make its own checks.
            d.PeekBlockHeader(*s, id, size);
            if (id == IFFMakeID("FORM")) {
                IFFBeginReadForm(*s, d, size, formType);
                IFFReadString(*s, d, text);
            } else if (id == IFFMakeID("fref")) {
                FWFilePath path;
                IFFReadFileRef(*s, d, path);
            } else {
                IFFReadString(*s, d, text);
            }
        };
        // The exact type matters: a failed allocation or a read past the end would throw something
        // else and fail here.
        EXPECT_THROW(read(), IFFUnexpectedSize);
    }
}

// An fref payload is a version byte, a complete 'strg' block and one separator byte, so its size
// is 1 + (8 + 1 + n) + 1 = n + 11. The 17 characters here give 28.
TEST(IFFTypedBlocksTest, FileRefBytesAndRoundTrip)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    IFFDispatcher d;
    const FWFilePath path("C:\\Work\\model.prj");
    IFFWriteFileRef(s, d, path);
    const std::string text = "C:\\Work\\model.prj";
    EXPECT_EQ(Bytes(s), Block("fref", "\x01" + StringBlock(text) + "\\"));
    EXPECT_EQ(Bytes(s).size() - 8, text.size() + 11);

    s.SetPosition(0);
    FWFilePath back;
    IFFReadFileRef(s, d, back);
    EXPECT_EQ(std::string(back.CStr()), text);
    EXPECT_EQ(back.GetSeparator(), '\\');
}

// The stored separator tells the reader which character to replace. Here it is a colon, so the
// colons become backslashes; in a path stored with a backslash, as in the round trip above, the
// colon after the drive letter stays.
TEST(IFFTypedBlocksTest, FileRefFromAnotherPlatformGetsOurSeparators)
{
    std::unique_ptr<FWMemoryStream> s = ReaderOn(Block("fref", "\x01" + StringBlock("Disk:Folder:File") + ":"));
    IFFDispatcher d;
    FWFilePath path;
    IFFReadFileRef(*s, d, path);
    EXPECT_EQ(std::string(path.CStr()), "Disk\\Folder\\File");
}

// A reader must not touch the caller's path until the whole block has proved good. With a byte
// left over, for instance, the text "A:B" and its separator are readable before the surplus shows.
TEST(IFFTypedBlocksTest, FailedFileRefReadLeavesThePathAlone)
{
    const std::string valid = Block("fref", "\x01" + StringBlock("A:B") + ":");
    const std::string damaged[] = {
        valid.substr(0, valid.size() - 1),                     // separator missing
        Block("fref", "\x01" + Block("strg", "\x02" "A:B") + ":"),  // inner version
        Block("fref", "\x01" + StringBlock("A:B") + "::"),     // one byte left over
    };
    for (const std::string& bytes : damaged) {
        std::unique_ptr<FWMemoryStream> s = ReaderOn(bytes);
        IFFDispatcher d;
        FWFilePath path("keep\\me");
        // Any exception will do, since the cut stream and the bad blocks need not fail in the same
        // way.
        EXPECT_ANY_THROW(IFFReadFileRef(*s, d, path));
        EXPECT_EQ(std::string(path.CStr()), "keep\\me");
    }
}

// Skipping takes the id and size that BeginReadBlock returned, passes the payload and closes the
// block. Odd payloads have no padding byte: after a payload of 1 the next block starts at offset
// 9.
TEST(IFFTypedBlocksTest, SkipBlockLeavesTheStreamAtTheNextBlock)
{
    const std::string payloads[] = {"", "x", std::string(300, 'p')};
    for (const std::string& payload : payloads) {
        SCOPED_TRACE(payload.size());
        std::unique_ptr<FWMemoryStream> s = ReaderOn(Block("unkn", payload) + Block("vers", BE32(3)));
        IFFDispatcher d;
        uint32_t id = 0, size = 0;
        d.BeginReadBlock(*s, id, size);
        IFFSkipBlock(*s, d, id, size);
        EXPECT_EQ(s->GetPosition(), static_cast<int32_t>(8 + payload.size()));
        EXPECT_EQ(d.GetMode(), IFFDispatcher::kIdle);
        uint32_t version = 0;
        IFFReadVersion(*s, d, version);
        EXPECT_EQ(version, 3u);
    }
}

TEST(IFFTypedBlocksTest, FormWithUnreadBlocksDoesNotClose)
{
    std::unique_ptr<FWMemoryStream> s = ReaderOn(Block("FORM", "TEST" + Block("vers", BE32(1))));
    IFFDispatcher d;
    uint32_t size = 0, formType = 0;
    IFFBeginReadForm(*s, d, size, formType);
    // Of the form's 16 bytes only the 4 of its type have been read; the 12 of the 'vers' block
    // remain, so closing the form must throw.
    EXPECT_THROW(IFFEndReadForm(*s, d, size), IFFUnexpectedSize);
}

// Takes the same blocks through a real file, where the form's size can be known only after its
// contents are written.
TEST(IFFTypedBlocksTest, SwatchStyleFileOnDisk)
{
    const FWFilePath path("typed-blocks.iff");
    {
        FWFileStream out(FWStream::kWriteOnly, FWStream::kBigEndian, path);
        IFFDispatcher d;
        IFFWriteSignature(out, d, IFFMakeID("SWCH"));
        IFFWriteVersion(out, d, 1);
        IFFBeginWriteForm(out, d, IFFMakeID("LIST"));
        IFFWriteString(out, d, "Red");
        IFFWriteFileRef(out, d, FWFilePath("C:\\a.txt"));
        IFFEndWriteForm(out, d);
        // The file is closed before it is read back, so that the comparison sees the finished
        // bytes.
        out.Close();
    }
    EXPECT_EQ(ReadWholeFile("typed-blocks.iff"),
              Block("sgtr", "SWCH") + Block("vers", BE32(1)) +
                  Block("FORM", "LIST" + StringBlock("Red") + Block("fref", "\x01" + StringBlock("C:\\a.txt") + "\\")));

    FWFileStream in(FWStream::kReadOnly, FWStream::kBigEndian, path);
    IFFDispatcher d;
    uint32_t signature = 0, version = 0, size = 0, formType = 0;
    IFFReadSignature(in, d, signature);
    IFFReadVersion(in, d, version);
    IFFBeginReadForm(in, d, size, formType);
    std::string name;
    IFFReadString(in, d, name);
    FWFilePath ref;
    IFFReadFileRef(in, d, ref);
    // The form closes because its 43 bytes are used up: 4 for the type, 12 for the string "Red"
    // and 27 for the file reference.
    IFFEndReadForm(in, d, size);
    EXPECT_EQ(name, "Red");
    EXPECT_EQ(std::string(ref.CStr()), "C:\\a.txt");
    EXPECT_EQ(in.GetPosition(), in.GetStreamSize());
    // The file must be closed before it is removed, because Windows normally refuses to delete an
    // open one.
    in.Close();
    std::remove("typed-blocks.iff");
}
