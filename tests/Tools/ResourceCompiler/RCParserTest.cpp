/*
 * Compiles small sources and checks either the bytes of their one resource or the error that stops
 * them. Most cases sit in two tables, one pairing field text with hex bytes, the other pairing a
 * whole source with the line and part of the message of its error. Every compile writes
 * main.rsrcdef anew in the running test's own folder, so the rows of a table share no state. Files
 * that a source pulls in must be written there before it is compiled.
 */
#include "RCTestSupport.h"

#include <chrono>
#include <cstring>

namespace {

// Holds only what stands between a resource's braces; the test adds the header and the closing
// brace.
struct FieldCase {
    const char* fields;
    // Blanks only group the bytes for the reader. An empty string means that the fields add no
    // bytes.
    const char* expectedHex;
};

// Adds nothing to RCTestFolder but a suite name, which goes into the folder's name and keeps these
// tests' files apart from those of RCErrorTest.
class RCFieldTest : public RCTestFolder {};

TEST_F(RCFieldTest, EachFieldLaysOutItsBytesBigEndian)
{
    // Short character constants sit at the low end, so u32 'ab' gives 00006162. A sized length
    // leaves out its own width but counts nested lengths: u16 1 plus a sized u16 holding one byte
    // is 2 + 2 + 1 = 5. In the last row the length byte is at offset 1 and the block starts at 2,
    // so align 4 adds two zeros before the value at 4 and the length is 3.
    const FieldCase cases[] = {
        {"u8 0 1 255", "00 01 ff"},
        {"i8 -128 -1 127", "80 ff 7f"},
        {"u16 0x1234 65535", "1234 ffff"},
        {"i16 -2 -32768", "fffe 8000"},
        {"u32 0x12345678 'PICT'", "12345678 50494354"},
        {"i32 -1 -2147483648", "ffffffff 80000000"},
        {"u16 'AB' u8 'z'", "4142 7a"},
        {"u32 'ab'", "00006162"},
        {"u16 +7 0X0a", "0007 000a"},
        {"f32 1.5 -2", "3fc00000 c0000000"},
        {"f64 0.1", "3fb999999999999a"},
        {"pstr \"Hi\" \"\"", "02 4869 00"},
        {"cstr \"ab\"", "6162 00"},
        {"chars \"ab\" \"c\"", "616263"},
        {"chars \"\\x41\\n\\t\\r\\0\\\\\\\"\\'\"", "41 0a 09 0d 00 5c 22 27"},
        {"hex \"DE ad\" \"BEEF\"", "dead beef"},
        {"hex \"\"", ""},
        {"fill 3", "000000"},
        {"fill 2 0x41", "4141"},
        {"fill 2 -1", "ffff"},
        {"fill 0", ""},
        {"u8 1 align 4 u8 2", "01000000 02"},
        {"align 4 u8 3", "03"},
        {"u8 1 2 align 2", "0102"},
        {"repeat 3 { u8 9 }", "090909"},
        {"repeat 0 { u8 9 }", ""},
        {"repeat 2 { u8 1 repeat 2 { u8 2 } }", "010202 010202"},
        {"sized u8 { chars \"abc\" }", "03 616263"},
        {"sized u16 { }", "0000"},
        {"sized u32 { u16 1 sized u16 { u8 7 } }", "00000005 0001 0001 07"},
        {"repeat 2 { sized u8 { u8 1 } }", "0101 0101"},
        // align counts from the start of the resource, also inside blocks.
        {"u8 1 sized u8 { align 4 u8 2 }", "01 03 0000 02"},
    };
    for (const FieldCase& c : cases) {
        // The fields go on a line of their own, so a row may end in any token without touching the
        // brace.
        std::string source = std::string("resource 'TEST' 1 {\n  ") + c.fields + "\n}\n";
        EXPECT_EQ(DataOf(source), HexToBytes(c.expectedHex)) << c.fields;
    }
}

TEST_F(RCFieldTest, FieldsSpreadOverLinesWithComments)
{
    // The 2 on its own line still belongs to the u16 above it, as values run on until the next
    // keyword. A # inside quotes is text, so the string keeps its 14 characters (0e).
    EXPECT_EQ(DataOf("resource 'TEST' 1 {   # a comment\n"
                     "  u16 1   # the count\n"
                     "      2\n"
                     "  pstr \"#not a comment\"\n"
                     "}  # end\n"),
              HexToBytes("0001 0002 0e 236e6f74206120636f6d6d656e74"));
}

TEST_F(RCFieldTest, AFileIsIncludedByteForByte)
{
    // The length 5 must be given, because the first byte is zero and a plain C string would end
    // there.
    std::string binary("\x00\xFF\x10 x", 5);
    Write("art/image.bin", binary);
    Write("empty.bin", "");
    // Both names are found from the folder of main.rsrcdef, which lies below the working folder.
    // The empty file adds nothing between 78 and 02.
    EXPECT_EQ(DataOf("resource 'PICT' 1 { u8 1 file \"art/image.bin\" file \"empty.bin\" u8 2 }"),
              HexToBytes("01 00ff102078 02"));
}

TEST_F(RCFieldTest, LargeFillsAndRepeatsAreQuick)
{
    auto start = std::chrono::steady_clock::now();
    Bytes data = DataOf("resource 'BIGR' 1 { fill 0x7FFFFF 0x5A }");
    ASSERT_EQ(data.size(), 0x7FFFFFu);
    EXPECT_EQ(data.front(), 0x5A);
    EXPECT_EQ(data.back(), 0x5A);
    // A repeat whose body adds nothing must not spin through its count.
    EXPECT_TRUE(DataOf("resource 'NONE' 1 { repeat 16000000 { repeat 16000000 { } } }").empty());
    // The nested counts multiply to 2.56e14 passes, so code that walks them would miss this limit
    // by far, while a slow machine still has ample room.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Unlike a FieldCase, this holds the whole source, since many faults lie in the resource header or
// outside any resource.
struct ErrorCase {
    const char* source;
    // Counted from 1. For a block left open it is the line where the block begins, not the line
    // where the source ends.
    int line;
    const char* message;  // a part of the sentence
};

class RCErrorTest : public RCTestFolder {};

TEST_F(RCErrorTest, FaultsAreToldAtTheirLine)
{
    const ErrorCase cases[] = {
        {"resource 'TEST' 1 {\n  u8 256\n}", 2, "the value 256 is out of range for a u8 (0 to 255)"},
        {"resource 'TEST' 1 {\n  i8 -129\n}", 2, "out of range for a i8 (-128 to 127)"},
        {"resource 'TEST' 1 {\n\n  u16 70000 }", 3, "out of range for a u16 (0 to 65535)"},
        {"resource 'TEST' 1 { i16 32768 }", 1, "out of range for a i16"},
        {"resource 'TEST' 1 { u32 -1 }", 1, "out of range for a u32"},
        {"resource 'TEST' 1 { u32 99999999999999999999 }", 1, "out of range"},
        {"resource 'TEST' 1 { u16 'ABC' }", 1, "the character constant 'ABC' has 3 characters"},
        {"resource 'TEST' 1 { u8 12ab }", 1, "\"12ab\" is not a whole number"},
        {"resource 'TEST' 1 { u8 0x }", 1, "\"0x\" is not a number"},
        {"resource 'TEST' 1 { u8 }", 1, "u8 needs at least one value, found }"},
        {"resource 'TEST' 1 { f32 1.2.3 }", 1, "\"1.2.3\" is not a number"},
        {"resource 'TEST' 1 { f64 1e999 }", 1, "out of the range of a floating-point number"},
        {"resource 'TEST' 1 { pstr }", 1, "pstr needs at least one string"},
        {"resource 'TEST' 1 { cstr \"a\\0b\" }", 1, "a cstr cannot hold a zero byte"},
        {"resource 'TEST' 1 { hex \"abc\" }", 1, "an even number of digits"},
        {"resource 'TEST' 1 { hex \"zz\" }", 1, "only hex digits and blanks; found 'z'"},
        {"resource 'TEST' 1 { chars \"a\\qb\" }", 1, "unknown escape \\q"},
        {"resource 'TEST' 1 { chars \"\\x4\" }", 1, "\\x must be followed by exactly two hex"},
        {"resource 'TEST' 1 {\n chars \"open\n }", 2, "the string is not closed on its line"},
        {"resource 'TEST\n", 1, "the character constant is not closed on its line"},
        {"resource 'TEST' 1 { fill }", 1, "fill needs a byte count"},
        {"resource 'TEST' 1 { fill 2 256 }", 1, "out of range for a fill byte"},
        {"resource 'TEST' 1 { align 0 }", 1, "out of range for an alignment"},
        {"resource 'TEST' 1 { repeat 2 u8 1 }", 1, "repeat's count must be followed by {"},
        {"resource 'TEST' 1 {\n repeat 2 {\n u8 1\n", 2, "the repeat block begun here is not closed"},
        {"resource 'TEST' 1 { sized u24 { } }", 1, "sized needs the width of its length"},
        {"resource 'TEST' 1 {\n sized u8 { fill 256 } }", 2, "the sized block holds 256 bytes"},
        {"resource 'TEST' 1 { file }", 1, "file needs a file name in double quotes"},
        {"resource 'TEST' 1 {\n file \"missing.bin\" }", 2, "cannot find the file \"missing.bin\""},
        {"resource 'TEST' 1 { bogus 1 }", 1, "unknown field \"bogus\""},
        {"resource 'TEST' 1 { \"text\" }", 1, "expected a field"},
        {"resource 'TEST' 1 {\n u8 1\n", 1, "the resource begun here is not closed"},
        {"resource TEST 1 { }", 1, "begins with its type in single quotes"},
        {"resource 'TEXT2' 1 { }", 1, "a resource type has exactly four characters; 'TEXT2' has 5"},
        {"resource 'TEST' { }", 1, "must be followed by its id"},
        {"resource 'TEST' 40000 { }", 1, "out of range for a resource id (-32768 to 32767)"},
        {"resource 'TEST' 1 \"a\" bold { }", 1, "unknown resource attribute \"bold\""},
        {"resource 'TEST' 1 attributes 300 { }", 1, "out of range for attributes"},
        {"resource 'TEST' 1 u8 { }", 1, "unknown resource attribute \"u8\""},
        {"resource 'TEST' 1 \"a\" \"b\" { }", 1, "expected { to begin the resource's data"},
        {"u8 1", 1, "expected \"resource\" or \"include\", found \"u8\""},
        {"}\n", 1, "found }"},
        {"resource 'TEST' 1 { }\n# two\nresource 'TEST' 1 { }", 3,
         "already used at "},
        {"resource 'TEST' 1 { } @", 1, "unexpected character '@'"},
        {"include missing.rsrcdef", 1, "include needs a file name in double quotes"},
        {"resource 'TEST' 1 { }\ninclude", 2, "include needs a file name in double quotes"},
        {"\n\ninclude \"nowhere.rsrcdef\"", 3, "cannot find the included file \"nowhere.rsrcdef\""},
    };
    for (const ErrorCase& c : cases) {
        // If a row compiles after all, ErrorOf records a failure and returns a blank error, so the
        // loop goes on to the remaining rows.
        RCError error = ErrorOf(c.source);
        // A missing file is also told at the place that names it, so the path is main.rsrcdef in
        // every row.
        EXPECT_EQ(error.File(), PathOf("main.rsrcdef")) << c.source;
        EXPECT_EQ(error.Line(), c.line) << c.source << "\n" << error.what();
        EXPECT_NE(error.Message().find(c.message), std::string::npos)
            << c.source << "\n" << error.what();
        // The full text has the form file:line: message, built from the same three parts the
        // accessors give.
        EXPECT_EQ(std::string(error.what()),
                  error.File() + ":" + std::to_string(error.Line()) + ": " + error.Message());
    }
}

TEST_F(RCErrorTest, ADuplicateNamesTheFirstDefinition)
{
    // The second resource has the same type but another id and must pass, which shows that type
    // and id together make the key.
    RCError error = ErrorOf("resource 'TEST' 1 { }\nresource 'TEST' 2 { }\nresource 'TEST' 1 { }");
    EXPECT_EQ(error.Line(), 3);
    // The path depends on the folder the test runs in, so the table row for duplicates stops at
    // "already used at " and the place is checked here.
    EXPECT_NE(error.Message().find(PathOf("main.rsrcdef") + ":1"), std::string::npos)
        << error.what();
}

TEST_F(RCErrorTest, AResourceLargerThanTheForkCanPlaceIsRefused)
{
    RCError error = ErrorOf("resource 'TEST' 1 {\n fill 0x800000\n fill 0x800000\n u8 1\n}");
    EXPECT_EQ(error.Line(), 4);
    EXPECT_NE(error.Message().find("grows past 16 MB"), std::string::npos) << error.what();
}

}  // namespace
