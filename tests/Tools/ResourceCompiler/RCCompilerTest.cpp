/*
 * Checks the resource compiler at two levels. The include tests call it in this process through
 * the fixture's helpers and compare resource data, dependency lists, or the file and line that an
 * error carries. The command tests start the built program through the shell and judge it by its
 * exit status, its standard error and the files it leaves. Both write their small sources into the
 * test's folder first, so expected paths are built with PathOf.
 */
#include "RCTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

class RCIncludeTest : public RCTestFolder {};

TEST_F(RCIncludeTest, IncludesSpliceResourcesAndFieldsInPlace)
{
    Write("shared/strings.rsrcdef",
          "resource 'STR#' 1 { u16 1 include \"item.rsrcdef\" }\n");
    Write("shared/item.rsrcdef", "pstr \"from an include\"\n");
    Write("header.rsrcdef", "u8 0xAA\n");
    Bytes data = DataOf("resource 'TEST' 1 { include \"header.rsrcdef\" u8 0xBB }\n");
    EXPECT_EQ(data, HexToBytes("aabb"));

    std::vector<std::string> deps;
    Bytes file = Compile("include \"shared/strings.rsrcdef\"\n", RCForm::kMacBinary, {}, &deps);
    Bytes fork = ForkOf(file);
    // The first resource's data starts at 256 in the fork: a big-endian length, then the content
    // at 260. Here that is the u16 1 followed by the included pstr, whose length byte 0f counts
    // the 15 characters of "from an include".
    uint32_t length = Be32(fork, 256);
    EXPECT_EQ(Bytes(fork.begin() + 260, fork.begin() + 260 + long(length)),
              HexToBytes("0001 0f 66726f6d20616e20696e636c756465"));
    // The main source comes first, then each include in the order it is reached, nested ones too.
    // The size must be asserted before the entries are indexed.
    ASSERT_EQ(deps.size(), 3u);
    EXPECT_EQ(deps[0], PathOf("main.rsrcdef"));
    EXPECT_EQ(deps[1], PathOf("shared/strings.rsrcdef"));
    EXPECT_EQ(deps[2], PathOf("shared/item.rsrcdef"));
}

TEST_F(RCIncludeTest, IncludeFoldersAreSearchedAfterTheIncludingFilesFolder)
{
    Write("lib/common.rsrcdef", "resource 'TEST' 2 { u8 2 file \"blob.bin\" }\n");
    Write("lib/blob.bin", "L");
    Write("other/blob.bin", "O");
    // Only the second folder has this file, so finding it proves that the search goes on past the
    // first. The 11 bytes checked are two resources: length 2 with 02 4c ("L"), then length 1 with
    // 48 ("H"). Taking the other blob.bin would give 4f.
    Write("other/only-here.bin", "H");
    Bytes fork = ForkOf(Compile("include \"common.rsrcdef\"\n"
                                "resource 'TEST' 3 { file \"only-here.bin\" }\n",
                                RCForm::kMacBinary, {PathOf("lib"), PathOf("other")}));
    // 'blob.bin' is found beside lib/common.rsrcdef, not in the second folder.
    EXPECT_EQ(Bytes(fork.begin() + 256, fork.begin() + 256 + 11),
              HexToBytes("00000002 024c 00000001 48"));
}

TEST_F(RCIncludeTest, ErrorsInAnIncludedFileNameThatFile)
{
    Write("part.rsrcdef", "\n\nresource 'TEST' 1 { u8 1000 }\n");
    RCError error = ErrorOf("# first\ninclude \"part.rsrcdef\"\n");
    EXPECT_EQ(error.File(), PathOf("part.rsrcdef"));
    EXPECT_EQ(error.Line(), 3);
}

TEST_F(RCIncludeTest, AFileThatIncludesItselfIsStopped)
{
    Write("a.rsrcdef", "include \"b.rsrcdef\"\n");
    Write("b.rsrcdef", "\ninclude \"a.rsrcdef\"\n");
    RCError error = ErrorOf("include \"a.rsrcdef\"\n");
    EXPECT_EQ(error.File(), PathOf("b.rsrcdef"));
    EXPECT_EQ(error.Line(), 2);
    EXPECT_NE(error.Message().find("includes itself"), std::string::npos) << error.what();
}

TEST_F(RCIncludeTest, AMissingSourceIsTold)
{
    try {
        RCCompiler::Compile(PathOf("absent.rsrcdef"), RCForm::kMacBinary, "x", {}, nullptr);
        FAIL() << "compiled a missing file";
    } catch (const RCError& error) {
        EXPECT_EQ(error.Line(), 0);
        EXPECT_EQ(std::string(error.what()).rfind(PathOf("absent.rsrcdef") + ": cannot read", 0),
                  0u)
            << error.what();
    }
}

// The command line, run as the build runs it.
class RCCommandTest : public RCTestFolder {
protected:
    struct Result {
        // The program's exit status, or -1 when it did not exit normally, for example when a
        // signal ended it.
        int status;
        std::string errors;
    };

