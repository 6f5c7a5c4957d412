// The evaluator: its one-statement mode, the operator stack limit, the interruption and the
// calling of every built-in class.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ExprDriver.h"
#include "ExprError.h"
#include "ExprGlobals.h"
#include "ExprInput.h"
#include "LanguageTestSupport.h"
#include "symbol.h"

namespace {

DriverResult RunText(const std::string& text) {
  DriverRun run;
  run.text = text;
  return RunExpression(run);
}

TEST(EvaluatorBrackets, SixtyThreeNestedBracketsPassAndTheSixtyFourthOverflows) {
  // The bottom marker takes one of the 64 places; an assignment takes another.
  DriverResult assigned = RunText("x = " + std::string(62, '(') + "1" + std::string(62, ')'));
  // Here 62 brackets, the assignment and the bottom marker fill the 64 places exactly. Without an
  // assignment, 63 brackets fit.
  ASSERT_TRUE(assigned.ok) << FormatResult(assigned);
  EXPECT_EQ("1", assigned.variable("x")->shown);

  DriverResult bare63 = RunText(std::string(63, '(') + "1" + std::string(63, ')'));
  EXPECT_TRUE(bare63.ok) << FormatResult(bare63);
  DriverResult bare64 = RunText(std::string(64, '(') + "1" + std::string(64, ')'));
  ASSERT_FALSE(bare64.ok);
  EXPECT_EQ(53, bare64.lastError()->code);
  EXPECT_EQ("operator stack overflow", bare64.lastError()->text);
  // Positions count from 0, so the range 63 to 64 is the 64th bracket, the one that found no
  // place.
  EXPECT_EQ(63u, bare64.lastError()->start);
  EXPECT_EQ(64u, bare64.lastError()->end);
}

TEST(EvaluatorOneStatement, StopsBehindTheFirstSemicolon) {
  DirectState state("a = 1; b = 2;");
  ASSERT_TRUE(state.evaluate(true));
  EXPECT_TRUE(DirectState::Set("a"));
  EXPECT_FALSE(DirectState::Set("b"));
  // "a = 1;" is six characters long, so the position is just behind the semicolon and a caller can
  // continue from there with the next statement.
  EXPECT_EQ(6u, state.data()->pos);
  EXPECT_EQ(1.0, state.data()->result.getFloat());
}

TEST(EvaluatorOneStatement, StopsBeforeAnUnmatchedBracketOrATopLevelComma) {
  DirectState bracket("x = 1) y");
  ASSERT_TRUE(bracket.evaluate(true));
  // Position 5 is the bracket itself. It is left unread, unlike a semicolon, which is consumed.
  EXPECT_EQ(5u, bracket.data()->pos);
  EXPECT_EQ(1.0, DirectState::Number("x"));

  DirectState comma("x = 1, y = 2");
  ASSERT_TRUE(comma.evaluate(true));
  EXPECT_EQ(5u, comma.data()->pos);
  EXPECT_FALSE(DirectState::Set("y"));

  DirectState call("x = pow(2, 3), y");
  ASSERT_TRUE(call.evaluate(true));
  // The comma inside pow(2, 3) separates arguments and does not end the statement. The one at
  // position 13, outside the brackets, does.
  EXPECT_EQ(13u, call.data()->pos);
  EXPECT_EQ(8.0, DirectState::Number("x"));
}

TEST(EvaluatorOneStatement, RunsABlockToItsClosingBrace) {
  DirectState state("{ a = 1; b = 2; } c = 3;");
  ASSERT_TRUE(state.evaluate(true));
  EXPECT_TRUE(DirectState::Set("a"));
  EXPECT_TRUE(DirectState::Set("b"));
  EXPECT_FALSE(DirectState::Set("c"));
  // Semicolons inside the block do not end the one-statement mode. The closing brace is at 16 and
  // is consumed, which gives 17.
  EXPECT_EQ(17u, state.data()->pos);
}

TEST(EvaluatorWholeText, LeavesTheLastValueInResult) {
  DirectState state("a = 1; b = 2;");
  ASSERT_TRUE(state.evaluate(false));
  EXPECT_EQ(2.0, state.data()->result.getFloat());
  // The result is a bare value with no link to b, although the last statement assigned to b.
  EXPECT_EQ(nullptr, state.data()->result.var);
}

TEST(EvaluatorWholeText, NothingIsUndoneAfterAnError) {
  // Reading d, which was never assigned, raises error 49. The assignments before it stay in effect
  // and the statement after it does not run.
  DriverResult r = RunText("a = 1; b = 2; c = d + 1; e = 5");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(49, r.lastError()->code);
  EXPECT_NE(nullptr, r.variable("a"));
  EXPECT_NE(nullptr, r.variable("b"));
  EXPECT_EQ(nullptr, r.variable("e"));
}

TEST(EvaluatorErrorRecord, CarriesTheLineAndItsTextAroundTheRange) {
  DriverResult r = RunText("x = 1;\r  y = x & 2;\rz = 3");
  ASSERT_FALSE(r.ok);
  const DriverError* e = r.lastError();
  // The range counts from the start of the whole text, where & is character 15, while lines count
  // from 1 and end at a carriage return. The quoted line comes without its indentation, so before
  // starts at y.
  EXPECT_EQ(40, e->code);
  EXPECT_EQ(15u, e->start);
  EXPECT_EQ(16u, e->end);
  EXPECT_EQ(2u, e->line);
  EXPECT_EQ("y = x ", e->before);
  EXPECT_EQ("&", e->middle);
  EXPECT_EQ(" 2;", e->after);

  DriverResult first = RunText("@ = 1");
  ASSERT_FALSE(first.ok);
  EXPECT_EQ(1u, first.lastError()->line);
  EXPECT_EQ("", first.lastError()->before);
  EXPECT_EQ("", first.lastError()->middle);  // an empty range
  EXPECT_EQ("@ = 1", first.lastError()->after);
}

class AlwaysPressed : public ExprInput {
 public:
  bool ShiftPressed() override { return true; }
  bool EscapePressed() override { return true; }
};

TEST(EvaluatorInterrupt, ShiftEscapeStopsAnEndlessLoop) {
  DriverRun run;
  run.text = "x = 0; while (1) x++;";
  // The loop has no end of its own, so the driver's token limit is what brings about the
  // interruption. The check on x further down shows that the loop had been running until then.
  run.tokenLimit = 5000;
  DriverResult r = RunExpression(run);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(1001, r.lastError()->code);
  EXPECT_EQ("calculation interrupted by user", r.lastError()->text);
  ASSERT_NE(nullptr, r.variable("x"));
  EXPECT_GT(r.variable("x")->x, 10);
}

TEST(EvaluatorInterrupt, TheRendererIsNotInterrupted) {
  AlwaysPressed pressed;
  ExprSetInput(&pressed);
  DirectState state("x = 1 + 2");
  // While this flag is set, the pressed keys are ignored and the text runs to its end. The flag is
  // global and has to be cleared before the second evaluation, which expects the interruption.
  global_IsPixlor = true;
  bool ok = state.evaluate(false);
  global_IsPixlor = false;
  EXPECT_TRUE(ok);
  EXPECT_EQ(3.0, DirectState::Number("x"));

  DirectState interrupted("x = 1 + 2");
  EXPECT_FALSE(interrupted.evaluate(false));
  ASSERT_EQ(1u, interrupted.errors().size());
  EXPECT_EQ(1001, interrupted.errors()[0].code);
  // The keys are already down at the first token, so the error covers just the x at 0 to 1.
  EXPECT_EQ(0u, interrupted.errors()[0].start);
  EXPECT_EQ(1u, interrupted.errors()[0].end);
  // The input object is a local of this test, so it is detached before it goes out of scope.
  ExprSetInput(nullptr);
}

// Keys whose query is costly: pressed when told, counting the queries.
class CostlyKeys : public ExprInput {
 public:
  explicit CostlyKeys(int32_t interval) : interval_(interval) {}
  // Counting here alone makes one query of the key pair count once, even if EscapePressed is asked
  // as well.
  bool ShiftPressed() override {
    ++queries;
    return down;
  }
  bool EscapePressed() override { return down; }
  // An interval of 0 lets the evaluator ask at every token. A larger one makes it wait that many
  // milliseconds between queries.
  int32_t MillisecondsBetweenQueries() const override { return interval_; }
  // Both fields are atomic because a test may press the keys from a second thread while the
  // evaluator reads them.
  std::atomic<int64_t> queries{0};
  std::atomic<bool> down{false};

