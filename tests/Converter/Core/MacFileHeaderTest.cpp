// Files with a Mac header: the type, creator and data fork that MacBinary II and AppleSingle
// files carry, the input buffer reading the data fork only, and detection looking at it.

#include "TranslationSession.h"

#include "MacWrappedFiles.h"
#include "TestFiles.h"

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "MacFileHeader.h"
#include "TypeDetection.h"

#include "FWFilePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace MacWrapped;

using MacFileHeaderTest = TranslationSession;

const uint32_t kQNMD = Code("QNMD");
const uint32_t kVTVS = Code("VTVS");

MacBinaryParts Parts(const std::string& data, uint32_t type, uint32_t creator)
{
    MacBinaryParts p;
    p.data = data;
    p.type = type;
    p.creator = creator;
    return p;
}

TEST_F(MacFileHeaderTest, EachFormGivesItsCodesAndWhereItsDataLies)
{
    MacBinaryParts secondary = Parts("abc", kQNMD, kVTVS);
    secondary.secondaryHeader = std::string(130, 'S');
    MacBinaryParts withResources = Parts("abcdef", kQNMD, 0);
    withResources.resources = std::string(300, 'R');
    MacBinaryParts badCRC = Parts("abc", kQNMD, kVTVS);
    badCRC.rightCRC = false;
    const std::string finder = FinderInfo(kQNMD, kVTVS);
    const std::string cutSingle = AppleSingle({{kFinderInfo, finder}, {kDataFork, "0123456789"}});
    // A header whose descriptors run past the end of the file.
    std::string tooManyEntries = AppleSingle({{kDataFork, "ab"}});
    tooManyEntries[25] = char(200);
    // Zeros where the resource reader's test wants them, the name length byte below 64, but
    // no CRC: a binary model file can look like that.
    std::string zeroed(200, '\0');
    zeroed[1] = 5;
    zeroed[10] = 'x';

    struct Case {
        const char* what;
        std::string bytes;
        MacFileHeader expected;
    };
    const Case cases[] = {
        {"a plain text file", "v 0 0 0\n", {false, 0, 0, 0, 8}},
        {"an empty file", "", {false, 0, 0, 0, 0}},
        {"a file shorter than any header", "0123456789", {false, 0, 0, 0, 10}},
        {"MacBinary II", MacBinary(Parts("abc", kQNMD, kVTVS)), {true, kQNMD, kVTVS, 128, 3}},
        {"MacBinary II with a secondary header", MacBinary(secondary), {true, kQNMD, kVTVS, 384, 3}},
        {"MacBinary II with a resource fork", MacBinary(withResources), {true, kQNMD, 0, 128, 6}},
        {"MacBinary II with an empty data fork", MacBinary(Parts("", Code("rsrc"), Code("????"))),
         {true, Code("rsrc"), Code("????"), 128, 0}},
        {"MacBinary II cut inside its data fork", MacBinary(Parts(std::string(200, 'd'), kQNMD, 0)).substr(0, 228),
         {true, kQNMD, 0, 128, 100}},
        {"a MacBinary header with a wrong CRC is a plain file", MacBinary(badCRC), {false, 0, 0, 0, 256}},
        {"zeros without a CRC are a plain file", zeroed, {false, 0, 0, 0, 200}},
        {"AppleSingle, Finder information first", AppleSingle({{kFinderInfo, finder}, {kDataFork, "abcd"}}),
         {true, kQNMD, kVTVS, 66, 4}},
        {"AppleSingle, the data fork first",
         AppleSingle({{kRealName, "name"}, {kDataFork, "abcd"}, {kFinderInfo, finder}, {kResourceFork, "RR"}}),
         {true, kQNMD, kVTVS, 78, 4}},
        {"AppleSingle without a data fork has no data", AppleSingle({{kRealName, "name"}, {kResourceFork, "RRRR"}}),
         {true, 0, 0, 50, 0}},
        {"AppleSingle with Finder information too short for the codes",
         AppleSingle({{kFinderInfo, "QNMD"}, {kDataFork, "abcd"}}), {true, 0, 0, 54, 4}},
        {"AppleSingle cut inside its data fork", cutSingle.substr(0, cutSingle.size() - 4),
         {true, kQNMD, kVTVS, 66, 6}},
        {"AppleSingle whose descriptors pass the end is a plain file", tooManyEntries,
         {false, 0, 0, 0, int32_t(tooManyEntries.size())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile("header.bin", c.bytes);
        const MacFileHeader h = ReadMacFileHeader(FWFilePath("header.bin"));
        EXPECT_EQ(h.wrapped, c.expected.wrapped);
        EXPECT_EQ(h.fileType, c.expected.fileType);
        EXPECT_EQ(h.creator, c.expected.creator);
        EXPECT_EQ(h.dataOffset, c.expected.dataOffset);
        EXPECT_EQ(h.dataLength, c.expected.dataLength);
    }
    EXPECT_FALSE(IsAborted());
    EXPECT_TRUE(sink.messages.empty());
}

// Every way of moving through the input stays inside the data fork: the resource fork
// behind it (and the header in front) is never read as the model's bytes.
TEST_F(MacFileHeaderTest, TheInputBufferReadsTheDataForkOnly)
{
    MacBinaryParts mac = Parts("0123456789", kQNMD, 0);
    mac.resources = std::string(200, 'R');
    const std::string files[] = {
        MacBinary(mac),
        AppleSingle({{kFinderInfo, FinderInfo(kQNMD, 0)}, {kDataFork, "0123456789"}, {kResourceFork, "RRRR"}}),
    };
    for (const std::string& bytes : files) {
        ClearAborted();
        sink.messages.clear();
        WriteWholeFile("wrapped.bin", bytes);
        ASSERT_TRUE(OpenInputFile(FWFilePath("wrapped.bin")));
        EXPECT_EQ(InputSize(), 10);
        EXPECT_EQ(ReadUInt8(), '0');
        EXPECT_EQ(SeekInput(7), 7);
        EXPECT_EQ(ReadUInt16BE(), ('7' << 8) | '8');
        SyncInputStream();
        EXPECT_EQ(ReadUInt8(), '9');
        EXPECT_TRUE(AtEndOfInput());
        EXPECT_EQ(SeekInput(100), 10);
        EXPECT_EQ(SeekInput(2), 2);
        EXPECT_EQ(ReadUInt8(), '2');
        ResetInput();
        char all[10];
        ASSERT_EQ(ReadBytes(all, 10), 10);
        EXPECT_EQ(std::string(all, 10), "0123456789");
        EXPECT_FALSE(IsAborted());
        // One byte more is a read past the end of the data, at the data's own position.
        EXPECT_EQ(ReadUInt8(), 0);
        EXPECT_TRUE(IsAborted());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_NE(sink.messages[0].find("Attempted to read past the end of the file at position"),
                  std::string::npos);
        EXPECT_NE(sink.messages[0].find("10"), std::string::npos) << sink.messages[0];
        CloseInput();
    }
}

// A data fork larger than the buffer, and lines that end with the data rather than with the
// resource fork's bytes.
TEST_F(MacFileHeaderTest, LongDataForksAndTheirLinesEndWhereTheForkEnds)
{
    std::string data;
    for (int32_t i = 0; int32_t(data.size()) < kInputBufferBytes + 1000; ++i)
        data += "line " + std::to_string(i) + "\n";
    data += "last";
    WriteWholeFile("long.bin", AppleSingle({{kDataFork, data}, {kResourceFork, "tail of the resources\n"}}));
    ASSERT_TRUE(OpenInputFile(FWFilePath("long.bin")));
    EXPECT_EQ(InputSize(), int32_t(data.size()));
    std::string read;
    const char* text = nullptr;
    int32_t length = 0;
    for (int i = 0; i < 100000 && ReadLineInPlace(&text, &length); ++i)
        read += std::string(text, size_t(length)) + "\n";
    EXPECT_EQ(read, data + "\n");
    EXPECT_FALSE(IsAborted());

    std::vector<char> bytes(data.size());
    SeekInput(0);
    ASSERT_EQ(ReadBytes(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), data);
    EXPECT_TRUE(AtEndOfInput());
}

// Detection's content tests see the data fork; a name's extension still decides first.
TEST_F(MacFileHeaderTest, DetectionLooksAtTheDataFork)
{
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        int16_t type;
    };
    const Case cases[] = {
        {"VideoScape in MacBinary", "scene", MacBinary(Parts("3DG1\n8\n", Code("TEXT"), 0)), kImportVideoScape},
        {"DXF in AppleSingle", "drawing", AppleSingle({{kFinderInfo, FinderInfo(Code("TEXT"), kVTVS)},
                                                        {kDataFork, "  0\r\nSECTION\r\n"}}),
         kImportDXF},
        {"LightWave behind a secondary header", "object",
         [] {
             MacBinaryParts p = Parts(std::string("FORM\0\0\0\x10LWOB", 12), 0, 0);
             p.secondaryHeader = "info";
             return MacBinary(p);
         }(),
         kImportLightWave},
        {"an empty data fork", "empty", MacBinary(Parts("", Code("rsrc"), 0)), kImportNone},
        {"the extension before the content", "model.obj", MacBinary(Parts("3DG1\n8\n", 0, 0)), kImportWavefront},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile(c.name, c.bytes);
        EXPECT_EQ(DetectFileType(FWFilePath(c.name), true), c.type);
    }
}

// The application takes the codes from each input in turn: a plain file after a wrapped one
// has none.
TEST_F(MacFileHeaderTest, TheCodesOfEachInputReplaceThoseOfThePreviousOne)
{
    WriteWholeFile("quad.bin", MacBinary(Parts("data", kQNMD, Code("QUAD"))));
    WriteWholeFile("single.bin", AppleSingle({{kFinderInfo, FinderInfo(Code("TEXT"), kVTVS)}, {kDataFork, "x"}}));
    WriteWholeFile("plain.txt", "plain");
    TakeInputFileCodes(FWFilePath("quad.bin"));
    EXPECT_EQ(state->inputFileType, kQNMD);
    EXPECT_EQ(state->inputCreator, Code("QUAD"));
    TakeInputFileCodes(FWFilePath("single.bin"));
    EXPECT_EQ(state->inputFileType, Code("TEXT"));
    EXPECT_EQ(state->inputCreator, kVTVS);
    TakeInputFileCodes(FWFilePath("plain.txt"));
    EXPECT_EQ(state->inputFileType, 0u);
    EXPECT_EQ(state->inputCreator, 0u);
}

}  // namespace
