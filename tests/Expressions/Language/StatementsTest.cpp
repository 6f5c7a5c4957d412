// The statements' nesting limit and skipexpression.

#include <gtest/gtest.h>

#include <string>

#include "ExprDriver.h"
#include "LanguageTestSupport.h"
#include "Statements.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Every call builds its own DriverRun, so whatever one run leaves behind could only reach the next
// through state kept outside it.
DriverResult RunText(const std::string& text) {
  DriverRun run;
  run.text = text;
  return RunExpression(run);
}

TEST(StatementNesting, NestingUpToTheLimitRuns) {
  // Exactly the limit must still run; one more level is the first that fails.
  DriverResult r = RunText(Repeat("if (1) ", kMaxStatementNesting) + "x = 1;");
  ASSERT_TRUE(r.ok) << FormatResult(r);
  EXPECT_NE(nullptr, r.variable("x"));

  // All 50 loops share i. The innermost runs once and leaves i at 1, and each enclosing loop then
  // increments it further and stops, so n++ happens once in total.
  DriverResult loops = RunText("n = 0; " + Repeat("for (i = 0; i < 1; i++) ", 50) + "n++;");
  ASSERT_TRUE(loops.ok) << FormatResult(loops);
  EXPECT_EQ("1", loops.variable("n")->shown);
}

TEST(StatementNesting, DeeperNestingIsAnErrorOfTheLanguage) {
  // x starts at 0, so the two loop conditions hold and their bodies are entered, while "if (0)"
  // reaches the limit through skipping. The braces of the last opener are never closed, yet the
  // nesting error is still the one reported.
  for (const char* opener : {"if (1) ", "while (x < 1) ", "for (;x < 1;) ", "if (0) ", "{ if (1) "}) {
    for (int depth : {kMaxStatementNesting + 1, 10000}) {
      DriverResult r = RunText("x = 0; " + Repeat(opener, depth) + "x = 1;");
      ASSERT_FALSE(r.ok) << opener << depth;
      EXPECT_EQ(kStatementNestingError, r.lastError()->code) << opener;
      EXPECT_EQ("statements nested too deeply", r.lastError()->text);
      EXPECT_LE(r.lastError()->start, r.lastError()->end);
    }
  }
}

TEST(StatementNesting, SkippedNestingIsBoundedToo) {
  // "if (0)" skips; the if-statements inside the skipped branch nest the skipping.
  DriverResult r = RunText("if (0) " + Repeat("if (1) ", 10000) + "x = 1; y = 2;");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(kStatementNestingError, r.lastError()->code);

  // The first condition is true, so its else branch is skipped, and each further else nests the
  // skipping one level deeper.
  DriverResult elses = RunText("if (1) x = 1; else " + Repeat("if (1) y = 1; else ", 10000) + "z = 1;");
  ASSERT_FALSE(elses.ok);
  EXPECT_EQ(kStatementNestingError, elses.lastError()->code);
}

// The fitting run uses the whole limit, so even one level left over from the failed run before it
// would make it fail.
TEST(StatementNesting, TheDepthIsRestoredAfterEveryRun) {
  for (int i = 0; i < 3; ++i) {
    DriverResult deep = RunText(Repeat("if (1) ", kMaxStatementNesting + 1) + "x = 1;");
    EXPECT_FALSE(deep.ok);
    DriverResult fits = RunText(Repeat("if (1) ", kMaxStatementNesting) + "x = 1;");
    EXPECT_TRUE(fits.ok) << i;
  }
}

TEST(SkipExpression, OneStatementWithOrWithoutItsSemicolon) {
  DirectState state("a = b + 1; c = 2");
  ASSERT_TRUE(skipexpression(state.data(), false));
  // The semicolon is at index 9. With false it is consumed and pos is 10; with true, as below, pos
  // stays on it at 9.
  EXPECT_EQ(10u, state.data()->pos);
  // Skipping only moves the position: the assignment is not carried out, so a stays unset.
  EXPECT_FALSE(DirectState::Set("a"));

  DirectState keep("a = b + 1; c = 2");
  ASSERT_TRUE(skipexpression(keep.data(), true));
  EXPECT_EQ(9u, keep.data()->pos);
}

TEST(SkipExpression, ABlockUpToItsBraceAndABracketPartUpToTheUnmatchedBracket) {
  DirectState block("{ a = 1; { b = 2; } } c");
  ASSERT_TRUE(skipexpression(block.data(), false));
  // The inner block closes at index 18 and does not end the skip; the outer brace at 20 does,
  // leaving pos just behind it.
  EXPECT_EQ(21u, block.data()->pos);

  DirectState step("i++, (j)) body");
  ASSERT_TRUE(skipexpression(step.data(), false));
  EXPECT_EQ(8u, step.data()->pos);  // before the unmatched ')'

  DirectState end("a = 1");
  ASSERT_TRUE(skipexpression(end.data(), false));
  // The end of the text ends a statement as well, without an error.
  EXPECT_EQ(5u, end.data()->pos);
}

TEST(SkipExpression, NestedStatementsAreSkippedWhole) {
  DirectState nested("if (a) b = 1; else { c = 2; } d = 3;");
  ASSERT_TRUE(skipexpression(nested.data(), false));
  // The else branch belongs to the statement, so the skip ends behind its brace at index 28 and
  // not at the semicolon at 12.
  EXPECT_EQ(29u, nested.data()->pos);

  DirectState loop("for (i = 0; i < 3; i++) { x = 1; } y = 2;");
  ASSERT_TRUE(skipexpression(loop.data(), false));
  // The semicolons in the loop header, at 10 and 17, do not end the skip.
  EXPECT_EQ(34u, loop.data()->pos);
}

}  // namespace
