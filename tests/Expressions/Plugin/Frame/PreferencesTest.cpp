// The preferences text file through the host's streams, and the manual's pages.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DebugMessages.h"
#include "FrameFixture.h"
#include "HostFunctions.h"
#include "Manual.h"
#include "ManualTables.h"
#include "PString.h"
#include "PluginUtils.h"
#include "Preferences.h"

namespace {

class Preferences : public FrameTest {
 protected:
  std::string File() { return preferences + "/Ravlex.preferences"; }
  // Reads the file directly from disk in binary, so the tests compare its exact bytes. A missing
  // file gives an empty string.
  std::string Read() {
    std::ifstream in(File(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stream is a temporary: it replaces the old content and is closed at the end of the
  // statement, so the plugin's next read sees the whole text.
  void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  unsigned char* P(const char* s) { return PS(s); }
};

TEST_F(Preferences, AMissingSettingIsWrittenWithItsDefault) {
  MakeHost("plugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  EXPECT_EQ(30, Prefs_GetLong(d, P("CompilerTimeOut"), 30));
  // Asking for a value also stores it: the file did not hold the pair, so the default was returned
  // and written.
  EXPECT_EQ("CompilerTimeOut 30\n", Read());
  Write("CompilerTimeOut 45\n");
  // The new value is seen without a restart, so the file is read for this call and the default of
  // 30 is ignored.
  EXPECT_EQ(45, Prefs_GetLong(d, P("CompilerTimeOut"), 30));
  Write("CompilerTimeOut 0x10\n");
  EXPECT_EQ(16, Prefs_GetLong(d, P("CompilerTimeOut"), 30));
  Write("TexteditorPath /opt/My Editor/edit\n");
  // The label ends at the first space and the value runs to the end of the line, so a path may
  // contain spaces.
  EXPECT_EQ("/opt/My Editor/edit", Text(Prefs_GetString(d, P("TexteditorPath"), P(""))));
}

TEST_F(Preferences, ARewriteKeepsTheOtherPairsInOrderAndNoOldBytes) {
  MakeHost("plugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  Write("EditorFontSize 100000000\nEditorFontNameID 3\nLaunchTexteditor 1\n");
  Prefs_SetLong(d, P("EditorFontSize"), 12);
  // The changed pair moves to the end. Its line shrinks from 25 to 18 bytes, so the file must be
  // cut, or the last 7 old bytes would remain behind the new text.
  EXPECT_EQ("EditorFontNameID 3\nLaunchTexteditor 1\nEditorFontSize 12\n", Read());
  // A pair behind an empty line is never found: it is written again at the end.
  Write("EditorFontNameID 3\n\nEditorFontSize 9\n");
  // The empty line ends the search, so 10 is returned and not 9. The rewrite keeps only the pairs
  // before that line.
  EXPECT_EQ(10, Prefs_GetLong(d, P("EditorFontSize"), 10));
  EXPECT_EQ("EditorFontNameID 3\nEditorFontSize 10\n", Read());
  // Labels are compared exactly.
  EXPECT_EQ(7, Prefs_GetLong(d, P("editorfontsize"), 7));
}

TEST_F(Preferences, TheMemoryWalkStopsAtTheZeroByte) {
  // The last line has neither a value nor a line end, so it gives no pair.
  const char text[] = "a 1\nb two words\nc";
  const char* cursor = text;
  unsigned char lab[256], val[256];
  ASSERT_TRUE(Prefs_MGetNextLabelAndValue(&cursor, lab, val));
  EXPECT_EQ("a", Text(lab));
  ASSERT_TRUE(Prefs_MGetNextLabelAndValue(&cursor, lab, val));
  EXPECT_EQ("two words", Text(val));
  EXPECT_FALSE(Prefs_MGetNextLabelAndValue(&cursor, lab, val));
  // The failed call leaves the cursor on the terminating zero, so calling again fails again and
  // does not run past the text.
  EXPECT_EQ(0, *cursor);
  EXPECT_FALSE(Prefs_MGetNextLabelAndValue(&cursor, lab, val));
}

std::vector<std::string> gOpened;
// The hook is a plain function and cannot capture anything, so the addresses go into a variable of
// the file, which each test clears before use.
void Record(const char* address) { gOpened.push_back(address); }

TEST_F(Preferences, ErrorPagesOpenInTheManualBesideTheSuitesFolder) {
  MakeHost("plugin rv\n");
  Start("rv");
  gOpened.clear();
  SetLaunchHook(&Record);
  ShowHTMLErrorPage(34);
  // A negative code keeps its sign in the page's name.
  ShowHTMLErrorPage(-1);
  ShowHTMLManualPage("rv_syntax/index.html");
  ASSERT_EQ(3u, gOpened.size());
  EXPECT_EQ(scratch + "/HV Docs/Ravlex_Manual/rv_syntax/errors/error_34.html", gOpened[0]);
  EXPECT_EQ(scratch + "/HV Docs/Ravlex_Manual/rv_syntax/errors/error_-1.html", gOpened[1]);
  EXPECT_EQ(scratch + "/HV Docs/Ravlex_Manual/rv_syntax/index.html", gOpened[2]);
  EXPECT_TRUE(std::filesystem::is_directory(scratch + "/HV Docs"));
}

// The pages as the build wrote them, installed in the documents folder as the main command
// does: the manual (F10) and every error's page (Explain) open pages that are there, each
// with its error's text.
TEST_F(Preferences, TheManualAndEveryErrorPageOpenPagesThatExist) {
  MakeHost("plugin rv\n");
  Start("rv");
  std::filesystem::create_directories(scratch + "/HV Docs");
  std::filesystem::create_directory_symlink(RAVLEX_MANUAL_DIR, scratch + "/HV Docs/Ravlex_Manual");
  gOpened.clear();
  SetLaunchHook(&Record);
  ShowHTMLManualPage("ravlex.html");
  size_t count = 0;
  const ErrorHelp* errors = ErrorHelpTable(&count);
  // Guards the loops below, which would pass without checking anything if the table were empty.
  ASSERT_GT(count, 40u);
  for (size_t i = 0; i < count; ++i) ShowHTMLErrorPage(errors[i].code);
  ASSERT_EQ(count + 1, gOpened.size());
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // A page that does not exist reads as an empty string, so looking for its title also proves that
  // the file is there.
  EXPECT_NE(std::string::npos, read(gOpened[0]).find("<title>Ravlex expressions</title>")) << gOpened[0];
  for (size_t i = 0; i < count; ++i) {
    std::string page = read(gOpened[i + 1]);
    // The colon after the number keeps a code from matching a longer one: "Error 3: " is not found
    // in "Error 34: ".
    std::string title = "<title>Error " + std::to_string(errors[i].code) + ": ";
    EXPECT_NE(std::string::npos, page.find(title)) << gOpened[i + 1];
  }
  SetLaunchHook(nullptr);
}

TEST_F(Preferences, WithoutTheSuitesFolderTheDocumentsAreInTheTemporaryFolder) {
  HostOptions options;
  MakeHost("plugin rv\n", &options);
  // Home is moved after the host was made, to a new folder without the suites folder, so the
  // fallback has to be taken.
  host->options.home = scratch + "/elsewhere";
  std::filesystem::create_directories(host->options.home);
  HV_DirectoryRef* docs = nifty_getdocumentsdirectory();
  char path[512];
  int32_t size = sizeof path;
  HV_GetDirectoryPathName(docs, path, &size);
  HV_DestroyDirectoryRef(docs);
  EXPECT_EQ(temporary + "/HV Docs/", std::string(path));
}

TEST_F(Preferences, AChosenFilesExtensionBecomesPartOfItsName) {
  MakeHost("plugin rv\n");
  Start("rv");
  HV_DirectoryRef* folder = HV_GetTemporaryDirectory();
  char name[] = "script", extension[] = "txt";
  HV_FileRef* file = HV_MakeFileRef(folder, name, 0, extension);
  // Name "script" and extension "txt" become the name "script.txt" with an empty extension, while
  // the full path stays the same.
  FixFileRef(file);
  char path[512];
  int32_t size = sizeof path;
  HV_GetFilePathName(file, path, &size);
  EXPECT_EQ(temporary + "/script.txt", std::string(path));
  // The size is passed by pointer, so it is set to the full buffer again before the next call.
  size = sizeof path;
  HV_GetFileRefExtension(file, path, &size);
  EXPECT_EQ("", std::string(path));
  HV_DestroyFileRef(file);
  HV_DestroyDirectoryRef(folder);
}

}  // namespace
