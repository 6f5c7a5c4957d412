// The compiler library's callCompiler with scripts of the test's own: the argument vector as
// given, no shell, a fixed environment, nothing of the caller's open files, and a time-out
// that ends the whole build.

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "CompilerInterface.h"
#include "NativePaths.h"

namespace fs = std::filesystem;

namespace {

// SetUp gives each test an empty folder named after it and opens the library anew. A failed ASSERT
// there skips the test body but not TearDown, so TearDown can meet a null handle.
class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch = (fs::current_path() / (std::string("Compiler.") + info->name())).string();
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // RTLD_NOW resolves the library's symbols here, so a missing one fails this assertion instead
    // of ending the process in the middle of a call.
    library = dlopen(RAVLEX_COMPILER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    call = reinterpret_cast<CallCompilerProc>(dlsym(library, "callCompiler"));
    ASSERT_NE(nullptr, call);
  }
  void TearDown() override {
    if (library != nullptr) dlclose(library);
    fs::remove_all(scratch);
  }

  // The blank in the file name shows up a path that gets split at blanks. The temporary stream
  // closes at the end of its statement, since a file still open for writing cannot be executed. A
  // second call overwrites the first script.
  std::string Script(const std::string& body) {
    std::string path = scratch + "/build script";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }

  int32_t Run(const std::string& script, std::initializer_list<std::string> rest, int32_t timeout) {
    std::vector<std::string> strings = {script};
    strings.insert(strings.end(), rest);
    std::vector<char*> arguments;
    // The pointers are taken only after all strings are in place, because a growing vector would
    // move them. The script's path comes first and a null pointer ends the list.
    for (std::string& s : strings) arguments.push_back(&s[0]);
    arguments.push_back(nullptr);
    return call(kCompilerBuildMode, arguments.data(), script.c_str(), timeout);
  }

  std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string scratch;
  void* library = nullptr;
  CallCompilerProc call = nullptr;
};

TEST_F(CompilerTest, TheScriptGetsItsArgumentsAsTheyStandAndTheExitStatusCounts) {
  const std::string out = scratch + "/arguments";
  std::string script = Script("for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out + "'; done\nexit 0");
  // A shell would run the substitution in the third argument and create the file z; passed on as
  // it stands, it stays plain text.
  EXPECT_EQ(0, Run(script, {scratch + "/", "Ravlexion_#00AB00CD", "$(touch " + scratch + "/z); x y"}, 10));
  EXPECT_EQ(scratch + "/\nRavlexion_#00AB00CD\n$(touch " + scratch + "/z); x y\n", Read(out));
  EXPECT_FALSE(fs::exists(scratch + "/z"));
  EXPECT_NE(0, Run(Script("exit 3"), {"a"}, 10));
  EXPECT_NE(0, call(2, nullptr, script.c_str(), 10));
}

TEST_F(CompilerTest, TheBuildSeesAFixedEnvironmentAndNoneOfTheCallersFiles) {
  setenv("RAVLEX_TEST_SETTING", "of the host", 1);
  // Without O_CLOEXEC the descriptor stays open across exec unless the callee closes it. It has to
  // be 3 or more because 0 to 2 are the standard streams.
  int open = ::open((scratch + "/held").c_str(), O_CREAT | O_WRONLY, 0600);  // inheritable
  ASSERT_GE(open, 3);
  const std::string out = scratch + "/seen";
  // The closing exit 0 is needed: when the descriptor is absent, the bracket test ends with status
  // 1, which would otherwise become the script's own.
  std::string script = Script("env > '" + out + "'\n[ -e /proc/$$/fd/" + std::to_string(open) +
                              " ] && echo held >> '" + out + "'\nexit 0");
  EXPECT_EQ(0, Run(script, {"a"}, 10));
  ::close(open);
  unsetenv("RAVLEX_TEST_SETTING");
  std::string seen = Read(out);
  EXPECT_NE(std::string::npos, seen.find("PATH=/usr/bin:/bin\n")) << seen;
  EXPECT_NE(std::string::npos, seen.find("LC_ALL=C\n")) << seen;
  EXPECT_EQ(std::string::npos, seen.find("RAVLEX_TEST_SETTING")) << seen;
  EXPECT_EQ(std::string::npos, seen.find("held")) << seen;
}

// The state letter stands two characters behind the last ')': in "42 (sleep) S 1" the bracket is
// at 9 and S at 11. The search runs from the end because the command name may hold a ')' itself. A
// zombie counts as ended.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST_F(CompilerTest, ABuildThatHangsIsKilledWithEverythingItStarted) {
  const std::string pids = scratch + "/pids";
  // Two process numbers are recorded, the background sleep's and the shell's own; exec keeps the
  // latter, so it then belongs to the second sleep.
  std::string script = Script("sleep 60 &\necho $! >> '" + pids + "'\necho $$ >> '" + pids +
                              "'\nexec sleep 60");
  auto started = std::chrono::steady_clock::now();
  EXPECT_NE(0, Run(script, {"a"}, 1));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 10.0);
  EXPECT_GE(seconds, 0.9);
  std::istringstream in(Read(pids));
  pid_t pid;
  int count = 0;
  while (in >> pid) {
    ++count;
    // Allows up to 100 times 20 ms, two seconds, for a killed process to disappear.
    for (int i = 0; i < 100 && Running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Running(pid)) << pid;
  }
  // Without this count an empty pid file would pass the loop unnoticed.
  EXPECT_EQ(2, count);
}

TEST(NativePaths, CygwinFormOfAWindowsPath) {
  std::string out;
  convertCygwinPath("C:\\Program Files\\Host\\", &out);
  EXPECT_EQ("/cygdrive/C/Program\\ Files/Host/", out);
  out.clear();
  convertCygwinPath("C:\\a b\\c", &out);
  EXPECT_EQ("/cygdrive/C/a\\ b/c", out);
}

TEST(NativePaths, TheBundleAndTheLibraryOfABuild) {
  EXPECT_EQ("/h/RVcompiler.app/Contents/Linux/compiler.so", CompilerLibraryPath("/h/"));
  EXPECT_EQ("/h/RVcompiler.app/Contents/ravlexion2bundle", BuildScriptPath(BundleFolderPath("/h/")));
  EXPECT_EQ("/p/Ravlexion_#1.bundle/Contents/Linux/librvRavlexion_#1.so",
            ExpressionLibraryPath("/p/", "Ravlexion_#1"));
}

}  // namespace
