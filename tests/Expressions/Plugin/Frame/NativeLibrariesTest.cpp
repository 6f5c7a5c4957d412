// The native path through the stand-in host: compiled expressions write what the interpreter
// writes, builds are found again by their text, and nothing of a project's own becomes native
// code: no build without the user's Compile, no library but one the user's build made for the
// text and the channels the instance has, none without the compiler bundle.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BuildFolder.h"
#include "CompileWalk.h"
#include "CompilerInterface.h"
#include "FrameFixture.h"
#include "NativeFixture.h"
#include "Generation.h"
#include "MD5.h"
#include "NativeLibraries.h"
#include "NativePaths.h"
#include "XKeyboard.h"

namespace fs = std::filesystem;

namespace {

using namespace native_test;

// Expressions inside what both forms can do.
const char* const kTable[] = {
    // Arithmetic, vectors and their members, typed built-ins, constants.
    "float t = frame / fps;\n"
    "vec p = vec(sin(t * 40), cos(t * 25), t * 0.1) * 2 + cube.position;\n"
    "other.position = cross(p, vec(1.5, -0.5, 2)) + unit(p) * length(p);\n"
    "other.position.Y = (p.X ^ 2) - p.Z % 3;\n"
    "other.weight = (-cube.amount ^ 2) + fmod(frame, 4) + clamp(0, 1, t) + smoothstep(0, 10, frame);\n"
    "other.count = floor(frame / 3) + round(2.5) + abs(-3) + sqrt(16) + trunc(-2.7) + sign(-5) + pi;",
    // Conditions, loops and the language's truth.
    "float s = 0;\n"
    "for (float i = 0; i < 5; i++) { if (i % 2 == 1 && frame > 3) s += i; else s -= 0.5; }\n"
    "float w = 0;\n"
    "while (w < frame) w += 2.5;\n"
    "other.weight = s + w + (frame > 5 || cube.amount > 1) + !(frame % 3) + (0.3 > 0) + (frame * 128 || 0);\n"
    "if (cube.amount >= 0.5) other.count = 1; else if (frame == 2) other.count = 2; else ;\n"
    "if (light.color.R > 5) { other.position = vec(light.color.G, light.color.B, light.tint.A); }",
    // Generic built-ins, random numbers, noise, texts, channels at other frames.
    "float r = random(10);\n"
    "r += rand(1, 2);\n"
    "vec v = random(vec(1, 2, 3));\n"
    "other.weight = max(frame, 3, r) + min(4, frame) + av(1, 2, frame) + noise(frame * 0.1)"
    " + noise3d(vec(frame, 1, 2)) + (string(frame) + textstring(\"a\") == \"3a\");\n"
    "other.position = v + dnoise(vec(frame, 0, 0)) + hermite(vec(0, 0, 0), vec(1, 1, 1), vec(1, 0, 0),"
    " vec(0, 1, 0), 0.5);\n"
    "if (frame > 0) { other.position += cube.position[frame - 1]; other.count = speed(cube.amount)"
    " + delta(cube.position).X + length(makevec(vec4(1, 2, 3, 4))) + coord(cube.position).Y; }\n"
    "console(\"weight \", other.weight, other.position);",
    // The operators on vectors, vec4 and texts, remainders and powers, and the typed built-ins.
    "vec a = vec(frame, -2, 3);\n"
    "vec b = vec(1, frame % 4, 0.5);\n"
    "float q = (a == b) + (a != b) + (a < b) + (a >= b) + (a == 3) + (length(a) > 2);\n"
    "vec4 c = vec4(frame, 1, 2, 3) * 2 - vec4(1, 1, 1, 1);\n"
    "c.A = c * vec4(1, 0, 0, 1);\n"
    "float m = (frame - 6) % -4 + (-frame) % 3 + (frame + 7.9) % 2.5 + (frame ^ 0.5);\n"
    "string s = numberstring(frame / 3);\n"
    "float e = (s == \"1\") + (s != \"2\");\n"
    "other.weight = q + m + e + c.A + (a * b) + (!frame) + (frame && 0.4) + (frame || 0);\n"
    "other.position = -a + b * 2 - 1 + a / 2;\n"
    "other.count = xcomp(a) + ycomp(b) + zcomp(a) + spat(a, b, vec(0, 0, 1)) + linstep(0, 10, frame)"
    " + deg(1) + rad(90) + exp(1) + log(frame + 1) + log10(100) + pow(2, frame) + sqr(frame)"
    " + fact(frame) + ceil(1.2) + tan(frame) + atan(1) + asin(0.5) + acos(0.5) + sinh(0.1)"
    " + cosh(0.1) + tanh(0.1) + noise2d(vec(frame, 2, 0)) + noise4d(vec(1, 2, frame), 0.5)"
    " + distance(a, b) + angle(a, b);",
};


// Each text runs twice, interpreted in one host and compiled in a second, and the two lists of
// writes must be equal. Interpreted hands its list back by value, so it outlives the host that the
// second MakeHost replaces.
TEST_F(NativePath, CompiledExpressionsWriteWhatTheInterpreterWrites) {
  InstallBundle();
  for (const char* expression : kTable) {
    std::vector<std::string> interpreted = Interpreted(Scene(expression));
    // Two empty lists would also compare equal, so a text that wrote nothing must not count as
    // agreement.
    ASSERT_FALSE(interpreted.empty());
    MakeHost(Scene(expression));
    StandInHost::Instance* rv = Start("rv");
    ASSERT_TRUE(CompileAsTheUser(rv)) << expression << "\n" << Data(rv)->lastCalculatorError.explanationString;
    EXPECT_TRUE(Data(rv)->compileExpression);
    RunFrames(1, 12);
    // Checked after the run, not before it: a compiled expression that fails is unloaded and the
    // interpreter takes over, so equal writes alone would not show that compiled code made them.
    EXPECT_TRUE(LibraryLoaded(Data(rv))) << "called every frame, never failed";
    EXPECT_EQ(interpreted, Writes()) << expression;
  }
}

// The interpreter's run supplies the expected writes and error text, and the compiled run in a new
// host must end the same way, with the library unloaded.
TEST_F(NativePath, AnErrorOfTheCompiledExpressionIsTheLanguagesAndFallsBackToTheInterpreter) {
  InstallBundle();
  // The divisor is zero when frame is 3. RunFrame(n) calculates frame n - 1, so runs 1 to 3 divide
  // by -3, -2 and -1 and run 4 fails, which is why the error's frame below is 4.
  const std::string expression = "other.weight = 1 / (frame - 3);";
  MakeHost(Scene(expression));
  StandInHost::Instance* rv = Start("rv");
  RunFrames(1, 12);
  std::vector<std::string> interpreted = Writes();
  std::string interpretedError = Data(rv)->lastCalculatorError.explanationString;
  ASSERT_EQ("division by zero", interpretedError);

  MakeHost(Scene(expression));
  rv = Start("rv");
  // The syntax check inside CompileAsTheUser runs the first frame, where the divisor is -3, so the
  // text passes and is built although it fails later.
  ASSERT_TRUE(CompileAsTheUser(rv));
  // Capturing starts after the build, so the text searched below holds what was said during the
  // frames and not what the compile printed.
  testing::internal::CaptureStderr();
  RunFrames(1, 12);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("RV: CallDLL: compiled expression returned -1")) << said;
  EXPECT_EQ(interpreted, Writes());
  EXPECT_EQ(10, Data(rv)->lastCalculatorError.ID);
  EXPECT_EQ(interpretedError, Data(rv)->lastCalculatorError.explanationString);
  EXPECT_EQ(4, Data(rv)->lastCalculatorError.frame);
  ASSERT_EQ(1u, host->dialogs.size());
  EXPECT_EQ("error in expression. Ravlex turned off", host->dialogs[0].texts[3]);
  EXPECT_EQ("division by zero", host->Describe(rv, 1000));
  // Unloaded: the next run is the interpreter's.
  EXPECT_FALSE(LibraryLoaded(Data(rv)));
  // The same reset that CompileAsTheUser makes after its check. It is meant to have frame 4, the
  // last one run, calculated afresh, now by the interpreter, which meets the same division by
  // zero.
  Data(rv)->lastexecutedframe = -2;
  EXPECT_EQ(kResultError, DoGenerate_(Data(rv), 4, 4, true));
  EXPECT_EQ(10, Data(rv)->lastCalculatorError.ID);
}

