// console, coord and beep.

#include <gtest/gtest.h>

#include <string>

#include "ExprDriver.h"

namespace {

// Runs one expression through the driver. The sources become the variables that coord can read,
// and frame is the current frame, so tests that need neither leave both at their defaults.
DriverResult RunText(const std::string& text, std::vector<DriverSource> sources = {}, int32_t frame = 0) {
  DriverRun run;
  run.text = text;
  run.sources = std::move(sources);
  run.frame = frame;
  return RunExpression(run);
}

TEST(Console, GoesToBothOutputsWithThePrefix) {
  DriverResult r = RunText("x = console(\"a\", 1.5, -0.0000000000001)");
  ASSERT_TRUE(r.ok) << FormatResult(r);
  ASSERT_EQ(1u, r.console.size());
  // The arguments are joined without separators: "a", then 1.5 as "1.5", then the tiny negative
  // number as "0" with no minus sign. The final 0 is therefore the third argument, not a second
  // decimal of the second.
  EXPECT_EQ("RV: a1.50", r.console[0]);
  ASSERT_EQ(1u, r.debugMessages.size());
  EXPECT_EQ(r.console[0], r.debugMessages[0]);
  EXPECT_EQ("0", r.variable("x")->shown);
}

TEST(Console, LongMessagesAreCutAt255Characters) {
  std::string text(250, 't');
  DriverResult r = RunText("s = \"" + text + "\"; console(s, s, vec(1, 2, 3))");
  ASSERT_TRUE(r.ok) << FormatResult(r);
  ASSERT_EQ(1u, r.console.size());
  EXPECT_EQ(255u, r.console[0].size());
  // The limit of 255 includes the prefix: 4 characters of "RV: " leave 251, which are the whole
  // first s and one character of the second. The vector is lost entirely.
  EXPECT_EQ("RV: " + std::string(251, 't'), r.console[0]);
  EXPECT_EQ(r.console[0], r.debugMessages[0]);

  // What fits is unchanged.
  DriverResult fits = RunText("console(\"" + std::string(200, 'u') + "\", vec(1, 2, 3))");
  EXPECT_EQ("RV: " + std::string(200, 'u') + "<<1,2,3>>", fits.console[0]);
}

TEST(Console, OtherTypesPrintNothing) {
  // The "|" shows that the skipped object and data arguments do not end the message, since text
  // after them still arrives.
  DriverResult r = RunText("object o; data d; console(o, d, \"|\")");
  ASSERT_TRUE(r.ok) << FormatResult(r);
  EXPECT_EQ("RV: |", r.console[0]);
}

TEST(Beep, SoundsAndAnswersZero) {
  DriverResult r = RunText("x = beep(1, 2); beep()");
  ASSERT_TRUE(r.ok) << FormatResult(r);
  EXPECT_EQ(2, r.beeps);
  EXPECT_EQ("0", r.variable("x")->shown);
}

DriverSource Position(const char* name, int32_t type, int32_t channel) {
  DriverSource s;
  s.variableName = name;
  s.type = type;
  s.channelnum = channel;
  return s;
}

TEST(Coord, AsksForTheCurrentOrTheGivenFrame) {
  DriverResult now = RunText("x = coord(pos)", {Position("pos", 2, 101)}, 4);
  ASSERT_TRUE(now.ok) << FormatResult(now);
  EXPECT_EQ("(5, 6, 7)", now.variable("x")->shown);
  EXPECT_EQ(std::vector<int32_t>{4}, now.positionFrames);

  // The frame argument is truncated, not rounded: 2.9 asks for frame 2. The expected (3, 4, 5)
  // against (5, 6, 7) at frame 4 confirms that the position came from the requested frame.
  DriverResult given = RunText("x = coord(pos, 2.9)", {Position("pos", 2, 101)}, 4);
  ASSERT_TRUE(given.ok) << FormatResult(given);
  EXPECT_EQ(std::vector<int32_t>{2}, given.positionFrames);
  EXPECT_EQ("(3, 4, 5)", given.variable("x")->shown);
}

TEST(Coord, OnlyPositionChannelsQualify) {
  for (int32_t channel : {100, 102, 106, 200}) {
    DriverResult r = RunText("x = coord(p)", {Position("p", 1, channel)});
    ASSERT_FALSE(r.ok) << channel;
    EXPECT_EQ(42, r.lastError()->code);
    // The empty list shows that the channel is rejected before a position is asked for.
    EXPECT_TRUE(r.positionFrames.empty());
  }
}

}  // namespace
