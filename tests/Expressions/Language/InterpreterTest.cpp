// The interpreter entry: system variables, the seeding of the random generator and the
// binding of source channels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExprDriver.h"
#include "Interpreter.h"

namespace {

TEST(InterpreterRandom, TheGeneratorIsTheLinearCongruence) {
  mysrand(1);
  uint32_t state = 1;
  for (int i = 0; i < 5; ++i) {
    // Unsigned arithmetic wraps at 32 bits, which is the modulus of the sequence. Each draw is the
    // 15 bits above the lowest 16.
    state = state * 1103515245u + 12345u;
    EXPECT_EQ((state >> 16) & 0x7FFF, myrand());
  }
  mysrand(0);
  EXPECT_EQ(0u, myrand());  // 12345 >> 16
}

// The empty text draws nothing itself, so these are the first three numbers after the run's
// seeding. Elements of a braced list are evaluated from left to right, which keeps the draws in
// order.
std::vector<uint32_t> DrawsAfter(int32_t frame) {
  DriverRun run;
  run.frame = frame;
  run.text = "";
  RunExpression(run);
  return {myrand(), myrand(), myrand()};
}

TEST(InterpreterRandom, EachFrameSeedsItsOwnSequence) {
  EXPECT_EQ((std::vector<uint32_t>{10627, 6423, 4485}), DrawsAfter(7));
  // Drawing three numbers must not affect the next run: the same frame has to start the same
  // sequence again.
  EXPECT_EQ(DrawsAfter(7), DrawsAfter(7));
  EXPECT_NE(DrawsAfter(7), DrawsAfter(8));
}

TEST(InterpreterSystemVariables, TheEightAreSetForEveryRun) {
  DriverRun run;
  run.frame = 12;
  run.fps = 24;
  run.totalFrames = 250;
  run.startTime = 1.5;
  run.childGroups = 3;
  run.text =
      "a = frame; b = fps; c = time; d = childgroups; e = ispixlor; f = ismovicor; "
      "g = totalframes; h = starttime";
  DriverResult r = RunExpression(run);
  ASSERT_TRUE(r.ok) << FormatResult(r);
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  // The time is 12 / 24 = 0.5; the start time of 1.5 is reported separately and not added.
  const char* values[] = {"12", "24", "0.5", "3", "0", "1", "250", "1.5"};
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(nullptr, r.variable(names[i])) << names[i];
    EXPECT_EQ(values[i], r.variable(names[i])->shown) << names[i];
  }
  // They are ordinary variables: the text may change them; the next run sets them again.
  run.text = "frame = 99";
  // With the variables kept, emptying the user table cannot be what brings 12 back after the text
  // wrote 99.
  run.keepVariables = true;
  RunExpression(run);
  run.text = "x = frame";
  DriverResult again = RunExpression(run);
  EXPECT_EQ("12", again.variable("x")->shown);
}

// Sources built here keep the default channel 200 and slope 1 unless the test changes them.
DriverSource Source(const char* name, int32_t type, double x, double y = 0, double z = 0,
                    double a = 0) {
  DriverSource s;
  s.variableName = name;
  s.type = type;
  s.value[0] = x;
  s.value[1] = y;
  s.value[2] = z;
  s.value[3] = a;
  return s;
}

TEST(InterpreterSources, ReadSourcesStayUnchangedAndWrittenOnesAreCopiedBack) {
  DriverRun run;
  run.sources = {Source("p", 1, 4), Source("v", 2, 1, 2, 3), Source("c", 3, 1, 2, 3, 4),
                 Source("pos.X", 1, 7)};
  run.text = "x = p + pos; v = vec(5, 6, 7); c.A = 9";
  DriverResult r = RunExpression(run);
  ASSERT_TRUE(r.ok) << FormatResult(r);
  // 4 from p plus 7 from the source named pos.X, which the text reads simply as pos.
  EXPECT_EQ("11", r.variable("x")->shown);
  ASSERT_EQ(4u, r.sources.size());
  EXPECT_EQ(0, r.sourcesChanged[0]);
  EXPECT_EQ(4, r.sources[0].value[0]);
  EXPECT_EQ(1, r.sourcesChanged[1]);
  EXPECT_EQ(5, r.sources[1].value[0]);
  EXPECT_EQ(6, r.sources[1].value[1]);
  EXPECT_EQ(7, r.sources[1].value[2]);
  EXPECT_EQ(1, r.sourcesChanged[2]);
  // Writing c.A marks the whole source as changed, yet the other components must come back with
  // their old values.
  EXPECT_EQ(1, r.sources[2].value[0]);
  EXPECT_EQ(9, r.sources[2].value[3]);
  EXPECT_EQ(0, r.sourcesChanged[3]);
}