// The keys are pressed from a second thread because RunFrame blocks this one until the loop ends.
// The first text would end by itself after 3e9 rounds; the other two have conditions that stay
// true.
TEST_F(NativePath, ShiftWithEscapeStopsACompiledLoopAsItStopsTheInterpreter) {
  Keyboard keys;
  ASSERT_TRUE(keys.Open()) << "needs the X display that the test command starts, with XTest";
  InstallBundle();
  // The check of frame 0 ends at once; frame 1 would run for seconds, or for ever.
  for (const char* text : {"float i = 0;\nif (frame > 0) { while (i < 3e9) i += 1; }\nother.weight = i;",
                           "float i = 0;\nif (frame > 0) { while (1) i += 1; }\nother.weight = i;",
                           "float i = 0;\nif (frame > 0) { for (i = 0; 2 > 1; i++) { } }\nother.weight = i;"}) {
    MakeHost(Scene(text));
    StandInHost::Instance* rv = Start("rv");
    // This assertion has to stay ahead of the thread. A failed ASSERT returns from the test, and
    // destroying a std::thread that has not been joined terminates the whole process.
    ASSERT_TRUE(CompileAsTheUser(rv)) << text;
    std::thread user([&keys] {
      // The delay gives RunFrame time to enter the loop, so the keys go down during the
      // calculation and not before it.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      keys.Press(Keyboard::kShift, true);
      keys.Press(Keyboard::kEscape, true);
    });
    auto started = std::chrono::steady_clock::now();
    // Run 2 calculates frame 1, the first one for which the text's frame > 0 holds.
    RunFrame(2);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Joined before the keys are released: otherwise a release could come ahead of its press and
    // leave the key down. The join also ends the thread's use of keys, which it holds by
    // reference.
    user.join();
    // Both keys must be up again before the next text, whose check and build would otherwise start
    // with the interrupt held down.
    keys.Press(Keyboard::kEscape, false);
    keys.Press(Keyboard::kShift, false);
    EXPECT_EQ(1001, Data(rv)->lastCalculatorError.ID) << text;
    EXPECT_STREQ("calculation interrupted by user", Data(rv)->lastCalculatorError.explanationString) << text;
    // The limit includes the 200 ms before the key presses, so it leaves about 1.8 s for the loop
    // to notice them and stop.
    EXPECT_LT(seconds, 2.0) << text;
    ASSERT_EQ(1u, host->dialogs.size()) << text;
    EXPECT_EQ("Ravlex disabled by user", host->dialogs[0].texts[3]) << text;
    EXPECT_FALSE(LibraryLoaded(Data(rv))) << text;
  }
}

