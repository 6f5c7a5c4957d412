/*
 * Checks reading and rewriting of the section of file entries inside a control file. ControlFile
 * builds such files byte by byte from EntryLayout values, without the writer under test, and the
 * tests compare the entries read from them and the bytes written back. A 24-byte header holds the
 * section's size at 16 and its start at 20, and both reader and writer find the section through
 * it. A section that ends the file is overwritten in place; otherwise a new one is appended and
 * the header pointed at it.
 */
#include "RCP_ControlFile.h"
#include "RCP_ExceptionX.h"

#include "RCPTestSupport.h"

#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FWStr.h"
#include "Strm_FileStream.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarrix;

namespace {

std::string Big32(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return std::string(bytes, 4);
}

std::string Big16(uint16_t value)
{
    const char bytes[2] = {char(value >> 8), char(value)};
    return std::string(bytes, 2);
}

// A component count in four bytes, then a two-byte length and the characters for each component.
// There is no file type in it, because an entry holds one type for both of its paths.
std::string Path(const std::vector<std::string>& components)
{
    std::string bytes = Big32(uint32_t(components.size()));
    for (const std::string& component : components)
        bytes += Big16(uint16_t(component.size())) + component;
    return bytes;
}

struct EntryLayout {
    int32_t flags;
    int32_t value;
    uint32_t type;
    std::vector<std::string> original;
    std::vector<std::string> local;
};

const std::string kDate = std::string("\x07\xd4\x02\x04\x0e\x07\x09", 7);

// A control file laid out as the renderer writes it: header, the renderer's own data, the
// section at position start, then whatever trails it.
std::string ControlFile(const std::vector<EntryLayout>& entries, const std::string& trailer = "",
                        const std::string& rendererData = "renderer's own bytes")
{
    const uint32_t start = 24 + uint32_t(rendererData.size());
    std::vector<std::string> bodies;
    for (const EntryLayout& e : entries) {
        bodies.push_back(Big32(uint32_t(e.flags)) + Big32(uint32_t(e.value)) + Big32(e.type) +
                         kDate + Path(e.original) + Path(e.local));
    }
    std::string section = Big32(1002) + Big32(uint32_t(entries.size()));
    // Table offsets count from the section's start: tag and count take 8 bytes and the table 4 per
    // entry. For kTwoEntries the first entry is at 16, and after its four-byte link and 60-byte
    // body the second is at 80.
    uint32_t offset = 8 + 4 * uint32_t(entries.size());
    std::vector<uint32_t> offsets;
    for (const std::string& body : bodies) {
        offsets.push_back(offset);
        offset += 4 + uint32_t(body.size());
    }
    for (uint32_t o : offsets)
        section += Big32(o);
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Unlike the table, a link counts from the start of the file: with 20 bytes of renderer
        // data the section starts at 44, so the first link of kTwoEntries is 44 + 80 = 124. The
        // last link is 0. Links therefore have to be recomputed whenever the section moves.
        const uint32_t link = i + 1 < bodies.size() ? start + offsets[i + 1] : 0;
        section += Big32(link) + bodies[i];
    }
    return std::string("HVDC header 0123") + Big32(uint32_t(section.size())) + Big32(start) +
           rendererData + section + trailer;
}

const std::vector<EntryLayout> kTwoEntries = {
    {0, 7, 0x48564449, {"C:", "Scenes", "wood.img"}, {"mat_12345"}},
    {RCP_ControlFileEntry::kOutputFile, -1, 0x48564449, {"C:", "out.img"},
     {"Drovemark_Output.img"}},
};

// A growable memory stream holding the bytes.
std::unique_ptr<Strm_MemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<Strm_MemoryStream>();
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

std::string Contents(Strm_MemoryStream& stream)
{
    return Bytes(stream.GetBuffer(), stream.GetSize());
}

std::vector<std::string> Components(const FS_Locator& locator)
{
    std::vector<std::string> components;
    for (uint32_t i = 0; i < locator.GetComponentCount(); ++i)
        components.push_back(locator.GetComponent(i).CStr());
    return components;
}

} // namespace

TEST(RCPControlFile, ReadsEveryEntryInFileOrder)
{
    auto stream = StreamOf(ControlFile(kTwoEntries));
    // The vector starts with three entries while the file holds two, so the size check shows that
    // reading replaces the contents rather than adding to them.
    RCP_ControlFileEntries entries(3);
    RCP_ReadControlFileEntries(*stream, entries);
    ASSERT_EQ(2u, entries.size());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kTwoEntries[i].flags, entries[i].GetFlags());
        EXPECT_EQ(kTwoEntries[i].value, entries[i].GetValue());
        EXPECT_EQ(kTwoEntries[i].type, entries[i].GetFileType());
        EXPECT_EQ(FS_DateTime(2004, 2, 4, 14, 7, 9), entries[i].GetDate());
        FS_Locator path;
        entries[i].GetOriginalPath(path);
        EXPECT_EQ(kTwoEntries[i].original, Components(path));
        // The type comes from the entry, since the encoded paths carry none. The same locator is
        // used again for the local path, so the getter also has to replace the components already
        // in it.
        EXPECT_EQ(kTwoEntries[i].type, path.GetFileType());
        entries[i].GetLocalPath(path);
        EXPECT_EQ(kTwoEntries[i].local, Components(path));
    }
}