 private:
  int32_t interval_;
};

// The first statement has 4 tokens and each repetition has 6, so the text has 4 + 500 * 6 = 3004.
// A change to either string changes the query count expected below.
std::string LongText() {
  std::string text = "x = 0;";
  for (int i = 0; i < 500; ++i) text += " x = x + 1;";  // 3,004 tokens
  return text;
}

TEST(EvaluatorInterrupt, AFreeInputIsAskedAtEveryTokenACostlyOneOncePerInterval) {
  CostlyKeys free(0);
  ExprSetInput(&free);
  DirectState freely(LongText());
  EXPECT_TRUE(freely.evaluate(false));
  EXPECT_EQ(3005, free.queries);  // the end of the text is a token too

  // A minute's interval: the first token asks, as a new input is asked at once; no other does.
  CostlyKeys costly(60000);
  ExprSetInput(&costly);
  DirectState once(LongText());
  EXPECT_TRUE(once.evaluate(false));
  EXPECT_EQ(1, costly.queries);
  EXPECT_EQ(500.0, DirectState::Number("x"));

  // Keys pressed inside the interval wait for its end; a new input is asked at once.
  costly.down = true;
  // The interval belongs to the installed input, not to one evaluation: the minute begun in the
  // previous run still holds here, so the pressed keys go unnoticed.
  DirectState waiting("x = 1 + 2");
  EXPECT_TRUE(waiting.evaluate(false));
  // Installing the same object again counts as a new input and starts the timing afresh, so the
  // first token asks and finds the keys down.
  ExprSetInput(&costly);
  DirectState stopped("x = 1 + 2");
  EXPECT_FALSE(stopped.evaluate(false));
  ASSERT_EQ(1u, stopped.errors().size());
  EXPECT_EQ(1001, stopped.errors()[0].code);
  ExprSetInput(nullptr);
}

TEST(EvaluatorInterrupt, ACostlyInputStopsARunawayLoopSoonAfterTheKeysGoDown) {
  CostlyKeys costly(5);
  ExprSetInput(&costly);
  DirectState loop("x = 0; while (1) x++;");
  std::chrono::steady_clock::time_point pressed;
  std::thread user([&costly, &pressed] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The time is stored before the keys go down, so the measured delay includes the whole
    // reaction of the evaluator. The main thread reads it after join, when this thread can no
    // longer be writing it.
    pressed = std::chrono::steady_clock::now();
    costly.down = true;
  });
  // This returns only once the evaluator notices the keys, since the loop condition never becomes
  // false.
  bool ok = loop.evaluate(false);
  const auto stopped = std::chrono::steady_clock::now();
  user.join();
  ExprSetInput(nullptr);
  EXPECT_FALSE(ok);
  ASSERT_FALSE(loop.errors().empty());
  EXPECT_EQ(1001, loop.errors().back().code);
  EXPECT_LT(std::chrono::duration<double>(stopped - pressed).count(), 0.5);
  // Asked about every 5 ms, not at every token.
  EXPECT_LT(double(costly.queries), DirectState::Number("x") / 100);
}