// Builds() counts the .record files in the build folder, which is how the test tells a build that
// was found again from one made anew: the count stays at 1 on reopening and becomes 2 for the
// changed text.
TEST_F(NativePath, AnUnchangedTextIsFoundByItsDigestAndAChangedOneBuiltAnew) {
  InstallBundle();
  StandInHost::Instance* rv = StartCompiled(kTable[0]);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  RunFrame(1);
  const std::string firstPath = Data(rv)->compiled_DLL_path;
  // Copied along with the path before MakeHost replaces the host; StartWith below gives these
  // bytes to the new instance as a saved project would.
  const std::vector<unsigned char> saved = rv->controlData;
  ASSERT_EQ(1, Builds());

  // The project opened again: 'LCHN' finds the build of this text and compiles nothing.
  MakeHost(Scene(kTable[0]));
  rv = StartWith("rv", saved);
  EXPECT_TRUE(LibraryLoaded(Data(rv)));
  EXPECT_TRUE(Data(rv)->compileExpression);
  // The same path together with an unchanged count shows that the earlier library was reused; a
  // rebuild would have added a record.
  EXPECT_EQ(firstPath, Data(rv)->compiled_DLL_path);
  EXPECT_EQ(1, Builds());

  // Another text: the old library goes, the new one is a build of its own under a name of its
  // own, and its digest is that of the text translated.
  PluginDataRec* d = Data(rv);
  const std::string changed = "other.weight = frame * 2;";
  // realloc may move the block, so its result is stored back. The text is 25 characters long: 26
  // bytes are allocated for the closing null, while expressionTextSize is set to 25.
  d->expressionText = static_cast<char*>(std::realloc(d->expressionText, changed.size() + 1));
  std::memcpy(d->expressionText, changed.c_str(), changed.size() + 1);
  d->expressionTextSize = uint32_t(changed.size());
  // This status makes CompileAsTheUser run its syntax check on the new text. Left at
  // kExpressionOK, the check would be skipped and the text translated without having run.
  d->expressionStatus = kExpressionChanged;
  ASSERT_TRUE(CompileAsTheUser(rv));
  EXPECT_NE(firstPath, d->compiled_DLL_path);
  EXPECT_TRUE(LibraryLoaded(d));
  unsigned char digest[16];
  // The digest covers the 25 characters without the closing null; including it would give another
  // value than the one stored at translation.
  md5(changed.data(), changed.size(), digest);
  EXPECT_EQ(0, std::memcmp(digest, d->expression_md5, 16));
  EXPECT_EQ(2, Builds());
  RunFrame(3);
  ASSERT_FALSE(Writes().empty());
  // Run 3 calculates frame 2, and 2 * 2 gives 4.
  EXPECT_EQ("other.weight@2 = 4", Writes().back());
}

