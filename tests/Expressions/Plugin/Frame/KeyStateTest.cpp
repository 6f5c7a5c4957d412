// The keys that stop an evaluation, read on the test command's X display: what looking at
// them costs the display, and that Shift with Escape still stops a runaway loop at once.

#include <chrono>
#include <string>
#include <thread>

#include "FrameFixture.h"
#include "KeyState.h"
#include "XKeyboard.h"

namespace {

std::string Scene(const std::string& expression) {
  return "frames 30\nfps 25\n"
         "object cube CRSS\nchannel 101 CORD position = 0 0 0\n"
         "plugin rv\nsource cube.position cube 101\n"
         "expression\n" + expression + "\nend\n";
}

class KeyState : public FrameTest {};

TEST_F(KeyState, AThousandTokensCostTheDisplayAFewRequests) {
  ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "needs the X display that the test command starts";
  // 6 tokens a statement: 1,012 in all.
  std::string text = "x = 0;";
  for (int i = 0; i < 166; ++i) text += " x = x + 1;";
  text += " cube.position = vec(x, 0, 0);";
  MakeHost(Scene(text));
  StandInHost::Instance* rv = Start("rv");
  const unsigned long before = DisplayRequestsSent();
  ASSERT_GT(before, 0u) << "the display was not opened";
  RunFrame(1);
  const unsigned long requests = DisplayRequestsSent() - before;
  EXPECT_EQ(kExpressionOK, Data(rv)->expressionStatus) << Data(rv)->lastCalculatorError.explanationString;
  ASSERT_EQ((std::vector<std::string>{"cube.position@0 = (166, 0, 0)"}), Writes());
  // A look is three requests; asked per token it was 3,000.
  EXPECT_GE(requests, 3u) << "the keys were not looked at";
  EXPECT_LE(requests, 30u) << requests << " requests";
}

TEST_F(KeyState, ShiftWithEscapeStopsARunawayLoopWithinHalfASecond) {
  Keyboard keys;
  ASSERT_TRUE(keys.Open()) << "needs the X display that the test command starts, with XTest";
  MakeHost(Scene("i = 0; while (i < 3e9) i += 1; cube.position = vec(i, 0, 0);"));
  StandInHost::Instance* rv = Start("rv");
  std::chrono::steady_clock::time_point pressed;
  std::thread user([&keys, &pressed] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    keys.Press(Keyboard::kShift, true);
    keys.Press(Keyboard::kEscape, true);
    pressed = std::chrono::steady_clock::now();
  });
  RunFrame(2);
  const auto stopped = std::chrono::steady_clock::now();
  user.join();
  keys.Press(Keyboard::kEscape, false);
  keys.Press(Keyboard::kShift, false);
  EXPECT_EQ(1001, Data(rv)->lastCalculatorError.ID);
  EXPECT_STREQ("calculation interrupted by user", Data(rv)->lastCalculatorError.explanationString);
  EXPECT_LT(std::chrono::duration<double>(stopped - pressed).count(), 0.5);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