// Built-ins of every class, registered under names of their own.
double Sum2(double a, double b) { return a + b; }
double Sum3(double a, double b, double c) { return a + b + c; }
// Reversing the components makes a mix-up in their order visible, which a symmetric function would
// hide.
DCoordinate Swap(DCoordinate v) { return DCoordinate{v.z, v.y, v.x}; }
DCoordinate Add(DCoordinate a, DCoordinate b) { return a + b; }
double Dot(DCoordinate a, DCoordinate b) { return a * b; }
// Adding c.x makes the third argument count: with the vectors used below, the dot product 6 plus 5
// gives 11.
double Dot3(DCoordinate a, DCoordinate b, DCoordinate c) { return a * b + c.x; }
double X(DCoordinate a) { return a.x; }
DCoordinate Make(double a, double b, double c) { return DCoordinate{a, b, c}; }
DCoordinate4 Make4(double a, double b, double c, double d) { return DCoordinate4{a, b, c, d}; }
// Works on the raw stack: it receives the argument count as it stands, with no fixed number
// demanded, and leaves its answer in slot 0.
bool Count(value* stack, int32_t argcount, calcDataRec*) {
  stack[0].setFloat(argcount);
  return true;
}
// A function of this class reports its own error and returns false to stop the evaluation. The
// range is taken from slot 0, where the answer would otherwise go.
bool Refuse(value* stack, int32_t, calcDataRec* data) {
  error(data, stack[0].pos, stack[0].posEnd, "refused", 99);
  return false;
}