// Here a loaded library meets a changed text or channel at the next frame, with no compile in
// between, and has to be dropped before it writes anything for that frame.
TEST_F(NativePath, ALibraryNotBuiltForTheTextOrChannelsAsTheyAreNowIsLeft) {
  InstallBundle();
  StandInHost::Instance* rv = StartCompiled(kTable[0]);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  RunFrame(1);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  // The text changes behind the library's back: the interpreter runs the new one.
  PluginDataRec* d = Data(rv);
  const std::string changed = "other.weight = 7;";
  // The text and its size are replaced while expressionStatus and expression_md5 are left as the
  // build set them, so the plug-in has to notice the difference from the text itself.
  d->expressionText = static_cast<char*>(std::realloc(d->expressionText, changed.size() + 1));
  std::memcpy(d->expressionText, changed.c_str(), changed.size() + 1);
  d->expressionTextSize = uint32_t(changed.size());
  testing::internal::CaptureStderr();
  RunFrame(2);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("changed: the library is unloaded")) << said;
  EXPECT_FALSE(LibraryLoaded(d));
  EXPECT_EQ("other.weight@1 = 7", Writes().back());

  // So does a source linked to a channel of another type; another channel of its type keeps it.
  rv = StartCompiled(kTable[0]);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  // Source 5, counting from 0 in kSources, is other.weight on channel 201. Channel 202 is REAL
  // like it, so the library still fits; 101 is a CORD, a vector where the compiled code expects a
  // number.
  Data(rv)->sources[5].chanID.channelnum = 202;
  RunFrame(1);
  EXPECT_TRUE(LibraryLoaded(Data(rv)));
  Data(rv)->sources[5].chanID.channelnum = 101;
  RunFrame(2);
  EXPECT_FALSE(LibraryLoaded(Data(rv)));
}

