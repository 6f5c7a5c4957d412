/*
 * Checks that the scene functions of the expression language hand their arguments to the scene
 * installed with ExprSetScene, and that they fail with an error when none is installed. The tests
 * look a function up by name in the symbol table, run it through a BuiltinCall and compare the
 * outcome with what a recording scene noted, or with the reported error. The installed scene is
 * state shared between tests, so the fixture fills the symbol table before a test and uninstalls
 * the scene after it.
 */
#include "SceneBuiltins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinCallSupport.h"
#include "BuiltinTable.h"
#include "ExprScene.h"
#include "symbol.h"

namespace {

using namespace builtin_test;

// Records what reaches the scene and answers like a host that created the object.
class RecordingScene : public ExprScene {
 public:
  std::vector<std::string> calls;
  std::vector<int32_t> argcounts;

  bool CreateObject(ExprSceneObject kind, value* stack, int32_t argcount, calcDataRec*) override {
    calls.push_back("create " + std::to_string(kind));
    argcounts.push_back(argcount);
    // The answer goes back through stack[0], which is where the test's call.result() gets its 1.
    stack[0].setFloat(1);
    return true;
  }
  bool ExistsObject(value* stack, int32_t argcount, calcDataRec*) override {
    return Note("exists", stack, argcount);
  }
  bool LookAt(value* stack, int32_t argcount, calcDataRec*) override {
    return Note("lookat", stack, argcount);
  }
  bool PlaceAt(value* stack, int32_t argcount, calcDataRec*) override {
    return Note("placeat", stack, argcount);
  }

 private:
  bool Note(const char* what, value* stack, int32_t argcount) {
    calls.push_back(what);
    argcounts.push_back(argcount);
    // Differs from the 1 that CreateObject answers, so a result also tells which kind of operation
    // produced it.
    stack[0].setFloat(2);
    return true;
  }
};

class SceneBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { initSystemVars(); }
  // The scenes are locals of the test bodies and already destroyed at this point, so the pointer
  // must not stay installed for the next test.
  void TearDown() override { ExprSetScene(nullptr); }
};

TEST_F(SceneBuiltins, ConstructorsReachTheSceneWithTheirKind)
{
  RecordingScene scene;
  ExprSetScene(&scene);
  // The position in this array is the expected ExprSceneObject value, so the names must keep the
  // order of the enum: create_box at index 1 has to be recorded as "create 1".
  const char* const names[kSceneObjectCount] = {
      "create_cross",         "create_box",          "create_joint",
      "create_bone",          "create_camera",       "create_cameralight",
      "create_parallellight", "create_radiallight",  "create_ambientlight",
      "create_spotlight",     "create_tubelight",    "create_radialdomeilluminator",
      "create_radialboxilluminator", "create_smoker"};
  for (int kind = 0; kind < kSceneObjectCount; ++kind) {
    BuiltinCall call;
    ASSERT_TRUE(call.Run(symbol::find(names[kind])->function(), {S("a"), S(""), V(1, 2, 3)}));
    EXPECT_EQ(1, call.result().getFloat());
    EXPECT_EQ("create " + std::to_string(kind), scene.calls.back()) << names[kind];
    EXPECT_EQ(3, scene.argcounts.back());
  }
}

TEST_F(SceneBuiltins, OtherFunctionsReachTheirOperation)
{
  RecordingScene scene;
  ExprSetScene(&scene);
  const std::pair<const char*, const char*> cases[] = {{"exists", "exists"},
                                                       {"lookat", "lookat"},
                                                       {"placeat", "placeat"}};
  for (const auto& c : cases) {
    BuiltinCall call;
    ASSERT_TRUE(call.Run(symbol::find(c.first)->function(), {F(1), F(2)}));
    EXPECT_EQ(c.second, scene.calls.back()) << c.first;
    EXPECT_EQ(2, scene.argcounts.back());
    EXPECT_EQ(2, call.result().getFloat());
  }
}

TEST_F(SceneBuiltins, WithoutASceneEveryCallFails)
{
  ExprSetScene(nullptr);
  for (const char* name : {"create_cross", "exists", "lookat", "placeat"}) {
    BuiltinCall call;
    EXPECT_FALSE(call.Run(symbol::find(name)->function(), {F(1)})) << name;
    ASSERT_EQ(1u, call.errors().size()) << name;
    EXPECT_EQ(23, call.errors()[0].code);
    EXPECT_EQ("invalid function call", call.errors()[0].text);
    // The error range is 1 to 4 here, not the range of the argument.
    EXPECT_EQ(1u, call.errors()[0].start);
    EXPECT_EQ(4u, call.errors()[0].end);
  }
}

}  // namespace