// Registers the test functions once for the tests that use this fixture. The driver's own tables
// are prepared first. The lookup of t_sum2 stands for the whole set, so a second setup in the same
// process does not register the names again.
class EvaluatorCalls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareDriverTables();
    if (symbol::find("t_sum2") != nullptr) return;
    symbol::addSystemFunction("t_sum2", &Sum2);
    symbol::addSystemFunction("t_sum3", &Sum3);
    symbol::addSystemFunction("t_swap", &Swap);
    symbol::addSystemFunction("t_add", &Add);
    symbol::addSystemFunction("t_dot", &Dot);
    symbol::addSystemFunction("t_dot3", &Dot3);
    symbol::addSystemFunction("t_x", &X);
    symbol::addSystemFunction("t_make", &Make);
    symbol::addSystemFunction("t_make4", &Make4);
    symbol::addSystemFunction("t_count", &Count);
    symbol::addSystemFunction("t_refuse", &Refuse);
    // Registered with a symbol class but no function, which gives the tests a name that is known
    // and still cannot be called.
    symbol::addSystem(symbol_void_func_void, "t_void");
  }
};

TEST_F(EvaluatorCalls, EachClassConvertsItsArgumentsAndResult) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"r = t_sum2(1, 2)", "3"},
      {"r = t_sum3(1, 2, 3)", "6"},
      {"r = t_swap(vec(1, 2, 3))", "(3, 2, 1)"},
      {"r = t_add(vec(1, 2, 3), vec(1, 1, 1))", "(2, 3, 4)"},
      {"r = t_dot(vec(1, 2, 3), vec(1, 1, 1))", "6"},
      {"r = t_dot3(vec(1, 2, 3), vec(1, 1, 1), vec(5, 0, 0))", "11"},
      {"r = t_x(vec(7, 2, 3))", "7"},
      {"r = t_make(1, 2, 3)", "(1, 2, 3)"},
      {"r = t_make4(1, 2, 3, 4)", "(1, 2, 3, 4)"},
      {"r = t_count(1, 2, 3, 4, 5)", "5"},
      {"r = t_count()", "1"},
      // Arguments are not type-checked: a float read as a vector is its x.
      {"r = t_x(4)", "4"},
      {"v = vec(1, 2, 3); r = t_sum2(v, v.Y)", "3"},
  };
  for (const Case& c : cases) {
    DriverResult r = RunText(c.text);
    ASSERT_TRUE(r.ok) << c.text << ": " << FormatResult(r);
    ASSERT_NE(nullptr, r.variable("r")) << c.text;
    EXPECT_EQ(c.expected, r.variable("r")->shown) << c.text;
  }
}

// Count errors and uncallable symbols are reported by the evaluator, while "refused" comes from
// the called function, whose code and message must pass through unchanged.
TEST_F(EvaluatorCalls, WrongArgumentCountsAndUncallableSymbols) {
  struct Case {
    const char* text;
    int32_t code;
    const char* message;
  } cases[] = {
      {"r = t_sum2(1)", 19, "function should take two arguments"},
      {"r = t_sum3(1, 2)", 19, "function should take three arguments"},
      {"r = t_swap(vec(1, 2, 3), 1)", 19, "function should take one argument"},
      {"r = t_make4()", 19, "function should take four arguments"},
      {"r = t_refuse(1)", 99, "refused"},
      {"r = t_void()", 23, "invalid function call"},
  };
  for (const Case& c : cases) {
    DriverResult r = RunText(c.text);
    ASSERT_FALSE(r.ok) << c.text;
    EXPECT_EQ(c.code, r.lastError()->code) << c.text;
    EXPECT_EQ(c.message, r.lastError()->text) << c.text;
    // The evaluator's own errors mark the function name alone: it starts at 4, behind "r = ", and
    // ends at the opening bracket, so t_sum2 gives 4 to 10. Code 99 is left out because Refuse
    // chooses its own range.
    if (c.code == 19 || c.code == 23) {
      EXPECT_EQ(4u, r.lastError()->start) << c.text;
      EXPECT_EQ(4u + std::string(c.text).substr(4).find('('), r.lastError()->end) << c.text;
    }
  }
}

// The call's answer is a plain value, so it cannot stand on the left of an assignment, and the
// evaluator reports error 5.
TEST_F(EvaluatorCalls, TheResultIsNoLongerAVariable) {
  DriverResult r = RunText("t_sum2(1, 2) = 5");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(5, r.lastError()->code);
}

}  // namespace