// The scene's options claim a compiled expression that has already run, but no build of its text
// exists. Loading must clear compileExpression and leave the work to the interpreter.
TEST_F(NativePath, AProjectsTextIsNeverBuiltByItself) {
  InstallBundle();
  // A project that says it runs compiled, with a text this user never compiled.
  MakeHost(Scene(kTable[1], "option compileExpression 1\noption expressionStatus 0\n"));
  testing::internal::CaptureStderr();
  StandInHost::Instance* rv = Start("rv");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("RV: translateToCpp: this expression was not compiled by this user"))
      << said;
  EXPECT_FALSE(LibraryLoaded(Data(rv)));
  EXPECT_FALSE(Data(rv)->compileExpression);
  EXPECT_EQ(0, Builds());
  // The build folder may have been created, as long as nothing was put into it.
  EXPECT_FALSE(fs::exists(builds) && !fs::is_empty(builds));
  RunFrames(1, 12);
  EXPECT_EQ(Interpreted(Scene(kTable[1])), Writes());

  // The renderer builds nothing of it either.
  HostOptions renderer;
  renderer.renderer = true;
  MakeHost(Scene(kTable[1], "option compileExpression 1\noption expressionStatus 0\n"), &renderer);
  rv = Start("rv");
  EXPECT_FALSE(LibraryLoaded(Data(rv)));
  EXPECT_EQ(0, Builds());
}

// The user's build is made in an ordinary host, then the saved instance is opened in a renderer.
// The count of 1 at the end shows that the renderer loaded that build and made none.
TEST_F(NativePath, TheRendererLoadsWhatTheUserBuilt) {
  InstallBundle();
  StandInHost::Instance* rv = StartCompiled(kTable[0]);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  RunFrame(1);
  const std::vector<unsigned char> saved = rv->controlData;
  HostOptions renderer;
  renderer.renderer = true;
  MakeHost(Scene(kTable[0], "option renderInPixlor 1\n"), &renderer);
  rv = StartWith("rv", saved);
  EXPECT_TRUE(LibraryLoaded(Data(rv)));
  EXPECT_EQ(1, Builds());
}

TEST_F(NativePath, ATextTheWalkRefusesIsNotTranslated) {
  InstallBundle();
  // In C++ a backslash at the end of a // comment joins the next line to the comment, so the
  // assignment to other.weight would vanish from the compiled form while the interpreter still ran
  // it.
  MakeHost(Scene("float x = 1; // \\\nother.weight = x;"));
  StandInHost::Instance* rv = Start("rv");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CompileAsTheUser(rv));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(kNotCompilableError, Data(rv)->lastCalculatorError.ID);
  EXPECT_STREQ("cannot be compiled: \\", Data(rv)->lastCalculatorError.explanationString);
  // The offset is that of the backslash, counted from 0: the statement takes 0 to 11, a space 12,
  // the slashes 13 and 14, and another space 15.
  EXPECT_EQ(16u, Data(rv)->lastCalculatorError.textStartOfs);
  EXPECT_NE(std::string::npos, said.find("RV: translateToCpp: cannot be compiled: \\")) << said;
  EXPECT_FALSE(Data(rv)->compileExpression);
  EXPECT_EQ(0, Builds());

  // A source whose name the compiled form does not take (a '$' part is chosen at each run):
  // nothing written either.
  MakeHost(std::string(kObjects) + "plugin rv\noption strictSyntax 1\nsource other$.weight other 201\n"
           "expression\nfloat x = 1;\nend\n");
  rv = Start("rv");
  // The text never mentions other$.weight; having it among the sources is enough for the refusal.
  EXPECT_FALSE(CompileAsTheUser(rv));
  EXPECT_STREQ("cannot be compiled: other$.weight", Data(rv)->lastCalculatorError.explanationString);
  // Compiled texts are in strict form.
  MakeHost(std::string(kObjects) + "plugin rv\nsource other.weight other 201\n"
           "expression\nother.weight = 1;\nend\n");
  rv = Start("rv");
  EXPECT_FALSE(CompileAsTheUser(rv));
  // The three scenes share one build folder, so this count covers all of them.
  EXPECT_EQ(0, Builds());
}

// Calls translateToCpp directly, since CompileAsTheUser would first run the text and so lift the
// very condition tested here. The refusal comes before the build folder is even created.
TEST_F(NativePath, ATextThatNeverRanWritesNothing) {
  InstallBundle();
  MakeHost(Scene(kTable[0]));
  StandInHost::Instance* rv = Start("rv");
  ASSERT_EQ(kExpressionChanged, Data(rv)->expressionStatus);
  EXPECT_FALSE(translateToCpp(Data(rv), false, kTranslateForUser));
  EXPECT_FALSE(fs::exists(builds));
}