TEST(RCPControlFile, UnchangedSectionIsRewrittenInPlaceWithTheSameBytes)
{
    const std::string original = ControlFile(kTwoEntries);
    auto stream = StreamOf(original);
    RCP_ControlFileEntries entries;
    RCP_ReadControlFileEntries(*stream, entries);
    // The section runs to the end of the file, so it is overwritten where it stands. Equal bytes
    // also show that the writer lays out table and links as ControlFile does.
    RCP_WriteControlFileEntries(*stream, entries);
    EXPECT_EQ(original, Contents(*stream));
}

TEST(RCPControlFile, SectionFollowedByOtherDataIsAppended)
{
    const std::string original = ControlFile(kTwoEntries, "trailing renderer data");
    auto stream = StreamOf(original);
    RCP_ControlFileEntries entries;
    RCP_ReadControlFileEntries(*stream, entries);
    FS_Locator local;
    local.AppendComponent("elsewhere.img");
    entries[0].SetLocalPath(local);
    RCP_WriteControlFileEntries(*stream, entries);

    const std::string written = Contents(*stream);
    ASSERT_GT(written.size(), original.size());
    // Everything but the two header fields is as it was, the old section included.
    EXPECT_EQ(original.substr(0, 16), written.substr(0, 16));
    EXPECT_EQ(original.substr(24), written.substr(24, original.size() - 24));
    // The new section starts where the old file ended, at 212. It is 150 bytes long, the old 146
    // plus 4, because "elsewhere.img" is four characters longer than "mat_12345".
    EXPECT_EQ(Big32(uint32_t(original.size())), written.substr(20, 4));
    EXPECT_EQ(Big32(uint32_t(written.size() - original.size())), written.substr(16, 4));

    RCP_ControlFileEntries again;
    RCP_ReadControlFileEntries(*stream, again);
    ASSERT_EQ(2u, again.size());
    again[0].GetLocalPath(local);
    EXPECT_EQ(std::vector<std::string>{"elsewhere.img"}, Components(local));
    again[1].GetLocalPath(local);
    EXPECT_EQ(kTwoEntries[1].local, Components(local));
}

TEST(RCPControlFile, NoEntriesAreEightBytes)
{
    const std::string original = ControlFile({});
    auto stream = StreamOf(original);
    RCP_ControlFileEntries entries;
    RCP_ReadControlFileEntries(*stream, entries);
    EXPECT_TRUE(entries.empty());
    RCP_WriteControlFileEntries(*stream, entries);
    EXPECT_EQ(original, Contents(*stream));
    EXPECT_EQ(Big32(8), original.substr(16, 4));
}

TEST(RCPControlFile, ShorterSectionInPlaceLeavesTheOldTail)
{
    const std::string original = ControlFile(kTwoEntries);
    auto stream = StreamOf(original);
    // No read comes first: the writer finds the section through the stream's header. Its 8 bytes
    // cover the first 8 of the old 146, and the file is not shortened, so the other 138 stay
    // behind the end that the header now gives.
    RCP_WriteControlFileEntries(*stream, {});
    const std::string written = Contents(*stream);
    ASSERT_EQ(original.size(), written.size());
    EXPECT_EQ(Big32(8), written.substr(16, 4));
    const size_t start = 24 + 20;
    EXPECT_EQ(Big32(1002) + Big32(0), written.substr(start, 8));
    EXPECT_EQ(original.substr(start + 8), written.substr(start + 8));
}

TEST(RCPControlFile, ComponentsAreCutTo255AndEmptyOnesDropped)
{
    const std::string longName(300, 'c');
    // The reader must step over all 300 characters while keeping 255, and over the empty
    // component's length, or the local path that follows would be read from the wrong place.
    auto stream = StreamOf(ControlFile({{0, 0, 0, {"C:", "", longName}, {}}}));
    RCP_ControlFileEntries entries;
    RCP_ReadControlFileEntries(*stream, entries);
    ASSERT_EQ(1u, entries.size());
    FS_Locator path;
    entries[0].GetOriginalPath(path);
    EXPECT_EQ((std::vector<std::string>{"C:", std::string(255, 'c')}), Components(path));
    entries[0].GetLocalPath(path);
    EXPECT_EQ(0u, path.GetComponentCount());
}

