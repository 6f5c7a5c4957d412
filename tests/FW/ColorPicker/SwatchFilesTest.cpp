// Swatch files: the list and single-swatch layouts byte for byte, versions and signatures,
// names cut to 31 characters, counts that the file cannot hold, damaged files that change
// nothing, and colour tables.

#include "FWException.h"
#include "FWFilePath.h"
#include "FWStreamExceptions.h"
#include "IFFExceptions.h"
#include "Swatch.h"
#include "SwatchFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

// Turns pairs of hex digits into bytes and skips other characters, so the literals can be spaced
// by field. "0A 1" gives the single byte 10: the last digit has no partner and is dropped.
Bytes Hex(const char* hex)
{
    Bytes bytes;
    int high = -1;
    for (const char* c = hex; *c; ++c) {
        const int digit = *c >= '0' && *c <= '9' ? *c - '0' : *c >= 'A' && *c <= 'F' ? *c - 'A' + 10
                          : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10 : -1;
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// A file that cannot be opened loads as an empty string, so a comparison with the expected bytes
// then fails.
Bytes Load(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Store(const char* name, const Bytes& bytes)
{
    // Binary mode keeps byte 10 from being translated on some platforms, and truncation keeps the
    // tail of a longer earlier file from surviving under the same name.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns a new swatch which the tests hand straight to a list. The swatch is made with its final
// count first, since ColorAt only fills places that exist.
Swatch* Make(const char* name, std::initializer_list<RGBTriple> colours)
{
    Swatch* swatch = new Swatch(static_cast<int16_t>(colours.size()), name);
    int32_t i = 0;
    for (const RGBTriple& c : colours)
        swatch->ColorAt(i++) = c;
    return swatch;
}

// The text of whatever a read throws, or "" when it reads.
template <class Read>
std::string Failure(Read read)
{
    // Only FWException is turned into text; another exception type leaves this function and fails
    // the test.
    try {
        read();
    } catch (const FWException& failure) {
        return failure.GetMessage();
    }
    return "";
}

// The size 0x16 is 22: 1 for the version, 11 for the name block (8 of header, its version and two
// letters), 4 for the colour count and 6 for two colours of three bytes.
const char kOneSwatchBlock[] = "73776368 00000016 01  7374726700000003 01 4162  00000002 0A0B0C 0D0E0F";

}  // namespace

TEST(SwatchFiles, TheListFileByteForByte)
{
    CSwatchList list;
    list.Append(Make("Ab", {{10, 11, 12}, {13, 14, 15}}));
    WriteSwatchList(FWFilePath("list.swc"), list);
    // The list block's size 0x23 is 35: its version byte, 4 bytes of count, and the 30 bytes of
    // the swatch block with its 8-byte header.
    const Bytes expected = Hex("73677472 00000004 53574343  76657273 00000004 010000C1"
                               "73776363 00000023 01 00000001") + Hex(kOneSwatchBlock);
    const Bytes written = Load("list.swc");
    EXPECT_EQ(written, expected);
    // The signature and version blocks take 12 bytes each, and the list block's type, size and
    // version another 9, which puts the count at 33 and the first swatch at 37.
    EXPECT_EQ(written.substr(33, 4), Hex("00000001")) << "the count";
    EXPECT_EQ(written.substr(37, 4), "swch");

    // A single swatch uses the same block without the list around it, under a signature of its
    // own.
    WriteSwatchFile(FWFilePath("one.swa"), *list.At(0));
    EXPECT_EQ(Load("one.swa"), Hex("73677472 00000004 53574348  76657273 00000004 010000C1") + Hex(kOneSwatchBlock));
    Swatch read;
    ReadSwatchFile(FWFilePath("one.swa"), read);
    EXPECT_STREQ(read.Name().CStr(), "Ab");
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.ColorAt(1).green, 14);
}

TEST(SwatchFiles, ListsAppendAndEmptySwatchesKeepNoColours)
{
    CSwatchList three;
    three.Append(Make("One", {{1, 2, 3}}));
    three.Append(Make("Empty", {}));
    three.Append(Make("Three", {{7, 8, 9}, {4, 5, 6}}));
    WriteSwatchList(FWFilePath("three.swc"), three);
    CSwatchList list;
    list.Append(Make("Before", {}));
    list.Append(Make("Also before", {}));
    ReadSwatchList(FWFilePath("three.swc"), list);
    // Reading adds to the two swatches already there, so the file's three land at indexes 2 to 4,
    // in file order.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_STREQ(list.At(3)->Name().CStr(), "Empty");
    EXPECT_EQ(list.At(3)->Count(), 0);
    EXPECT_EQ(list.At(4)->ColorAt(1).blue, 6);
    EXPECT_EQ(list.FindByName(FWStr<31>("three")), nullptr) << "case counts";
    EXPECT_EQ(list.IndexOf(list.FindByName(FWStr<31>("Three"))), 4);
}

TEST(SwatchFiles, VersionsSignaturesAndBlockVersions)
{
    CSwatchList list;
    list.Append(Make("Ab", {{10, 11, 12}, {13, 14, 15}}));
    WriteSwatchList(FWFilePath("v.swc"), list);
    WriteSwatchFile(FWFilePath("v.swa"), *list.At(0));
    const Bytes good = Load("v.swc");
    // Offsets into the list file: 20 is the file version's value, 24 the list block's type, 32 its
    // version, 45 the swatch block's version (37 + 8), and 54 the name block's version (46 + 8).
    struct Case {
        const char* what;
        size_t offset;
        const char* bytes;
        const char* failure;
    } const cases[] = {
        {"a newer version reads", 20, "010000C2", ""},
        {"an older one does not", 20, "010000C0", "the version of the swatches file was unknown"},
        {"a list block of version 2 reads", 32, "02", ""},
        {"a swatch block of version 2 reads", 45, "02", ""},
        {"a swatch block of version 0", 45, "00", "an unknown IFF block version was encountered"},
        {"a name block of version 2", 54, "02", "an unknown IFF block version was encountered"},
        {"not a list block", 24, "73776364", "an unexpected IFF type was encountered"},
    };
    for (const Case& c : cases) {
        Bytes changed = good;
        // Each patch replaces as many bytes as it brings, so the block sizes stay right and only
        // the patched value can cause the failure.
        changed.replace(c.offset, Hex(c.bytes).size(), Hex(c.bytes));
        Store("changed.swc", changed);
        CSwatchList read;
        EXPECT_EQ(Failure([&] { ReadSwatchList(FWFilePath("changed.swc"), read); }), c.failure) << c.what;
        EXPECT_EQ(read.Count(), c.failure[0] ? 0 : 1) << c.what;
    }
    Swatch swatch;
    CSwatchList none;
    // The two formats are not interchangeable: each reader refuses the other's signature.
    EXPECT_EQ(Failure([&] { ReadSwatchList(FWFilePath("v.swa"), none); }), "the signature of the swatches file was wrong");
    EXPECT_EQ(Failure([&] { ReadSwatchFile(FWFilePath("v.swc"), swatch); }), "the signature of the swatch file was wrong");
}

TEST(SwatchFiles, ALongNameReadsAsItsFirst31Characters)
{
    const std::string name(40, 'n');
    // The sizes are those of the full 40-letter name: 0x29 is 41 with the version byte, and 0x36
    // is 54 for the whole swatch block. The reader must skip the letters it cuts to find the
    // colour count behind them.
    const Bytes file = Hex("73677472 00000004 53574348  76657273 00000004 010000C1 73776368 00000036 01"
                           "7374726700000029 01") + name + Hex("00000000");
    Store("long.swa", file);
    Swatch swatch;
    ReadSwatchFile(FWFilePath("long.swa"), swatch);
    EXPECT_EQ(std::string(swatch.Name().CStr()), std::string(31, 'n'));
    WriteSwatchFile(FWFilePath("short.swa"), swatch);
    EXPECT_EQ(Load("short.swa").substr(37, 4), Hex("00000020")) << "31 characters and the version";
}

TEST(SwatchFiles, CountsTheFileCannotHoldFailBeforeAnythingIsMade)
{
    // In these cases the block sizes match the bytes present, and only the counts lie. The colour
    // limit is passed at 0x8000, which is 32768; 0x7FFF is within it, but would need 98301 bytes
    // that are not there.
    const Bytes header = Hex("73677472 00000004 53574343  76657273 00000004 010000C1");
    struct Case {
        const char* what;
        Bytes file;
        std::string failure;
    } const cases[] = {
        {"2^31 swatches", header + Hex("73776363 00000005 01 80000000"), "a IFF block size mismatch occurred"},
        {"more swatches than bytes", header + Hex("73776363 00000005 01 00000002"), "a IFF block size mismatch occurred"},
        {"more colours than a swatch holds",
         header + Hex("73776363 0000001B 01 00000001  73776368 0000000E 01 7374726700000001 01 00008000"),
         SwatchTooManyColorsException().GetMessage()},
        {"a negative colour count",
         header + Hex("73776363 0000001B 01 00000001  73776368 0000000E 01 7374726700000001 01 80000000"),
         SwatchTooManyColorsException().GetMessage()},
        {"more colours than bytes",
         header + Hex("73776363 0000001B 01 00000001  73776368 0000000E 01 7374726700000001 01 00007FFF"),
         "a IFF block size mismatch occurred"},
    };
    for (const Case& c : cases) {
        Store("count.swc", c.file);
        CSwatchList list;
        // This earlier entry shows that a failed read leaves the list as it was.
        list.Append(Make("Kept", {}));
        EXPECT_EQ(Failure([&] { ReadSwatchList(FWFilePath("count.swc"), list); }), c.failure) << c.what;
        EXPECT_EQ(list.Count(), 1) << c.what;
    }
}

TEST(SwatchFiles, DamagedFilesFailWithTheirTextAndChangeNothing)
{
    CSwatchList three;
    three.Append(Make("One", {{1, 2, 3}}));
    three.Append(Make("Two", {{4, 5, 6}, {7, 8, 9}}));
    three.Append(Make("Three", {}));
    WriteSwatchList(FWFilePath("good.swc"), three);
    const Bytes good = Load("good.swc");
    // Tries each shorter length, from an empty file to one byte missing. Even when the first
    // swatches are complete, none of them may reach the list.
    for (size_t size = 0; size < good.size(); ++size) {
        Store("damaged.swc", good.substr(0, size));
        CSwatchList list;
        list.Append(Make("Kept", {}));
        EXPECT_NE(Failure([&] { ReadSwatchList(FWFilePath("damaged.swc"), list); }), "") << size;
        EXPECT_EQ(list.Count(), 1) << "a list that did not read whole adds nothing (" << size << ")";
    }
    for (size_t i = 0; i < good.size(); ++i) {
        Bytes flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
        Store("damaged.swc", flipped);
        CSwatchList list;
        const std::string failure = Failure([&] { ReadSwatchList(FWFilePath("damaged.swc"), list); });
        // A flipped byte inside a name or a colour still reads, so success is allowed, but only
        // with all three swatches. A failure must leave the list empty; nothing in between passes.
        EXPECT_TRUE(failure.empty() ? list.Count() == 3 : list.Count() == 0) << i;
        EXPECT_EQ(Load("damaged.swc"), flipped) << "reading never writes";
    }
    Swatch swatch(1, "Mine");
    Store("damaged.swa", good.substr(0, 30));
    // The swatch passed in must keep its old name and count, so the reader may change it only
    // after the whole file has been read.
    EXPECT_NE(Failure([&] { ReadSwatchFile(FWFilePath("damaged.swa"), swatch); }), "");
    EXPECT_STREQ(swatch.Name().CStr(), "Mine");
    EXPECT_EQ(swatch.Count(), 1);
}

TEST(SwatchFiles, AColourTableIs768BytesOfRedGreenBlue)
{
    // The three channels follow different rules, so swapped channels or a shifted entry would
    // show: entry 200 is 200, 55 and 100.
    Bytes table;
    for (int i = 0; i < 256; ++i) {
        table.push_back(static_cast<char>(i));
        table.push_back(static_cast<char>(255 - i));
        table.push_back(static_cast<char>(i / 2));
    }
    Store("table.clu", table + "extra bytes are ignored");
    Swatch swatch(0, "Imported");
    ReadColorTable(FWFilePath("table.clu"), swatch);
    // The count grows from 0 to 256, while the name stays, as the table carries none.
    ASSERT_EQ(swatch.Count(), 256);
    EXPECT_EQ(swatch.ColorAt(200).red, 200);
    EXPECT_EQ(swatch.ColorAt(200).green, 55);
    EXPECT_EQ(swatch.ColorAt(200).blue, 100);
    EXPECT_STREQ(swatch.Name().CStr(), "Imported");

    // One byte short of 256 * 3 = 768: the last colour lacks its blue, and the whole table is
    // refused.
    Store("short.clu", table.substr(0, 767));
    Swatch kept(3, "Kept");
    EXPECT_EQ(Failure([&] { ReadColorTable(FWFilePath("short.clu"), kept); }), ColorTableTooShortException().GetMessage());
    EXPECT_EQ(kept.Count(), 3);
}