// Each part spoils one thing that LoadDLL compares, expects a refusal, and puts it back before the
// next, so that every refusal has a single cause.
TEST_F(NativePath, OnlyTheRecordedLibraryOfThisTextAndTheseChannelsIsLoaded) {
  InstallBundle();
  StandInHost::Instance* rv = StartCompiled(kTable[0]);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  PluginDataRec* d = Data(rv);
  const std::string path = d->compiled_DLL_path;
  // LoadDLL takes the folder and the name separately, so the name is cut from the full path after
  // its last slash.
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string library = ExpressionLibraryPath(builds, name);

  // Another text's library.
  md5("another text", 12, d->expression_md5);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadDLL(d, builds.c_str(), name.c_str()));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("RV: LoadDLL: Compiled DLL not for this expression.")) << said;
  EXPECT_FALSE(LibraryLoaded(d));
  // With the digest of the real text back in place the same file loads again, which shows that the
  // digest alone caused the refusal.
  md5(d->expressionText, d->expressionTextSize, d->expression_md5);
  ASSERT_TRUE(LoadDLL(d, builds.c_str(), name.c_str()));

  // Other channels than it was built for.
  d->sources[1].chanID.channelnum = 202;
  EXPECT_FALSE(LoadDLL(d, builds.c_str(), name.c_str()));
  d->sources[1].chanID.channelnum = 200;

  // A library changed after its build: nothing of it runs, and the host's 'LCHN' builds
  // nothing in its place.
  UnloadDLL(d);
  // One added byte is enough to make the file differ from its record. The temporary stream is
  // closed at the end of this statement, so the byte is in the file before LoadDLL reads it.
  std::ofstream(library, std::ios::app) << "x";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadDLL(d, builds.c_str(), name.c_str()));
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("changed after its build")) << said;
  // Puts the instance in the state of a project that runs compiled, so that LoadChannels has a
  // reason to look for the library; the count after it must still be 1.
  d->compileExpression = true;
  host->LoadChannels(rv);
  EXPECT_FALSE(LibraryLoaded(d));
  EXPECT_EQ(1, Builds());

  // A build folder others may write into is not used.
  chmod((preferences + "/Ravlex Builds").c_str(), 0777);
  // This text compiled at the start of the test, so what now stands in its way is the folder's
  // mode, which lets others write.
  EXPECT_FALSE(CompileAsTheUser(rv));
  chmod((preferences + "/Ravlex Builds").c_str(), 0700);
}

// A valid build stays on disk with its record, and then the compiler bundle is taken away.
// Loading, building and the user's own compile must each refuse, while the frames still run
// interpreted.
TEST_F(NativePath, WithoutTheBundleNothingIsEverLoaded) {
  InstallBundle();
  StandInHost::Instance* rv = StartCompiled(kTable[0]);
  ASSERT_TRUE(LibraryLoaded(Data(rv)));
  RunFrame(1);
  const std::vector<unsigned char> saved = rv->controlData;
  const std::string path = Data(rv)->compiled_DLL_path;
  const std::string name = path.substr(path.rfind('/') + 1);
  // The instance is finished while its host still exists, and the host goes before the bundle is
  // removed, so that the next host starts with no bundle in place.
  Finish(rv);
  host.reset();
  // fs::remove takes away a single entry, not a tree: for a symbolic link it deletes the link and
  // leaves its target alone.
  fs::remove(home + "/RVcompiler.app");

  MakeHost(Scene(kTable[0]));
  testing::internal::CaptureStderr();
  rv = StartWith("rv", saved);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("RV: LoadCompiler: compiler not found")) << said;
  EXPECT_FALSE(LibraryLoaded(Data(rv)));
  EXPECT_FALSE(LoadDLL(Data(rv), builds.c_str(), name.c_str()));
  EXPECT_FALSE(CompileDLL(Data(rv), builds.c_str(), name.c_str()));
  EXPECT_FALSE(CompileAsTheUser(rv));
  RunFrames(1, 12);
  EXPECT_EQ(Interpreted(Scene(kTable[0])), Writes());
}

