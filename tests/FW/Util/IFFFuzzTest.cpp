// Damaged block files: every truncation and many byte changes of a valid file with typed
// blocks, objects and references. Each must end normally or in the dispatcher's or the
// stream's exceptions, without a crash, a leak of registered objects, or an allocation
// that the file's own size cannot justify.

#include "FWFilePath.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

// The largest single allocation while a damaged file is parsed. Replacing the global
// allocation functions is the one way to see an allocation that succeeds but should never
// have been tried.
namespace {
bool gTrackAllocations = false;
size_t gLargestAllocation = 0;

void* Allocate(size_t size)
{
    if (gTrackAllocations && size > gLargestAllocation)
        gLargestAllocation = size;
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

const uint32_t kNodeID = IFFMakeID("node");

// A linked node with a text and a file reference, so that a file holds every typed block.
class Node : public LinkedNode {
public:
    std::string fName;
    FWFilePath fFile;
};

class NodeHandler : public IFFInterface {
public:
    void Initialize(void*) override {}
    void Write(FWStream& stream, IFFDispatcher& dispatcher, uint32_t, PersistentObj* object) override
    {
        Node* node = static_cast<Node*>(object);
        node->WriteIDAndLink(stream, dispatcher);
        IFFWriteString(stream, dispatcher, node->fName);
        IFFWriteFileRef(stream, dispatcher, node->fFile);
    }
    PersistentObj* Read(FWStream& stream, IFFDispatcher& dispatcher, uint32_t, uint32_t) override
    {
        std::unique_ptr<Node> node(new Node);
        node->ReadIDAndLink(stream, dispatcher);
        IFFReadString(stream, dispatcher, node->fName);
        IFFReadFileRef(stream, dispatcher, node->fFile);
        return node.release();
    }
};

std::string ValidFile()
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    Node a, b, c;
    a.fName = "first";
    a.fFile.Set("C:\\models\\a.fact");
    a.fLink = &c;
    b.fName = std::string(300, 'b');  // through the heap buffer
    b.fLink = &a;
    c.fFile.Set("D:\\x");
    IFFDispatcher d;
    (new NodeHandler)->Register(d, typeid(Node), kNodeID);
    IFFWriteSignature(s, d, IFFMakeID("TEST"));
    IFFWriteVersion(s, d, 1);
    IFFWriteRegistryHeader(s, d);
    IFFBeginWriteForm(s, d, IFFMakeID("LIST"));
    d.WriteObject(s, &a);
    d.WriteObject(s, &b);
    d.WriteObject(s, &c);
    IFFWriteString(s, d, "end");
    IFFEndWriteForm(s, d);
    IFFPatchRegistryHeader(s);
    return Bytes(s);
}

enum Outcome { kRead, kIFFFailure, kStreamFailure, kOtherFailure };

struct Parse {
    Outcome outcome;
    size_t largestAllocation;
    std::vector<std::unique_ptr<Node>> nodes;
};

// Reads the file as a program of the framework would; what it reads stays in `nodes`.
void ReadFile(FWStream& s, std::vector<std::unique_ptr<Node>>& nodes)
{
    IFFDispatcher d;
    (new NodeHandler)->Register(d, typeid(Node), kNodeID);
    uint32_t signature = 0, version = 0, size = 0, formType = 0;
    IFFReadSignature(s, d, signature);
    IFFReadVersion(s, d, version);
    IFFReadRegistryHeader(s, d);
    IFFBeginReadForm(s, d, size, formType);
    const int64_t formEnd = static_cast<int64_t>(s.GetPosition()) - 4 + size;
    std::string trailer;
    // Each pass consumes a whole block or throws; the cap only guards the test itself.
    for (int pass = 0; pass < 32 && s.GetPosition() < formEnd; ++pass) {
        uint32_t id = 0, blockSize = 0;
        d.PeekBlockHeader(s, id, blockSize);
        if (id == kIFFStringID)
            IFFReadString(s, d, trailer);
        else
            nodes.emplace_back(static_cast<Node*>(d.ReadObject(s)));
    }
    IFFEndReadForm(s, d, size);
    IFFFinishRead();
}

Parse ParseBytes(const std::string& bytes)
{
    Parse result{kRead, 0, {}};
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes.data(), static_cast<int32_t>(bytes.size()));
    PersistentRegistry::ResetNextID();
    gLargestAllocation = 0;
    gTrackAllocations = true;
    try {
        ReadFile(s, result.nodes);
    } catch (const IFFException&) {
        result.outcome = kIFFFailure;
    } catch (const FWStreamException&) {
        result.outcome = kStreamFailure;
    } catch (...) {
        result.outcome = kOtherFailure;
    }
    gTrackAllocations = false;
    result.largestAllocation = gLargestAllocation;
    if (result.outcome != kRead) {
        PersistentRegistry::ClearOffset();
        result.nodes.clear();
    }
    return result;
}