TEST(RCPControlFile, PathEncoding)
{
    FS_Locator path;
    path.AppendComponent("C:");
    path.AppendComponent("a b");
    path.SetFileType(0x48564449);
    Strm_MemoryStream stream;
    RCP_WritePath(stream, path);
    EXPECT_EQ(Big32(2) + Big16(2) + "C:" + Big16(3) + "a b", Contents(stream));

    stream.SetPosition(0);
    FS_Locator read;
    read.AppendComponent("stale");
    RCP_ReadPath(stream, read);
    EXPECT_EQ((std::vector<std::string>{"C:", "a b"}), Components(read));
}

TEST(RCPControlFile, DamagedSectionsAreRefused)
{
    const std::string good = ControlFile(kTwoEntries);
    const uint32_t start = 24 + 20;
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    struct Case {
        const char* what;
        std::string file;
        const char* thrown;
    };
    // The first entry is at start + 16. Adding 4 for the link, 12 for flags, value and type, and 7
    // for the date leads to the original path's component count, and 4 more to the first
    // component's length, where 0x8000 is negative as a signed 16-bit number. Numbers that cannot
    // be right give RCP_ExceptionX; a file that ends too early gives FS_EndOfDataX.
    const Case cases[] = {
        {"wrong tag", patched(start, Big32(1003)), "RCP_ExceptionX"},
        {"negative count", patched(start + 4, Big32(0xFFFFFFFF)), "RCP_ExceptionX"},
        {"count beyond the file", patched(start + 4, Big32(1000000)), "RCP_ExceptionX"},
        {"offset beyond the file", patched(start + 12, Big32(0x10000)), "RCP_ExceptionX"},
        {"section beyond the file", patched(20, Big32(0x10000)), "RCP_ExceptionX"},
        {"section inside the header", patched(20, Big32(4)), "RCP_ExceptionX"},
        {"component count beyond the file", patched(start + 16 + 4 + 12 + 7, Big32(0x7FFFFFFF)),
         "RCP_ExceptionX"},
        {"negative component length", patched(start + 16 + 4 + 12 + 7 + 4, Big16(0x8000)),
         "RCP_ExceptionX"},
        {"file cut inside an entry", good.substr(0, good.size() - 5), "FS_EndOfDataX"},
        {"file cut inside the header", good.substr(0, 22), "FS_EndOfDataX"},
    };
    for (const Case& c : cases) {
        auto stream = StreamOf(c.file);
        RCP_ControlFileEntries entries;
        std::string thrown;
        try {
            RCP_ReadControlFileEntries(*stream, entries);
        } catch (const Env_ExceptionX& e) {
            thrown = e.GetName();
        }
        EXPECT_EQ(c.thrown, thrown) << c.what;
    }
}

TEST(RCPControlFile, RealFileRoundTripsThroughAnUpdateStream)
{
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    const std::string path = std::string(folder) + "\\section.ccn";
    const std::string original = ControlFile(kTwoEntries, "tail");
    WriteWholeFile(path, original);
    FS_Locator file;
    FS_PathToLocator(file, path.c_str());
    {
        // The trailer forces an append, this time on disk. The stream is opened with mode 2
        // because it is both read and written, and the block destroys it before the file is read
        // back.
        Strm_FileStream stream(file, 2, false);
        RCP_ControlFileEntries entries;
        RCP_ReadControlFileEntries(stream, entries);
        RCP_WriteControlFileEntries(stream, entries);
    }
    const std::string written = ReadWholeFile(path);
    // Appended: the new section is the old one moved to the end, its links moved with it.
    EXPECT_EQ(original.substr(24), written.substr(24, original.size() - 24));
    {
        Strm_FileStream stream(file, 0, false);
        RCP_ControlFileEntries entries;
        RCP_ReadControlFileEntries(stream, entries);
        ASSERT_EQ(2u, entries.size());
        FS_Locator local;
        entries[1].GetLocalPath(local);
        EXPECT_EQ(kTwoEntries[1].local, Components(local));
    }
    DeleteFileA(path.c_str());
}

TEST(RCPControlFileEntry, PathsShareTheEntrysTypeAndCopyDeeply)
{
    RCP_ControlFileEntry entry;
    EXPECT_EQ(0, entry.GetFlags());
    EXPECT_EQ(0u, entry.GetFileType());
    EXPECT_EQ(FS_DateTime(), entry.GetDate());
    FS_Locator path;
    path.AppendComponent("a");
    path.SetFileType(0x11111111);
    // The path carries a type of its own, 0x11111111, but the getter must report the entry's,
    // which is set on the next line.
    entry.SetLocalPath(path);
    entry.SetFileType(0x48564449);

    // The entry's path is changed after the copy is made, so the copy still shows "a" alone if it
    // owns its path; a shared one would show "b" as well. The assignment further down must then
    // replace the old path.
    RCP_ControlFileEntry copy(entry);
    path.AppendComponent("b");
    entry.SetLocalPath(path);
    FS_Locator read;
    copy.GetLocalPath(read);
    EXPECT_EQ(std::vector<std::string>{"a"}, Components(read));
    EXPECT_EQ(0x48564449u, read.GetFileType());
    copy = entry;
    copy.GetLocalPath(read);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Components(read));
}