TEST_F(NativePath, ABuildPastTheTimeOutIsKilledAndFails) {
  // Opening the stream truncates the file, so this line replaces the 600 s that SetUp wrote.
  std::ofstream(preferences + "/Ravlex.preferences") << "CompilerTimeOut 1\n";
  // exec replaces the shell with sleep under the same process number, so the number written to
  // build.pid is that of the process the time-out has to kill. The folder is made first because
  // the compiler's output is looked for in it below.
  InstallBundleWithScript("mkdir -p \"$1$2.bundle\"\necho $$ > '" + scratch + "/build.pid'\nexec sleep 60");
  MakeHost(Scene(kTable[0]));
  StandInHost::Instance* rv = Start("rv");
  auto started = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CompileAsTheUser(rv));
  std::string said = testing::internal::GetCapturedStderr();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Ten seconds lies well between the time-out of 1 s and the script's 60 s, so a build that was
  // waited for to its end would fail here.
  EXPECT_LT(seconds, 10.0);
  EXPECT_NE(std::string::npos, said.find("RV: CompileDLL: error while compiling")) << said;
  std::ifstream pidFile(scratch + "/build.pid");
  pid_t pid = 0;
  ASSERT_TRUE(pidFile >> pid);
  // A killed process keeps its /proc entry until its parent has waited for it, so a missing entry
  // shows that it was both ended and reaped.
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << "reaped, not left running";
  EXPECT_FALSE(LibraryLoaded(Data(rv)));
  // The folder of the failed build is named, for the editor to show its output.
  EXPECT_EQ(0u, std::string(Data(rv)->compiled_DLL_path).find(preferences + "/Ravlex Builds/Ravlexion_#"));
  // The cause is said, as the last error and in the compiler's output that the editor shows.
  const char* cause = "the build was stopped after 1 s, the time-out of the preferences' CompilerTimeOut";
  EXPECT_EQ(kCompileTimeOutError, Data(rv)->lastCalculatorError.ID);
  EXPECT_STREQ(cause, Data(rv)->lastCalculatorError.explanationString);
  std::ifstream output(std::string(Data(rv)->compiled_DLL_path) + ".bundle/compiler_output.txt");
  std::string line;
  ASSERT_TRUE(std::getline(output, line));
  EXPECT_EQ(cause, line);
}

// Passing askUser as true brings in the file dialog, whose answers the host options supply in
// advance. A cancelled dialog must stop the translation before anything is written; a chosen name
// receives copies of the generated source and its prefix header.
TEST_F(NativePath, SaveCppCodeAsWritesWhereTheUserChoseOrNothingWhenCancelled) {
  InstallBundle();
  HostOptions cancel;
  cancel.fileAnswers = {""};
  MakeHost(Scene(kTable[0]), &cancel);
  StandInHost::Instance* rv = Start("rv");
  EXPECT_FALSE(CompileAsTheUser(rv, true));
  EXPECT_EQ(nullptr, Data(rv)->lastCompiledFileRef);
  EXPECT_FALSE(fs::exists(builds));

  HostOptions chosen;
  chosen.fileAnswers = {scratch + "/mine.cpp"};
  MakeHost(Scene(kTable[0]), &chosen);
  rv = Start("rv");
  ASSERT_TRUE(CompileAsTheUser(rv, true));
  const std::string path = Data(rv)->compiled_DLL_path;
  // Binary mode keeps line ends as they are, which matters for the carriage return looked for
  // below. A file that cannot be opened reads as an empty text.
  auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(read(path + ".cpp"), read(scratch + "/mine.cpp"));
  EXPECT_EQ(read(path + "_prefix.h"), read(scratch + "/mine_prefix.h"));
  EXPECT_NE(std::string::npos, read(scratch + "/mine_prefix.h").find("#include \"RVprefix.h\"\r"));
  // The build itself is the private one.
  EXPECT_EQ(0u, path.find(builds + "Ravlexion_#"));
}

}  // namespace
