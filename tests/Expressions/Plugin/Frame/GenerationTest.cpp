// Per-frame evaluation through the host's project-info rounds: the frame filter, repeated
// frames, writing every object of a name, the evaluation errors and their dialog, and the
// rounds of one pass.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "ExprInput.h"
#include "FrameFixture.h"
#include "Generation.h"

namespace {

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The extra text lands between the plug-in's sources and its expression, so it can hold options as
// well as further source lines.
std::string Scene(const std::string& extra, const std::string& expression) {
  return "frames 30\nfps 25\n"
         "object cube CRSS\nchannel 101 CORD position = 0 0 0\n"
         "object target CRSS\nchannel 101 CORD position = 0 0 -5\n"
         "object control CRSS\nchannel 200 REAL amount = 1\n"
         "plugin rv\nsource cube.position cube 101\nsource control.amount control 200\n" +
         extra + "expression\n" + expression + "\nend\n";
}

class Generation : public FrameTest {};

TEST_F(Generation, TheFrameFilterRunsFromTheStartEveryNthFrame) {
  MakeHost(Scene("option startFrame 10\noption nthFrame 3\n", "cube.position = vec(frame, 0, 0);"));
  Start("rv");
  // These are frames 0 to 19 as the expression counts them. Starting at 10 in steps of 3 leaves
  // 10, 13, 16 and 19, the last of them on the final frame run.
  RunFrames(1, 20);
  EXPECT_EQ((std::vector<std::string>{"cube.position@10 = (10, 0, 0)", "cube.position@13 = (13, 0, 0)",
                                      "cube.position@16 = (16, 0, 0)", "cube.position@19 = (19, 0, 0)"}),
            Writes());
  // An end frame: the request for frame 7 (0-based 6) evaluates nothing.
  MakeHost(Scene("option endFrame 5\n", "cube.position = vec(frame + 1, 0, 0);"));
  Start("rv");
  RunFrame(7);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(Generation, AnUnchangedFrameRunsOnceAndAChangedSourceRunsItAgain) {
  MakeHost(Scene("", "console(\"ran\"); x = control.amount;"));
  StandInHost::Instance* rv = Start("rv");
  testing::internal::CaptureStderr();
  host->ProjectInfo(rv, 5, 1);
  host->ProjectInfo(rv, 5, 1);  // forced: same inputs, same transforms
  // Index 4 is frame 5. The cube's base is three zero doubles, and a REAL takes the first 8 of
  // those 24 bytes, so the amount goes from 1 to 0.
  host->scene.objects[size_t(host->scene.Find("control"))].channels[0].frames[4] =
      host->scene.objects[size_t(host->scene.Find("cube"))].channels[0].base;  // amount 0 now
  host->ProjectInfo(rv, 5, 1);
  std::string said = testing::internal::GetCapturedStderr();
  // Three rounds give two runs: the first, and the third after the amount changed. The second
  // finds the same inputs and is skipped.
  EXPECT_EQ(2, Count(said, "RV: ran")) << said;
  EXPECT_EQ(0, Data(rv)->expressionStatus);
}

TEST_F(Generation, AnEmptyExpressionReadsNothing) {
  MakeHost("object cube CRSS\nchannel 101 CORD position = 0 0 0\nplugin rv\nsource cube.position cube 101\n");
  StandInHost::Instance* rv = Start("rv");
  RunFrame(1);
  // The scene declares a source, but without an expression not one channel value is asked for.
  EXPECT_EQ(0, host->CountOf("GCHF"));
  EXPECT_EQ(0, Data(rv)->expressionStatus);
}

TEST_F(Generation, AHashWritesEveryObjectOfTheName) {
  MakeHost("frames 5\n"
           "object cube CRSS\nchannel 101 CORD position = 0 0 0\n"
           "object other CRSS\nchannel 101 CORD position = 0 0 0\n"
           "object cube CRSS\nchannel 101 CORD position = 0 0 0\n"
           "object cube CRSS\nchannel 101 CORD position = 0 0 0\n"
           "plugin rv\nsource cube#.position cube 101\n"
           "expression\ncube#.position = vec(1, 2, 3);\nend\n");
  Start("rv");
  RunFrame(1);
  // The source line names a single cube, yet the three objects of that name are each written, and
  // "other", which stands between them, is left alone.
  EXPECT_EQ(3, host->CountOf("ACHF"));
  for (const HostWrite& w : host->writes) EXPECT_EQ("cube", w.object);
}

// An empty text means that the description is not compared; the language case uses this, so its
// wording is not fixed here.
struct ErrorCase {
  const char* name;
  std::string scene;
  std::string text;
};

TEST_F(Generation, EvaluationErrorsTurnTheInstanceOffWithTheirDialog) {
  // The third case spells out its own scene because it needs a cube whose position is marked
  // fixed, which Scene() does not offer.
  const ErrorCase cases[] = {
      {"object", Scene("source ghost.position ghost 101\n", "x = 1;"), "object not found: ghost"},
      {"channel", Scene("source cube.nothing cube 999\n", "x = 1;"), "channel not found: cube.nothing"},
      {"animatable",
       "object cube CRSS\nchannel 101 CORD position fixed = 0 0 0\nplugin rv\n"
       "source cube.position cube 101\nexpression\ncube.position = vec(1, 1, 1);\nend\n",
       "channel not animatable: cube.position"},
      {"language", Scene("", "x = 1 +;"), ""},
  };
  for (const ErrorCase& c : cases) {
    MakeHost(c.scene);
    StandInHost::Instance* rv = Start("rv");
    RunFrame(2);
    // This has to be an ASSERT: the next line takes the first dialog, which would not exist if
    // none was shown.
    ASSERT_EQ(1u, host->dialogs.size()) << c.name;
    const HostDialogShown& d = host->dialogs[0];
    EXPECT_EQ(4715, d.id);
    EXPECT_EQ("rv", d.title);
    EXPECT_EQ("error in expression. Ravlex turned off", d.texts.at(3));
    EXPECT_FALSE(d.visible.at(5));
    EXPECT_EQ(Data(rv), d.extraData);
    if (!std::string(c.text).empty()) {
      EXPECT_EQ(c.text, host->Describe(rv, 1000)) << c.name;
    }
    EXPECT_EQ(1, Data(rv)->expressionStatus);
    // Turned off: the next frames evaluate nothing and show nothing.
    int32_t reads = host->CountOf("GCHF");
    RunFrames(3, 4);
    EXPECT_EQ(1u, host->dialogs.size()) << c.name;
    EXPECT_EQ(reads, host->CountOf("GCHF")) << c.name;
  }
}

TEST_F(Generation, AReadThatGivesNoValueIsAnErrorNotACrash) {
  MakeHost(Scene("", "cube.position = vec(1, 1, 1);"));
  StandInHost::Instance* rv = Start("rv");
  // The host answers "done" without pointing at a value.
  filter = [](uint32_t request, int32_t, void* record) {
    if (request != Code("GCHF")) return -1;
    static_cast<HostGetChannelFrameRec*>(record)->theData = nullptr;
    return 0;
  };
  RunFrame(1);
  // Every source is still read: the last one that failed is described.
  EXPECT_EQ("cannot read channel value: control.amount", host->Describe(rv, 1000));
  EXPECT_EQ(0, host->CountOf("ACHF"));
}

// The keys go down once the frame has written its result.
// A value at the very end of the host's memory: reading a byte more than its type has would
// fault.
TEST_F(Generation, AValueIsReadWithItsTypesSizeOnly) {
  MakeHost(Scene("", "cube.position = vec(control.amount * 2, 0, 0);"));
  StandInHost::Instance* rv = Start("rv");
  long page = sysconf(_SC_PAGESIZE);
  // Two pages, the second without access. Values are laid against the end of the first: with
  // 4096-byte pages a REAL takes bytes 4088 to 4095 and a vector 4072 to 4095, so one byte more
  // touches the closed page.
  unsigned char* pages = static_cast<unsigned char*>(
      mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(MAP_FAILED, pages);
  ASSERT_EQ(0, mprotect(pages + page, size_t(page), PROT_NONE));
  filter = [&](uint32_t request, int32_t size, void* record) {
    if (request != Code("GCHF")) return -1;
    auto* rec = static_cast<HostGetChannelFrameRec*>(record);
    // Calls the host directly. Going through the record's own procedure would enter this filter
    // again without end.
    int32_t answer = StandInHost::HostProc(request, size, record);
    if (answer != 0) return answer;
    size_t n = rec->theDataType == Code("REAL") ? 8 : 24;
    unsigned char* at = pages + page - n;
    std::memcpy(at, rec->theData, n);
    rec->theData = at;
    return 0;
  };
  RunFrame(1);
  EXPECT_EQ((std::vector<std::string>{"cube.position@0 = (2, 0, 0)"}), Writes());
  EXPECT_EQ(0, Data(rv)->expressionStatus);
  // The filter holds references to this test's locals and hands out pointers into the pages. It
  // must be gone before the pages are unmapped and before TearDown finishes the instance, which
  // can send more requests.
  filter = nullptr;
  munmap(pages, size_t(2 * page));
}

// One flag answers for both keys, so they go down together.
class ShiftEscape : public ExprInput {
 public:
  bool down = false;
  bool ShiftPressed() override { return down; }
  bool EscapePressed() override { return down; }
};

TEST_F(Generation, ShiftEscapeInterruptsTheCalculation) {
  MakeHost(Scene("", "cube.position = vec(frame, 2, 3);"));
  StandInHost::Instance* rv = Start("rv");
  ShiftEscape keys;
  ExprSetInput(&keys);
  filter = [&keys](uint32_t request, int32_t, void*) {
    // The keys go down when the frame asks for its write, so the calculation has already produced
    // a value. Returning -1 still lets the host record that write.
    if (request == Code("ACHF")) keys.down = true;
    return -1;
  };
  RunFrame(4);
  // The keys object lives on this test's stack, while TearDown finishes the instance before it
  // resets the input, so the pointer is taken back here.
  ExprSetInput(nullptr);
  EXPECT_EQ("calculation interrupted by user", host->Describe(rv, 1000));
  EXPECT_EQ(1001, Data(rv)->lastCalculatorError.ID);
  ASSERT_EQ(1u, host->dialogs.size());
  EXPECT_EQ("Ravlex disabled by user", host->dialogs[0].texts.at(3));
  // What the frame wrote before the keys were seen stays written.
  EXPECT_EQ((std::vector<std::string>{"cube.position@3 = (3, 2, 3)"}), Writes());
}

TEST_F(Generation, TheErrorDialogNeedsItsResourceFile) {
  MakeHost(Scene("source ghost.position ghost 101\n", "x = 1;"));
  Start("rv");
  // The file goes only after the instance has started, so the start succeeds and the error dialog
  // is what misses it.
  std::filesystem::remove(home + "/Ravlex.rsc");
  // Counted just before the failing frame; the same number afterwards shows that the failed dialog
  // leaves no handle behind.
  size_t handles = HostOpenHandles();
  testing::internal::CaptureStderr();
  RunFrame(1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(host->dialogs.empty());
  EXPECT_NE(std::string::npos, said.find("RV: fatal: no resource file"));
  EXPECT_EQ(handles, HostOpenHandles());
}

TEST_F(Generation, TheRoundsOfAPass) {
  MakeHost(Scene("source target.position target 101\n",
                 "console(\"ran\"); p = placeat(target.position, vec(0, 0, 0)); "
                 "cube.position = vec(zcomp(p), control.amount, 0);"));
  StandInHost::Instance* rv = Start("rv");
  // Sends the given rounds for one frame and returns how often the expression ran, counted by the
  // line it prints to stderr.
  auto rounds = [&](int32_t frame, std::initializer_list<int32_t> which) {
    testing::internal::CaptureStderr();
    for (int32_t r : which) host->ProjectInfo(rv, frame, r);
    return Count(testing::internal::GetCapturedStderr(), "RV: ran");
  };
  EXPECT_EQ(0, rounds(3, {0}));
  EXPECT_EQ(1, host->CountOf("PIRQ"));
  EXPECT_EQ(1, rounds(3, {1}));  // evaluates and asks to be forced once more
  EXPECT_EQ(0, rounds(3, {2}));  // forced, and nothing it read has moved
  // A changed source value alone does not count in a forced run.
  EXPECT_EQ(1, rounds(4, {0, 1})) << host->Describe(rv, 1000);
  // Index 3 is frame 4: the amount becomes 0 between the normal round and the forced one, and the
  // forced round still does not evaluate.
  host->scene.objects[size_t(host->scene.Find("control"))].channels[0].frames[3] =
      host->scene.objects[size_t(host->scene.Find("cube"))].channels[0].base;
  EXPECT_EQ(0, rounds(4, {2}));
  // A moved object whose transform the expression read does, and asks for one more.
  EXPECT_EQ(1, rounds(5, {0, 1}));
  HostChannel& target = host->scene.objects[size_t(host->scene.Find("target"))].channels[0];
  target.frames[4] = target.base;
  // The position is three little-endian doubles, so z fills bytes 16 to 23 and the top bit of byte
  // 23 is its sign: -5 turns into 5.
  target.frames[4][23] ^= 0x80;  // z = 5
  EXPECT_EQ(1, rounds(5, {2}));
  EXPECT_EQ(0, rounds(5, {3}));
  // Frame 6 has not been evaluated yet, so these zeros come from the round numbers and not from
  // unchanged input.
  EXPECT_EQ(0, rounds(6, {0, 10, 11}));
}

TEST_F(Generation, TheRendererEvaluatesOnlyWhenAskedAndWritesNothingBack) {
  HostOptions renderer;
  renderer.renderer = true;
  // The host is a renderer both times; only the scene's option differs. When asked, the expression
  // runs once, but its result does not show up among the writes.
  for (bool asked : {false, true}) {
    MakeHost(Scene(asked ? "option renderInPixlor 1\n" : "", "console(\"ran\"); cube.position = vec(9, 9, 9);"),
             &renderer);
    Start("rv");
    testing::internal::CaptureStderr();
    RunFrame(2);
    EXPECT_EQ(asked ? 1 : 0, Count(testing::internal::GetCapturedStderr(), "RV: ran")) << asked;
    EXPECT_TRUE(Writes().empty());
    EXPECT_GT(host->CountOf("UOBJ"), 0);  // the renderer's object request
  }
}

TEST_F(Generation, KeysAreSetAtTheFramesTime) {
  MakeHost(Scene("option setKeyframes 1\n", "cube.position = vec(frame, 0, 0);"));
  Start("rv");
  RunFrames(3, 4);
  EXPECT_EQ((std::vector<std::string>{"cube.position@2 = (2, 0, 0)", "cube.position@3 = (3, 0, 0)"}), Writes());
  // With the option set, both results go out as ACHK requests and none as ACHF, though they appear
  // in the same list of writes.
  EXPECT_EQ(2, host->CountOf("ACHK"));
  EXPECT_EQ(0, host->CountOf("ACHF"));
}

TEST_F(Generation, FramesPerSecondBelowOneAreTakenAsOne) {
  std::string scene = Scene("", "cube.position = vec(time, 0, 0);");
  // The 6 is the length of "fps 25", so just that setting is replaced.
  scene.replace(scene.find("fps 25"), 6, "fps 0.5");
  MakeHost(scene);
  StandInHost::Instance* rv = Start("rv");
  testing::internal::CaptureStderr();
  RunFrame(3);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("frames per second cannot be used, taking 1")) << said;
  // RunFrame(3) is frame 2, and at 1 frame per second its time is 2. Had 0.5 been used, the time
  // would be 4.
  EXPECT_EQ((std::vector<std::string>{"cube.position@2 = (2, 0, 0)"}), Writes());
  EXPECT_EQ(0, Data(rv)->expressionStatus);
}

}  // namespace
