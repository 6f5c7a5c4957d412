/*
 * Checks the reading of scene files and the running of the plug-in by a host, first inside the
 * test process and then through the host program. The in-process tests parse or load a HostScene,
 * give it to a StandInHost with the options from Folders, load the plug-in, and only then run a
 * range of frames into a string stream. What is compared is mostly that text, so the wording and
 * order of the host's messages are part of what is tested. The last test starts the program
 * through RunProgram and judges its exit status and output. The demo's lines and the endless scene
 * serve both ways of running.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "HostScene.h"
#include "StandInHost.h"

namespace fs = std::filesystem;

namespace {

// Preferences and temporary files share one scratch folder, which is created here before a host is
// given its path. Creating a folder that already exists is no error, so repeated runs can use the
// same one. The options not set here keep their defaults; a test that needs another, such as a
// time limit, sets it on the result.
HostOptions Folders(const std::string& scratch) {
  HostOptions o;
  o.home = RAVLEX_HOME;
  o.preferences = scratch;
  o.temporary = scratch;
  fs::create_directories(scratch);
  return o;
}

TEST(HostScene, AFaultyFileNamesItsLineAndFault) {
  using namespace std::string_literals;
  // The expected texts begin with the name handed to Parse and a line number counted from 1. Empty
  // lines count too: a faulty channel after "object a CRSS" and an empty line is reported as s:3.
  // Overlong names are quoted shortened with dots, and unprintable bytes as \x and two hex digits.
  const struct {
    // A std::string and not a character pointer, because the last case holds a zero byte. With the
    // s suffix on its literal the whole text reaches Parse; a pointer would end it at that byte.
    std::string text;
    const char* error;
  } cases[] = {
      {"frames 0\n", "s:1: frames is a whole number from 1 to 100000"},
      {"fps x\n", "s:1: fps takes one number"},
      {"object cube\n", "s:1: object takes a name, a type and optionally parent NAME"},
      {"object cube CRSSX\n", "s:1: an object type has four characters: \"CRSSX\""},
      {"object a CRSS parent b\n", "s:1: no object \"b\" to be the parent"},
      {"channel 101 CORD position\n", "s:1: a channel needs an object before it"},
      {"object a CRSS\n\nchannel 101 CORD position = 1 2\n", "s:3: a CORD channel takes 3 numbers"},
      {"object a CRSS\nchannel 101 WXYZ w\n", "s:2: unknown channel type \"WXYZ\""},
      {"object a CRSS\nchannel 101 REAL w = one\n", "s:2: \"one\" is not a number"},
      {"object a CRSS\nchannel 101 REAL w\nchannel 101 REAL v\n", "s:3: the object has a channel 101 already"},
      {"object a CRSS\nchannel 101 REAL w group 5\n", "s:2: group names the number of a LABL channel of the object"},
      {"object a CRSS\nkey 1 = 2\n", "s:2: a key needs a channel before it"},
      {"object a CRSS\nsource a.b a 101\n", "s:2: source belongs to a plugin"},
      {"plugin rv\nexpression\nx = 1;\n", "s:3: the expression has no \"end\" line"},
      {"plugin rv\nsource a.b a\n", "s:2: source takes a variable name, an object name and a channel number"},
      {"plugin \"rv\n", "s:1: a quoted text has no closing quote"},
      {"camera a\n", "s:1: unknown keyword \"camera\""},
      // Names the plug-in could not find, option values of no form, and bytes that are no text.
      {"object " + std::string(64, 'n') + " CRSS\n",
       "s:1: an object's name has 1 to 63 characters (the plug-in finds no longer one): \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\""},
      {"plugin rv\nsource a.b aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 101\n",
       "s:2: a source's object name has 1 to 63 characters (the plug-in finds no longer one): \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\""},
      {"plugin rv\noption nthFrame x7\n", "s:2: option nthFrame takes a whole number from 1 to 65535, not \"x7\""},
      {"plugin rv\noption nthFrame 0\n", "s:2: option nthFrame takes a whole number from 1 to 65535, not \"0\""},
      {"plugin rv\noption startFrame 1e9\n", "s:2: option startFrame takes a whole number from 0 to 65535, not \"1e9\""},
      {"plugin rv\noption strictSyntax yes\n", "s:2: option strictSyntax is 0 or 1 (or off or on), not \"yes\""},
      {"plugin rv\noption speed 2\n",
       "s:2: unknown option \"speed\" (the options are startFrame, endFrame, nthFrame, updateMode, "
       "expressionStatus, setKeyframes, strictSyntax, renderInPixlor, useVirtualChannels, "
       "compileExpression, updateAllFrames)"},
      {"\x7f" "ELF\x02\x01\x01\x1b[2J\n", "s:1: unknown keyword \"\\x7FELF\\x02\\x01\\x01\\x1B[2J\""},
      {"object a CRSS\nchannel 101 \xff\xfe\x00\x01 w\n"s, "s:2: unknown channel type \"\\xFF\\xFE\\x00\\x01\""},
  };
  for (const auto& c : cases) {
    // A new scene for each case, so that objects and channels taken in before one fault cannot
    // change the outcome of the next.
    HostScene scene;
    std::string error;
    EXPECT_FALSE(scene.Parse(c.text, "s", &error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
  }
  HostScene scene;
  std::string error;
  // No line was read, so this message carries the path without a line number.
  EXPECT_FALSE(scene.Load("/nonexistent/scene", &error));
  EXPECT_EQ("/nonexistent/scene: the scene file cannot be opened", error);
}

// Expected from the in-process host and from the host program alike, so a change to the demo scene
// or to the number format has to be made here once for both.
const char kDemoLines[] =
    "frame 1: ball.position = (1, 0, 0)\n"
    "frame 2: ball.position = (1.5, 1.17557, 0), spinner.rotation_y = 10\n"
    "frame 3: ball.position = (2, 1.90211, 0), spinner.rotation_y = 20\n";

TEST(StandInHost, TheRealPluginRunsTheDemoThroughTheHost) {
  HostScene scene;
  std::string error;
  ASSERT_TRUE(scene.Load(DEMO_SCENE, &error)) << error;
  StandInHost host(scene, Folders(fs::current_path() / "demo"));
  ASSERT_TRUE(host.LoadPlugin(RAVLEX_PLUGIN, &error)) << error;
  std::ostringstream out;
  EXPECT_EQ(0, host.Run(1, 3, out));
  EXPECT_EQ(kDemoLines, out.str());
  // Every request went through the host's callback, and the plug-in gave its handles back.
  EXPECT_GT(host.CountOf("KOBJ"), 0);
  // An exact count for the three frames run, where the count above need only be more than zero.
  EXPECT_EQ(3, host.CountOf("PIRQ"));
  // The host is still alive here, so the handles must be back by the end of Run and not merely
  // when the host is destroyed.
  EXPECT_EQ(0u, HostOpenHandles());
}

TEST(StandInHost, AnEvaluationErrorPrintsTheDescription) {
  HostScene scene;
  std::string error;
  // The ghost source names an object the scene does not have. Parse accepts that, and the fault
  // shows only when the plug-in evaluates. The valid assignment to ball.position is then not
  // written either.
  ASSERT_TRUE(scene.Parse("object ball CRSS\nchannel 101 CORD position = 0 0 0\nplugin rv\n"
                          "source ball.position ball 101\nsource ghost.position ghost 101\n"
                          "expression\nball.position = vec(1, 1, 1);\nend\n",
                          "s", &error))
      << error;
  StandInHost host(scene, Folders(fs::current_path() / "error"));
  ASSERT_TRUE(host.LoadPlugin(RAVLEX_PLUGIN, &error)) << error;
  std::ostringstream out;
  // Run returns 0 although the expression failed: the failure is told in the text. Frame 2 has no
  // second message, and a single dialog is expected for both frames.
  EXPECT_EQ(0, host.Run(1, 2, out));
  EXPECT_EQ("frame 1: nothing written\nframe 1: rv stopped: object not found: ghost\n"
            "frame 2: nothing written\n",
            out.str());
  // Ends the test if there is no dialog, since the next line indexes the first one. There, at(3)
  // throws if the dialog has fewer than four texts, where plain indexing would read past the end.
  ASSERT_EQ(1u, host.dialogs.size());
  EXPECT_EQ("error in expression. Ravlex turned off", host.dialogs[0].texts.at(3));
}

// Text channels are read by the plug-in and never written: the host says so of each such
// source before the frames run; texts of the scene are printed as text.
TEST(StandInHost, ATextSourceIsNamedAsReadOnlyAndTextsArePrintedAsText) {
  HostScene scene;
  std::string error;
  // The caption holds a real escape byte, which a terminal would obey as a colour change. It has
  // to come out as the visible characters \x1B.
  ASSERT_TRUE(scene.Parse("object sign CRSS\nchannel 300 PSTR caption = \"a\x1b[31mred\"\n"
                          "channel 200 REAL size = 1\nplugin rv\nsource sign.caption sign 300\n"
                          "source sign.size sign 200\nexpression\nsign.caption = \"bye\";\nsign.size = 2;\nend\n",
                          "s", &error))
      << error;
  // Checks the formatting on the parsed value directly, because the frame lines below never show
  // the caption. It is the first channel of the first object, so the order of the scene text
  // matters.
  EXPECT_EQ("\"a\\x1B[31mred\"", FormatRawValue(FourCCOf("PSTR"), scene.objects[0].channels[0].base));
  StandInHost host(scene, Folders(fs::current_path() / "text"));
  ASSERT_TRUE(host.LoadPlugin(RAVLEX_PLUGIN, &error)) << error;
  std::ostringstream out;
  // The expression assigns both sources, but only sign.size appears in the frame's line; the
  // caption is named just in the note ahead of it.
  EXPECT_EQ(0, host.Run(1, 1, out));
  EXPECT_EQ("note: rv's source sign.caption is a text channel (PSTR): the plug-in reads it, and what the "
            "expression assigns to it is not written to the scene\n"
            "frame 1: sign.size = 2\n",
            out.str());
}

// A host that answers every request with bytes of chance (pointers excepted, which stay
// null or keep what the plug-in passed): the plug-in ends every call, bounded in time.
TEST(StandInHost, AHostAnsweringGarbageEndsInTheSentencesNotInACrash) {
  HostScene scene;
  std::string error;
  ASSERT_TRUE(scene.Load(DEMO_SCENE, &error)) << error;
  // Fixed seeds, so that a failing one can be run again. Odd seeds use project info mode 1 and
  // even seeds mode 0.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    StandInHost host(scene, Folders(fs::current_path() / "garbage"));
    ASSERT_TRUE(host.LoadPlugin(RAVLEX_PLUGIN, &error)) << error;
    host.options.projectInfoMode = int32_t(seed % 2);
    // Set after LoadPlugin, so the plug-in is loaded with ordinary answers and meets the garbage
    // in Run.
    host.garbage = seed;
    std::ostringstream out;
    // The result is ignored because it depends on the bytes given. The test is that the call comes
    // back at all and has printed something.
    host.Run(1, 3, out);
    EXPECT_FALSE(out.str().empty());
  }
}

// Runs a command through the shell and returns what it printed, with its exit status in status.
// Single quotes keep spaces and control bytes as they are, so an argument must not itself contain
// a single quote. Standard error is joined to standard output, and comparisons of the whole text
// therefore cover both.
std::string RunProgram(const std::vector<std::string>& args, int* status) {
  std::string command;
  for (const std::string& a : args) command += "'" + a + "' ";
  command += "2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  // The pipe has been read to its end before this wait; a child with more to print than the pipe
  // holds could otherwise not finish. pclose gives a wait status and not the exit code, so it is
  // decoded below, with -1 for a shell that did not exit normally.
  int raw = pclose(p);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// The assignment stands before the loop on purpose of the expected text: frame 1 must still say
// that nothing was written, so an interrupted evaluation leaves no partial result.
const char kEndlessScene[] =
    "frames 2\nobject ball CRSS\nchannel 101 CORD position = 0 0 0\nplugin motion\n"
    "source ball.position ball 101\nexpression\nball.position = vec(frame, 0, 0);\nwhile (1) {}\nend\n";

// A runaway loop in a host without a keyboard: the time limit holds Shift with Escape down for
// the plug-in, which ends the evaluation with error 1001, frame after frame; without a limit
// the editor's calls are not timed either (none here).
TEST(StandInHost, TheTimeLimitStopsAnEndlessLoopAsShiftEscapeWould) {
  HostScene scene;
  std::string error;
  ASSERT_TRUE(scene.Parse(kEndlessScene, "s", &error)) << error;
  HostOptions options = Folders(fs::current_path() / "endless");
  options.timeLimit = 0.2;
  StandInHost host(scene, options);
  ASSERT_TRUE(host.LoadPlugin(RAVLEX_PLUGIN, &error)) << error;
  std::ostringstream out;
  // A steady clock, so that a change of the system time during the run cannot distort the measured
  // span.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, host.Run(1, 2, out));
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  EXPECT_EQ("frame 1: nothing written\n"
            "frame 1: the evaluation ran past the time limit of 0.2 s; the host stopped it with Shift+Escape\n"
            "frame 1: motion stopped: calculation interrupted by user\n"
            "frame 2: nothing written\n",
            out.str());
  // The limit strikes in frame 1 alone. By frame 2 the plug-in has stopped, so the loop is not
  // entered again and no second limit is used up.
  EXPECT_EQ(std::vector<int32_t>{1}, host.timeLimitFrames);
  // Far above the 0.2 s limit, which leaves room for a slow machine. It is reached only once Run
  // has returned, so it catches a late stop but not a loop that never ends.
  EXPECT_LT(spent.count(), 20.0);
  EXPECT_EQ(0, host.KeysDown());  // nothing held between the calls
}

// The exit status tells the outcomes apart: 0 when the frames were run, even if the expression was
// stopped; 1 when the plug-in refuses to start; 2 when the command line, the scene or the plug-in
// file cannot be used.
TEST(StandInHost, TheHostProgramRunsThePluginInAChildProcess) {
  std::string scratch = (fs::current_path() / "child").string();
  fs::create_directories(scratch);
  int status = -1;
  std::string out = RunProgram({RAVLEX_HOST, "--plugin", RAVLEX_PLUGIN, "--scene", DEMO_SCENE, "--home",
                                RAVLEX_HOME, "--preferences", scratch, "--temporary", scratch,
                                "--frames", "1-3"},
                               &status);
  EXPECT_EQ(0, status);
  EXPECT_EQ(kDemoLines, out);

  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the program opens it.
  std::ofstream(scratch + "/bad.scene") << "frames 5\nobject ball\n";
  out = RunProgram({RAVLEX_HOST, "--plugin", RAVLEX_PLUGIN, "--scene", scratch + "/bad.scene", "--home",
                    RAVLEX_HOME},
                   &status);
  EXPECT_EQ(2, status);
  EXPECT_EQ("ravlex-host: " + scratch +
                "/bad.scene:2: object takes a name, a type and optionally parent NAME\n",
            out);
  out = RunProgram({RAVLEX_HOST, "--plugin", scratch + "/none.so", "--scene", DEMO_SCENE, "--home",
                    RAVLEX_HOME},
                   &status);
  EXPECT_EQ(2, status);
  EXPECT_NE(std::string::npos, out.find("cannot be loaded")) << out;
  // The plug-in file loads here and then turns down the host's version itself, hence status 1 and
  // not the 2 of a file that cannot be loaded.
  out = RunProgram({RAVLEX_HOST, "--plugin", RAVLEX_PLUGIN, "--scene", DEMO_SCENE, "--home",
                    RAVLEX_HOME, "--version", "5.74"},
                   &status);
  EXPECT_EQ(1, status);
  EXPECT_NE(std::string::npos,
            out.find("The plug-in refused to start for motion: The host application is older than "
                     "this plug-in requires\n"))
      << out;

  // Values of no form on the command line: the option, what it takes, and what it was given.
  const struct {
    const char* option;
    const char* value;
    const char* said;
  } bad[] = {
      {"--mode", "x", "--mode takes 0 or 1, not \"x\""},
      {"--mode", "2", "--mode takes 0 or 1, not \"2\""},
      {"--dialog-answer", "3z", "--dialog-answer takes a whole number from -32768 to 32767, not \"3z\""},
      {"--version", "5.75x", "--version takes RELEASE.REVISION, two whole numbers, not \"5.75x\""},
      {"--version", "5", "--version takes RELEASE.REVISION, two whole numbers, not \"5\""},
      {"--time-limit", "-1", "--time-limit takes a number of seconds from 0 (no limit) to 86400, not \"-1\""},
      {"--time-limit", "nan", "--time-limit takes a number of seconds from 0 (no limit) to 86400, not \"nan\""},
      {"--frames", "3-1",
       "--frames takes FIRST-LAST, whole numbers from 1 to 100000 with FIRST not above LAST, not \"3-1\""},
      {"--frames", "1-\x1b[2J", "--frames takes FIRST-LAST, whole numbers from 1 to 100000 with FIRST not above "
                                "LAST, not \"1-\\x1B[2J\""},
  };
  for (const auto& b : bad) {
    out = RunProgram({RAVLEX_HOST, "--plugin", RAVLEX_PLUGIN, "--scene", DEMO_SCENE, "--home", RAVLEX_HOME,
                      b.option, b.value},
                     &status);
    EXPECT_EQ(2, status) << b.option << " " << b.value;
    // Position 0 means that the message opens the output, with nothing printed before it, and that
    // the usage text follows directly on the next line.
    EXPECT_EQ(0u, out.find(std::string("ravlex-host: ") + b.said + "\nusage: ")) << out;
  }
  // The option comes last with nothing after it, which has a message of its own, different from
  // that for a bad value.
  out = RunProgram({RAVLEX_HOST, "--plugin", RAVLEX_PLUGIN, "--scene", DEMO_SCENE, "--home", RAVLEX_HOME,
                    "--mode"},
                   &status);
  EXPECT_EQ(2, status);
  EXPECT_EQ(0u, out.find("ravlex-host: --mode needs a value: 0 or 1\n")) << out;

  // The endless loop, in the program, bounded by the time limit (and by timeout should the
  // limit fail).
  std::ofstream(scratch + "/endless.scene") << kEndlessScene;
  // timeout ends the program after 60 seconds and kills it 5 seconds later if it is still there.
  // It then exits with a status other than 0, so the check below also fails when the program's own
  // limit of 0.3 s did not work.
  out = RunProgram({"timeout", "-k", "5", "60", RAVLEX_HOST, "--plugin", RAVLEX_PLUGIN, "--scene",
                    scratch + "/endless.scene", "--home", RAVLEX_HOME, "--preferences", scratch,
                    "--temporary", scratch, "--time-limit", "0.3"},
                   &status);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("frame 1: the evaluation ran past the time limit of 0.3 s; the host "
                                        "stopped it with Shift+Escape\nframe 1: motion stopped: calculation "
                                        "interrupted by user\n"))
      << out;
}

}  // namespace
