// Any text ends in success or in one of the language's errors with a range inside the text;
// nothing crashes or hangs. Every run is bounded in time by the interrupt.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ExprCaseFile.h"
#include "ExprDriver.h"

namespace {

// Accepts the codes an error may carry: -1, 1 to 62, and 1001, which the table below expects of
// endless while loops. 0 is refused, so it is free to mean success in that table.
bool KnownCode(int32_t code) { return code == -1 || (code >= 1 && code <= 62) || code == 1001; }

// Runs a text with a short time limit and checks that the outcome is well formed.
void RunBounded(const std::string& text, const std::string& label) {
  // The run knows one host channel, whose name is also among the tokens of RandomTokens, so random
  // texts can reach it.
  DriverRun run;
  run.text = text;
  run.timeLimitSeconds = 0.5;
  run.hostChannels = {"cube.position"};
  auto start = std::chrono::steady_clock::now();
  DriverResult r = RunExpression(run);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten times the run's own limit of 0.5 s: a run stopped somewhat late passes, one that overruns
  // by seconds fails. The check comes after the run has returned.
  EXPECT_LT(seconds, 5.0) << label;
  for (const DriverError& e : r.errors) {
    EXPECT_TRUE(KnownCode(e.code)) << label << ": code " << e.code << " " << e.text;
    // Start may equal end, and end may equal the text's size, so an empty range just behind the
    // last character is well formed. For an empty text only 0..0 passes.
    EXPECT_LE(e.start, e.end) << label << ": " << e.text;
    EXPECT_LE(e.end, text.size()) << label << ": " << e.text;
    EXPECT_FALSE(e.text.empty()) << label;
  }
  // Only this direction is checked: a failed run must report something, but a successful run may
  // carry errors too.
  if (!r.ok) {
    EXPECT_FALSE(r.errors.empty()) << label << ": failed without an error";
  }
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Expected {
  std::string text;
  int32_t code;  // 0: the run succeeds
};

// Each text runs twice: RunBounded checks that the outcome is well formed, then a second run
// without host channels is compared with the expected code.
TEST(BadInput, DeepNestingAndHugeLiterals) {
  // Length alone is no error: a number of 100000 digits and a sum of 10000 terms succeed, while
  // 10000 open parentheses give 53. Likewise 50 nested whiles run and 10000 give 62.
  const Expected cases[] = {
      {Repeat("(", 10000), 53},
      {"x = " + Repeat("(", 10000) + "1" + Repeat(")", 10000), 53},
      {"x = " + Repeat("-", 10000) + "1", 53},
      {"x = " + Repeat("!", 10000) + "1", 53},
      {Repeat("x = ", 10000) + "1", 53},
      {"x = " + Repeat("1 + ", 10000) + "1", 0},
      {"x = " + Repeat("abs(", 10000) + "1" + Repeat(")", 10000), 53},
      {Repeat("[", 10000), 18},
      {"x" + Repeat("[1", 10000), 53},
      {Repeat("{", 10000) + "x = 1;", 0},
      {Repeat("}", 10000), 6},
      {Repeat(")", 10000), 7},
      {"x = " + Repeat("9", 100000), 0},
      {"x = 0x" + Repeat("F", 100000), 0},
      {"x = 1e" + Repeat("9", 100000), 0},
      {"x = 0." + Repeat("0", 100000) + "1", 0},
      {"x = \"" + Repeat("s", 100000) + "\"", 0},
      {"x = \"" + Repeat("s", 100000), 0},
      {Repeat("n", 100000) + " = 1", 35},
      {Repeat("a.", 50000), 35},
      {"x = " + Repeat("1, ", 10000) + "1", 53},
      {"x = max(" + Repeat("1, ", 10000) + "1)", 53},
      {"/*" + Repeat("*", 10000), 0},
      {"x = 1; " + Repeat("if (1) ", 10000) + "x = 2;", 62},
      {Repeat("while (0) ", 10000) + "x = 2;", 62},
      {Repeat("while (0) ", 50) + "x = 2;", 0},
      {"while (1) ;", 1001},
      {"for (;;) ;", 0},
      {"x = 0; while (x < 1) ;", 1001},
  };
  for (const Expected& c : cases) {
    // The texts reach beyond 100000 characters, so a failure shows the first 40 and the size: "x =
    // " and 36 nines, then "... (100004)".
    std::string label = c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + ")";
    RunBounded(c.text, label);
    DriverRun run;
    run.text = c.text;
    run.timeLimitSeconds = 0.5;
    DriverResult r = RunExpression(run);
    if (c.code == 0) {
      EXPECT_TRUE(r.ok) << label << ": " << FormatResult(r);
    } else {
      // An ASSERT, since lastError() is dereferenced next; a text that wrongly succeeds therefore
      // ends the test, and the cases after it do not run.
      ASSERT_FALSE(r.ok) << label;
      EXPECT_EQ(c.code, r.lastError()->code) << label << ": " << FormatResult(r);
    }
  }
}

TEST(BadInput, RandomBytes) {
  // A fixed seed yields the same texts in each run, so the index in the label is enough to find a
  // failing one again.
  std::mt19937 random(20240611);
  // 3000 texts of up to 0.5 s each could take 25 minutes. The deadline cuts that short between
  // texts, so a slow machine tests a shorter beginning of the same sequence.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i) {
    size_t length = random() % 200;
    std::string text;
    // Covers all byte values, the zero byte included, as appending a single char does not stop at
    // it. Lengths run from 0 to 199.
    for (size_t k = 0; k < length; ++k) text += static_cast<char>(random() % 256);
    RunBounded(text, "random text " + std::to_string(i));
  }
}

// Texts of the language's alphabet: more of them get past the tokenizer.
TEST(BadInput, RandomTokens) {
  static const char* const kTokens[] = {
      "x", "y", "v", "s", "=", "+", "-", "*", "/", "%", "^", "(", ")", "[", "]", "{", "}",
      ";", ",", ".X", ".A", "++", "--", "!", "&&", "||", "==", "<", ">=", "1", "0.5", "0",
      "\"t\"", "if", "else", "for", "while", "float", "vec", "string", "data", "object",
      "vec(1,2,3)", "vec4(1,2,3,4)", "abs", "max", "alias", "doublearray", "console",
      "rand", "+=", "cube.position", "$a", " ", "//", "/*", "*/", "\n"};
  const size_t count = sizeof kTokens / sizeof kTokens[0];
  std::mt19937 random(7);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; i < 5000 && std::chrono::steady_clock::now() < deadline; ++i) {
    size_t length = 1 + random() % 40;
    std::string text;
    // The space keeps neighbours apart: two "+" in a row stay two operators, and "++" arises only
    // as a token of its own.
    for (size_t k = 0; k < length; ++k) text += std::string(kTokens[random() % count]) + " ";
    RunBounded(text, text);
  }
}

