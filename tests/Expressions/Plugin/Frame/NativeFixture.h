#ifndef NATIVEFIXTURE_H
#define NATIVEFIXTURE_H

// The scene and the steps of the native path's tests: a host whose instance the user
// compiled, and the writes of an interpreted run to hold the compiled ones against.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "Generation.h"
#include "NativeLibraries.h"

namespace native_test {

inline const char* const kObjects =
    "frames 12\nfps 25\n"
    "object cube CRSS\nchannel 101 CORD position = 0 0 0\nkey 4 = 1 2 3\n"
    "channel 200 REAL amount = 0.25\nkey 6 = 3.5\n"
    "object light LITE\nchannel 300 CRGB color = 10 20 30\nchannel 301 ARGB tint = 1 2 3 4\n"
    "object other CRSS\nchannel 101 CORD position = 0 0 0\nchannel 201 REAL weight = 0\n"
    "channel 202 REAL count = 0\n";

inline const char* const kSources =
    "source cube.position cube 101\nsource cube.amount cube 200\nsource light.color light 300\n"
    "source light.tint light 301\nsource other.position other 101\nsource other.weight other 201\n"
    "source other.count other 202\n";

inline std::string Scene(const std::string& expression, const std::string& options = "") {
  return std::string(kObjects) + "plugin rv\noption strictSyntax 1\n" + options + kSources +
         "expression\n" + expression + "\nend\n";
}

class NativePath : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    builds = preferences + "/Ravlex Builds/";
    // A loaded machine may take longer than the default 30 s over a long text's build; a test
    // of the time-out writes its own.
    std::ofstream(preferences + "/Ravlex.preferences") << "CompilerTimeOut 600\n";
  }

  // What the editor's Compile does: a check of the syntax when the text has not run, then the
  // translation for the user.
  bool CompileAsTheUser(StandInHost::Instance* i, bool askUser = false) {
    PluginDataRec* d = Data(i);
    if (d->expressionStatus != kExpressionOK) {
      d->writeProtect = 1;
      DoGenerate_(d, d->startFrame + 1, d->startFrame + 1, true);
      d->writeProtect = 0;
      d->lastexecutedframe = -2;
    }
    return translateToCpp(d, askUser, kTranslateForUser);
  }

  // A new host of the expression, its instance compiled by the user.
  StandInHost::Instance* StartCompiled(const std::string& expression) {
    MakeHost(Scene(expression));
    StandInHost::Instance* rv = Start("rv");
    EXPECT_TRUE(CompileAsTheUser(rv)) << Data(rv)->lastCalculatorError.explanationString;
    return rv;
  }

  int Builds() const {
    int n = 0;
    if (std::filesystem::exists(builds))
      for (const auto& e : std::filesystem::directory_iterator(builds)) n += e.path().extension() == ".record";
    return n;
  }

  // The writes of an interpreted run, which must not fail.
  std::vector<std::string> Interpreted(const std::string& scene) {
    MakeHost(scene);
    StandInHost::Instance* rv = Start("rv");
    RunFrames(1, 12);
    EXPECT_EQ(kExpressionOK, Data(rv)->expressionStatus) << Data(rv)->lastCalculatorError.explanationString;
    return Writes();
  }

  std::string builds;
};

}  // namespace native_test

#endif
