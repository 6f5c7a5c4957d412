// The language's scene built-ins through the frame: the object constructors, exists, lookat
// and placeat.

#include <cmath>
#include <cstring>

#include "FrameFixture.h"

namespace {

// Builds a scene description with the expression pasted in unchanged. The order of the objects
// counts: cube is index 0, b is 1, holder is 2, a is 3 and out is 4, and tests below rely on these
// indices. b stands 5 units down the negative z axis from the cube, which the lookat and placeat
// results are worked out from.
std::string SceneText(const std::string& expression) {
  return "frames 10\nobject cube CRSS\nchannel 101 CORD position = 0 0 0\n"
         "channel 112 REAL rx = 0\nchannel 113 REAL ry = 0\nchannel 114 REAL rz = 0\n"
         "object b CRSS\nchannel 101 CORD position = 0 0 -5\n"
         "object holder GRUP\nobject a CRSS parent holder\n"
         "object out CRSS\nchannel 101 CORD answer = 0 0 0\nchannel 200 REAL result = 0\n"
         "plugin rv\nsource cube.position cube 101\nsource b.position b 101\n"
         "source out.answer out 101\nsource out.result out 200\n"
         "expression\n" + expression + "\nend\n";
}

class Scene : public FrameTest {
 protected:
  // Makes a new host for each call, so one test can call it several times and read only the writes
  // of the latest run. Frames count from 1 here, while the "@" in the texts of Writes counts from
  // 0: frame 1 shows as "@0".
  StandInHost::Instance* Run(const std::string& expression, int32_t frame = 1) {
    MakeHost(SceneText(expression));
    StandInHost::Instance* rv = Start("rv");
    RunFrame(frame);
    return rv;
  }
  std::vector<std::string> Log(const char* prefix) {
    std::vector<std::string> out;
    // Comparing at position 0 only makes this a test for the prefix, not a search through the
    // text.
    for (const std::string& r : host->requestLog)
      if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }
};

TEST_F(Scene, ACrossIsCreatedOnceAndKeyed) {
  // The same name is used twice in one expression. The first call creates the object and answers
  // 1, the second finds it and answers 0, so the sum is 1 * 10 + 0 = 10. Two creations would give
  // 11.
  StandInHost::Instance* rv = Run("out.result = create_cross(\"x\", \"\", vec(1, 2, 3), vec(0, 90, 0)) * 10 + create_cross(\"x\", \"\", vec(1, 2, 3), vec(0, 90, 0));");
  EXPECT_EQ((std::vector<std::string>{"AOBJ CRSS x parent -1 size 0 0 0 offset 0 0 0"}), Log("AOBJ"));
  std::vector<std::string> keys;
  // The final write of out.result is left out by this filter; it is checked separately below.
  for (const HostWrite& w : host->writes)
    if (w.request == Code("SCHK")) keys.push_back(w.object + "." + w.channel + " = " + w.value);
  EXPECT_EQ((std::vector<std::string>{"x.position = (1, 2, 3)", "x.rotation_x = 0", "x.rotation_y = 90",
                                      "x.rotation_z = 0"}),
            keys);
  EXPECT_EQ("10", host->writes.back().value);  // 1 then 0
  EXPECT_EQ(0, Data(rv)->expressionStatus);
}

TEST_F(Scene, UnderAParentThePositionIsTheOffsetAndABoneIsSized) {
  Run("create_bone(\"arm\", \"holder\", vec(1, 2, 3), vec(0, 0, 0), 2);");
  // Parent 2 is the index of holder in the scene. The length 2 becomes a size of -2 along z, and
  // the position goes into the offset.
  EXPECT_EQ((std::vector<std::string>{"AOBJ BONE arm parent 2 size 0 0 -2 offset 1 2 3"}), Log("AOBJ"));
  std::vector<std::string> keys;
  for (const HostWrite& w : host->writes) keys.push_back(w.channel + " = " + w.value);
  // There is no position key, since the offset already carries the position; without a parent the
  // position is keyed and the offset stays zero.
  EXPECT_EQ((std::vector<std::string>{"rotation_x = 0", "rotation_y = 0", "rotation_z = 0", "length = 2"}), keys);
  EXPECT_EQ(1u, Log("DCHF").size());
}

TEST_F(Scene, ConstructorErrors) {
  const struct {
    const char* text;
    int32_t code;
    const char* message;
  } cases[] = {
      {"create_box(\"q\", \"\", vec(0,0,0), vec(0,0,0));", 19, "function takes 5 arguments"},
      {"create_cross(\"q\", \"nowhere\", vec(0,0,0), vec(0,0,0));", 37, "object not found: nowhere"},
      {"create_cross(\"a\", \"\", vec(0,0,0), vec(0,0,0));", 39, "an object with that name (a) already exists"},
      {"create_radiallight(\"q\", \"\", nothing);", 49, "uninitialized variable"},
      {"x = lookat(cube.position);", 19, "function takes 2 arguments"},
      {"x = placeat(cube.position, vec(1,1,1), 3);", 19, "function takes 2 arguments"},
      {"x = placeat(cube.position, 3);", 19, "vector exspected"},
      {"x = lookat(1, b.position);", 42, "must be position variable"},
      {"x = exists(\"a\", \"b\");", 19, "function should take only one argument"},
  };
  // The codes and the message texts are both compared exactly, so changing the wording of a
  // message means changing this table. Code 19 is shared by several messages, which is why the
  // number alone would not tell the cases apart.
  for (const auto& c : cases) {
    StandInHost::Instance* rv = Run(c.text);
    EXPECT_EQ(c.code, Data(rv)->lastCalculatorError.ID) << c.text;
    EXPECT_EQ(c.message, std::string(Data(rv)->lastCalculatorError.explanationString)) << c.text;
  }
}

TEST_F(Scene, ExistsLooksTheNameUp) {
  Run("out.answer = vec(exists(\"a\"), exists(\"ghost\"), 0);");
  EXPECT_EQ((std::vector<std::string>{"out.answer@0 = (1, 0, 0)"}), Writes());
}

TEST_F(Scene, LookatGivesTheAnglesTowardTheOther) {
  // The added 1 in z separates success from failure: success gives 0 + 1 = 1, while the failure
  // answer would give -1 + 1 = 0.
  Run("out.answer = lookat(cube.position, b.position) + vec(0, 0, 1);");
  EXPECT_EQ((std::vector<std::string>{"out.answer@0 = (0, 0, 1)"}), Writes());  // straight ahead
  // The same position: the failure answer (0, 0, -1).
  Run("out.answer = lookat(cube.position, cube.position) + vec(1, 0, 0);");
  EXPECT_EQ((std::vector<std::string>{"out.answer@0 = (1, 0, -1)"}), Writes());
  // B to the side: a quarter turn about y.
  MakeHost(SceneText("out.answer = lookat(cube.position, b.position);"));
  // The scene has to be changed after MakeHost and before Start, so Run cannot be used here. The
  // base is a raw byte store, and the copy below needs room for three doubles in it.
  host->scene.objects[1].channels[0].base = host->scene.objects[0].channels[0].base;
  double side[3] = {5, 0, 0};
  std::memcpy(host->scene.objects[1].channels[0].base.data(), side, sizeof side);
  Start("rv");
  RunFrame(1);
  ASSERT_EQ(1u, host->writes.size());
  // Either sign passes: the test fixes the size of the turn and its axis, not its direction.
  EXPECT_TRUE(host->writes[0].value == "(0, 90, 0)" || host->writes[0].value == "(0, -90, 0)")
      << host->writes[0].value;
}

TEST_F(Scene, PlaceatTakesAPointIntoTheObjectsFrame) {
  // b is not turned, so only its position is taken off: (1 - 0, 1 - 0, 1 - (-5)) = (1, 1, 6).
  Run("out.answer = placeat(b.position, vec(1, 1, 1));");
  EXPECT_EQ((std::vector<std::string>{"out.answer@0 = (1, 1, 6)"}), Writes());
}

TEST_F(Scene, SetupWritesItsAssignmentsAtOnceInTheFirstFrameOnly) {
  Run("setup() { cube.position = vec(4, 5, 6); } out.answer = vec(1, 1, 1);");
  // The assignment to out.answer must not appear in the first frame, so a single write is
  // expected.
  ASSERT_EQ(1u, host->writes.size());
  EXPECT_EQ(Code("SCHK"), host->writes[0].request);
  EXPECT_EQ("cube.position", host->writes[0].object + "." + host->writes[0].channel);
  EXPECT_EQ("(4, 5, 6)", host->writes[0].value);
  // The host is new and is asked for frame 2 at once, so the frame number decides that setup is
  // passed over.
  Run("setup() { cube.position = vec(4, 5, 6); } out.answer = vec(1, 1, 1);", 2);
  EXPECT_EQ((std::vector<std::string>{"out.answer@1 = (1, 1, 1)"}), Writes());
}

}  // namespace