// The case tables' texts with random edits.
TEST(BadInput, MutatedCaseTexts) {
  std::vector<std::string> texts;
  for (const char* file : {"tokenizer.cases", "evaluator.cases", "operators.cases",
                           "statements.cases", "entry.cases", "errors.cases"})
    for (const ExprCase& c : ReadCaseFile(std::string(EXPR_CASES_DIR) + "/" + file))
      if (!c.run.text.empty()) texts.push_back(c.run.text);
  // Also guards the modulo by texts.size() below, which would divide by zero if no table had been
  // read.
  ASSERT_GT(texts.size(), 100u);

  static const char kAlphabet[] = "xyz01.;,()[]{}+-*/%^=!&|<>\"$#_ \tif";
  std::mt19937 random(99);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; i < 6000 && std::chrono::steady_clock::now() < deadline; ++i) {
    // Works on a copy, so edits do not pile up from one round to the next.
    std::string text = texts[random() % texts.size()];
    int edits = 1 + random() % 4;
    for (int e = 0; e < edits; ++e) {
      // The position may be the text's end, where inserting is valid; erasing and replacing then
      // do nothing.
      size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      // The -1 leaves out the literal's closing zero.
      char c = kAlphabet[random() % (sizeof kAlphabet - 1)];
      switch (random() % 4) {
        case 0: text.insert(at, 1, c); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        case 2: if (at < text.size()) text[at] = c; break;
        // Inserts a copy of the text's own beginning, up to all of it: "x = 1" with the first 4
        // characters put at position 5 becomes "x = 1x = ". Four such edits can make a text 16
        // times as long.
        default: text.insert(at, text.substr(0, random() % (text.size() + 1))); break;
      }
    }
    RunBounded(text, text);
  }
}

}  // namespace