TEST(InterpreterSources, AFailingTextStillCopiesBackWhatItChanged) {
  DriverRun run;
  run.sources = {Source("p", 1, 4), Source("q", 1, 5)};
  // The second statement fails because y is not defined. By then p has been written, while q = 9
  // is not reached.
  run.text = "p = 8; x = y + 1; q = 9";
  DriverResult r = RunExpression(run);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(1, r.sourcesChanged[0]);
  EXPECT_EQ(8, r.sources[0].value[0]);
  EXPECT_EQ(0, r.sourcesChanged[1]);
  EXPECT_EQ(5, r.sources[1].value[0]);
}

TEST(InterpreterSources, AVectorSourceArrivesAsAVector) {
  DriverRun run;
  run.sources = {Source("pos", 2, 1, 2, 3)};
  run.text = "l = length(pos); y = pos.Y";
  DriverResult r = RunExpression(run);
  ASSERT_TRUE(r.ok) << FormatResult(r);
  EXPECT_EQ("2", r.variable("y")->shown);
  // The square root of 1 + 4 + 9 = 14.
  EXPECT_NEAR(3.7416573867739413, r.variable("l")->x, 1e-12);
}

TEST(InterpreterSources, AnExistingSymbolKeepsItsKind) {
  DriverRun first;
  first.text = "p = 1";
  // This run exists to leave p behind as a user variable. The next one keeps the variables, so its
  // source p meets a symbol that is already there.
  RunExpression(first);
  DriverRun run;
  run.keepVariables = true;
  run.sources = {Source("p", 1, 4)};
  run.text = "x = p[2]";
  DriverResult r = RunExpression(run);
  // p stays a plain variable, which cannot be indexed.
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(18, r.lastError()->code);
}

TEST(InterpreterSources, DuringSetupAWriteGoesToTheHostAtOnce) {
  DriverRun run;
  run.setupPhase = true;
  DriverSource p = Source("p", 1, 4);
  p.channelnum = 205;
  DriverSource v = Source("v", 2, 0, 0, 0);
  v.channelnum = 101;
  run.sources = {p, v};
  run.text = "p = 5; v = vec(1, 2, 3); v.Y += 5; x = 7";
  DriverResult r = RunExpression(run);
  ASSERT_TRUE(r.ok) << FormatResult(r);
  // One write for each of the three assignments to a source, in text order; x has no source and
  // sends nothing.
  ASSERT_EQ(3u, r.keyWrites.size());
  // The reference is ten times the channel number: 205 gives 2050, and 101 gives 1010 below.
  EXPECT_EQ(2050, r.keyWrites[0].channelReference);
  EXPECT_EQ(0x5245414Cu, r.keyWrites[0].dataType);  // 'REAL'
  EXPECT_EQ(5, r.keyWrites[0].values[0]);
  EXPECT_EQ(1010, r.keyWrites[1].channelReference);
  EXPECT_EQ(2, r.keyWrites[1].values[1]);
  // v.Y += 5 works on the 2 written just before, so the second component arrives as 7.
  EXPECT_EQ(7, r.keyWrites[2].values[1]);

  // Outside setup the same text must send nothing at once.
  run.setupPhase = false;
  EXPECT_TRUE(RunExpression(run).keyWrites.empty());
}

}  // namespace