    // The arguments go to the shell as they are, so callers quote paths that may hold spaces. Each
    // run overwrites stderr.txt, which is read back at once.
    Result Run(const std::string& arguments)
    {
        std::string errFile = PathOf("stderr.txt");
        std::string command = std::string("'") + RSRCC_PATH + "' " + arguments + " 2>'" +
                              errFile + "' >/dev/null";
        int raw = std::system(command.c_str());
        Result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(errFile)};
        return result;
    }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    // Single quotes keep spaces together; a path with an apostrophe in it would end the quote
    // early.
    std::string Quoted(const std::string& path) const { return "'" + path + "'"; }
};

TEST_F(RCCommandTest, WritesTheFileAndItsDependencies)
{
    Write("in dir/app.rsrcdef", "include \"more.rsrcdef\"\nresource 'PICT' 1 { file \"a b.bin\" }\n");
    Write("in dir/more.rsrcdef", "resource 'TEXT' 1 { cstr \"x\" }\n");
    Write("in dir/a b.bin", "zz");
    Result r = Run("--form applesingle --name App -o " + Quoted(PathOf("out dir/app.rsrc")) +
                   " --depfile " + Quoted(PathOf("app.d")) + " " +
                   Quoted(PathOf("in dir/app.rsrcdef")));
    ASSERT_EQ(r.status, 0) << r.errors;
    std::string file = ReadAll(PathOf("out dir/app.rsrc"));
    ASSERT_GE(file.size(), 8u);
    // The AppleSingle magic number. The explicit length is needed because the literal starts with
    // a null byte, which would otherwise give an empty string.
    EXPECT_EQ(file.substr(0, 4), std::string("\x00\x05\x16\x00", 4));
    EXPECT_FALSE(std::filesystem::exists(PathOf("out dir/app.rsrc.tmp")));

    // Spaces separate names in a make rule, so the dependency file must put a backslash before
    // each one inside a path.
    auto escaped = [](std::string path) {
        std::string out;
        for (char c : path) {
            if (c == ' ')
                out += '\\';
            out += c;
        }
        return out;
    };
    std::string deps = ReadAll(PathOf("app.d"));
    EXPECT_EQ(deps, escaped(PathOf("out dir/app.rsrc")) + ": \\\n  " +
                        escaped(PathOf("in dir/app.rsrcdef")) + " \\\n  " +
                        escaped(PathOf("in dir/more.rsrcdef")) + " \\\n  " +
                        escaped(PathOf("in dir/a b.bin")) + "\n");
}

TEST_F(RCCommandTest, ASourceFaultIsToldAndLeavesNoOutput)
{
    std::string source = Write("bad.rsrcdef", "resource 'TEST' 1 {\n  u8 1\n  u16 -4\n}\n");
    // An output from an earlier run must be gone after a failure, or a build could take it for a
    // current one.
    Write("old.rsrc", "stale");
    Result r = Run("-o " + Quoted(PathOf("old.rsrc")) + " " + Quoted(source));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, source + ":3: the value -4 is out of range for a u16 (0 to 65535)\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("old.rsrc")));
}

TEST_F(RCCommandTest, AWrongCommandLineIsAUsageError)
{
    std::string source = Write("ok.rsrcdef", "");
    const char* const lines[] = {
        "",                                    // nothing
        "-o x.rsrc",                           // no source
        "ok.rsrcdef",                          // no output
        "--form binhex -o x.rsrc ok.rsrcdef",  // unknown form
        "--bogus -o x.rsrc ok.rsrcdef",        // unknown option
        "-o x.rsrc a.rsrcdef b.rsrcdef",       // two sources
        "-o",                                  // option without its value
    };
    for (const char* line : lines) {
        Result r = Run(line);
        // Status 2 sets a wrong command line apart from a fault in the source, which gives 1.
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.errors.rfind("rsrcc: ", 0), 0u) << line << ": " << r.errors;
        EXPECT_NE(r.errors.find("usage: rsrcc"), std::string::npos) << line;
    }
    EXPECT_EQ(Run("--help").status, 0);
}

TEST_F(RCCommandTest, TheSameSourceGivesTheSameBytes)
{
    std::string source = Write("s.rsrcdef", "resource 'TEST' 1 \"n\" preload { u32 1 2 3 }\n");
    // The outputs differ in folder but share the name a.rsrc, because the file records its own
    // name and another one would change the bytes.
    ASSERT_EQ(Run("-o " + Quoted(PathOf("1/a.rsrc")) + " " + Quoted(source)).status, 0);
    ASSERT_EQ(Run("-o " + Quoted(PathOf("2/a.rsrc")) + " " + Quoted(source)).status, 0);
    EXPECT_EQ(ReadAll(PathOf("1/a.rsrc")), ReadAll(PathOf("2/a.rsrc")));
    // MacBinary by default, and the recorded name is the output's own.
    std::string file = ReadAll(PathOf("1/a.rsrc"));
    // A null byte, the name's length 6, then the name. The literal is split because the hex escape
    // would otherwise take in the "a" as a further digit.
    EXPECT_EQ(file.substr(0, 8), std::string("\x00\x06" "a.rsrc", 8));
}

}  // namespace