// An allocation the data can justify: at most the file's size, plus room for the
// containers a parse keeps.
bool Justified(const Parse& parse, const std::string& bytes)
{
    return parse.largestAllocation <= bytes.size() + 1024;
}

}  // namespace

TEST(IFFFuzzTest, TheValidFileReadsBack)
{
    const std::string bytes = ValidFile();
    ASSERT_EQ(PersistentRegistry::Count(), 0u);
    Parse parse = ParseBytes(bytes);
    ASSERT_EQ(parse.outcome, kRead);
    ASSERT_EQ(parse.nodes.size(), 3u);
    EXPECT_EQ(parse.nodes[0]->fName, "first");
    EXPECT_EQ(std::string(parse.nodes[0]->fFile.CStr()), "C:\\models\\a.fact");
    EXPECT_EQ(parse.nodes[0]->fLink, parse.nodes[2].get());
    EXPECT_EQ(parse.nodes[1]->fName, std::string(300, 'b'));
    EXPECT_EQ(parse.nodes[1]->fLink, parse.nodes[0].get());
    EXPECT_EQ(parse.nodes[2]->fLink, nullptr);
    EXPECT_TRUE(Justified(parse, bytes));
    parse.nodes.clear();
    EXPECT_EQ(PersistentRegistry::Count(), 0u);
}

TEST(IFFFuzzTest, EveryTruncationFailsCleanly)
{
    const std::string bytes = ValidFile();
    ASSERT_LT(bytes.size(), 2000u);
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::string cut = bytes.substr(0, n);
        Parse parse = ParseBytes(cut);
        ASSERT_TRUE(parse.outcome == kIFFFailure || parse.outcome == kStreamFailure) << "length " << n;
        ASSERT_TRUE(Justified(parse, cut)) << "length " << n << ": " << parse.largestAllocation;
        ASSERT_EQ(PersistentRegistry::Count(), 0u) << "length " << n;
    }
}

TEST(IFFFuzzTest, ByteChangesEndReadOrInTheirOwnExceptions)
{
    const std::string bytes = ValidFile();
    ASSERT_LT(bytes.size(), 2000u);
    int failures = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char original = static_cast<unsigned char>(bytes[i]);
        const unsigned char changes[] = {static_cast<unsigned char>(original ^ 0xFF),
                                         static_cast<unsigned char>(original ^ 0x01),
                                         static_cast<unsigned char>(original ^ 0x80), 0x00, 0x7F};
        for (unsigned char changed : changes) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(changed);
            Parse parse = ParseBytes(damaged);
            ASSERT_NE(parse.outcome, kOtherFailure) << "byte " << i << " = " << int(changed);
            ASSERT_TRUE(Justified(parse, damaged)) << "byte " << i << ": " << parse.largestAllocation;
            if (parse.outcome != kRead)
                ++failures;
            parse.nodes.clear();
            ASSERT_EQ(PersistentRegistry::Count(), 0u) << "byte " << i;
        }
    }
    // Most changes hit a header, an id or a version and must be noticed.
    EXPECT_GT(failures, static_cast<int>(bytes.size()));
}

TEST(IFFFuzzTest, ExtraBytesAndSpliceIntoTheForm)
{
    const std::string bytes = ValidFile();
    // Bytes after the file, or after the form's counted bytes, are not read; a block
    // spliced in among the form's blocks claims more than the form holds.
    Parse longer = ParseBytes(bytes + std::string(16, '\xEE'));
    EXPECT_EQ(longer.outcome, kRead);
    longer.nodes.clear();
    for (size_t at : {size_t(24), size_t(53), size_t(61), bytes.size() / 2}) {
        const std::string spliced = bytes.substr(0, at) + std::string("node\x7F\xFF\xFF\xFF", 8) + bytes.substr(at);
        Parse parse = ParseBytes(spliced);
        EXPECT_TRUE(parse.outcome == kIFFFailure || parse.outcome == kStreamFailure) << at;
        EXPECT_TRUE(Justified(parse, spliced)) << at;
        parse.nodes.clear();
    }
    EXPECT_EQ(PersistentRegistry::Count(), 0u);
}
