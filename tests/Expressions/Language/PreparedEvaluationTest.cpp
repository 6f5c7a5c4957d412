// The prepared evaluation against the plain one: generated texts (statements, loops, vectors,
// texts, built-ins, names read through text variables, unknown channels, and texts broken by
// a cut or a stray character) evaluated for several frames one after another by both paths
// must give the same values, errors with their ranges, console lines, links and writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BuiltinTable.h"
#include "Evaluator.h"
#include "ExprDriver.h"
#include "ExprInput.h"
#include "LanguageTestSupport.h"

namespace {

class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : random_(seed) {}

  std::string Text() {
    depth_ = 0;
    std::string text = Below(3) ? "v = vec(1, 2, 3); a = 1; b = 2; s = 0; c = 3; " : "";
    int statements = 1 + Below(6);
    for (int i = 0; i < statements; ++i) text += Statement() + (Below(8) == 0 ? "\r" : " ");
    if (Below(6) == 0) text = Broken(text);
    return text;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  template <size_t N>
  const char* Pick(const char* const (&from)[N]) {
    return from[Below(int(N))];
  }

  std::string Number() {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "7", "0.5", "2.5", "1e3", "1.5e-2",
                                           "10", "255", "0.25", "100", "3.75"};
    return Pick(kNumbers);
  }

  std::string Name() {
    static const char* const kNames[] = {"a", "b", "c", "i", "n", "s", "frame", "fps", "time",
                                         "pi", "cube.position", "cube.amount", "a", "b"};
    if (Below(40) == 0) return "ghost.thing";  // linked, and an error until the channel is there
    return Pick(kNames);
  }

  std::string Operand(int depth) {
    switch (Below(depth > 3 ? 3 : 12)) {
      case 0: case 1: return Number();
      case 2: return Name();
      case 3: return "(" + Expression(depth + 1) + ")";
      case 4: return std::string(Below(2) ? "-" : "!") + Operand(depth + 1);
      case 5: {
        static const char* const kOne[] = {"sin", "cos", "sqrt", "abs", "floor", "noise", "fact"};
        return std::string(Pick(kOne)) + "(" + Expression(depth + 1) + ")";
      }
      case 6: return "max(" + Expression(depth + 1) + ", " + Expression(depth + 1) + ", " + Number() + ")";
      case 7: return "vec(" + Expression(depth + 1) + ", " + Number() + ", " + Name() + ")";
      case 8: {
        static const char* const kMembers[] = {".X", ".Y", ".Z", ".X", ".R", ".Y", ".Z", ".A", ".Q"};
        return "v" + std::string(Pick(kMembers));
      }
      case 9: return Below(2) ? "\"ab\"" : "string(" + Expression(depth + 1) + ")";
      case 10: return std::string(Below(2) ? "a++" : "--b");
      default: return "length(v)";
    }
  }

  std::string Expression(int depth) {
    static const char* const kOperators[] = {" + ", " - ", " * ", " / ", " % ", " ^ ", " == ",
                                             " != ", " < ", " > ", " <= ", " >= ", " && ", " || "};
    std::string e = Operand(depth);
    int more = Below(depth > 2 ? 1 : 3);
    for (int i = 0; i < more; ++i) e += std::string(Pick(kOperators)) + Operand(depth);
    return e;
  }

  std::string Assignment() {
    static const char* const kSets[] = {" = ", " += ", " -= ", " *= ", " /= "};
    static const char* const kTargets[] = {"a", "b", "c", "s", "n", "v", "t", "cube.position",
                                           "cube.amount", "$t"};
    std::string target = Pick(kTargets);
    if (target == "v") return "v = vec(" + Expression(1) + ", " + Number() + ", " + Expression(1) + ");";
    if (target == "t") return Below(2) ? "t = \"a\";" : "t = \"cube\";";
    return target + Pick(kSets) + Expression(0) + ";";
  }

  std::string Body() {
    if (Below(2)) return Statement();
    std::string block = "{ ";
    int n = Below(3);
    for (int i = 0; i < n; ++i) block += Statement() + " ";
    return block + "}";
  }

  std::string Statement() {
    if (++depth_ > 4) {
      --depth_;
      return Assignment();
    }
    std::string s;
    switch (Below(22)) {
      case 0: s = "if (" + Expression(1) + ") " + Body(); break;
      case 1: s = "if (" + Expression(1) + ") " + Body() + " else " + Body(); break;
      case 2: s = "for (i = 0; i < " + std::to_string(Below(5)) + "; i++) " + Body(); break;
      case 3: s = "n = 0; while (n < " + std::to_string(Below(4)) + ") { n++; " + Statement() + " }"; break;
      case 4: s = "console(\"x \", " + Expression(1) + ");"; break;
      case 5: s = Expression(0) + ";"; break;
      case 6: s = std::string(Below(2) ? "float " : "vec ") + "d" + std::to_string(Below(3)) + " = " + Expression(1) + ";"; break;
      case 7: s = "{ " + Statement() + " }"; break;
      case 8: s = "if (frame % 2) { s = s + frame; } else { s = s - 1; }"; break;
      case 9: s = "while (1) a++;"; break;  // ended by the driver's token limit
      case 10: s = ";"; break;
      // Errors that come in some frames only, halfway through a statement.
      case 11: s = "x = a + 1 / (frame - 5) * 2;"; break;
      case 12:
        s = "for (i = 0; i < 4; i++) { if (i % 3 == 0) s = s + i % (frame - 2); else s = s - 1; }";
        break;
      // A variable whose type changes from frame to frame, read by a later statement.
      case 13: s = "if (frame % 2) w = \"ab\"; else w = 3; z = w + 1; y = z * 2;"; break;
      // Brackets nested about as deep as the operator stack holds.
      case 14: {
        int deep = 55 + Below(16);
        s = "d = " + std::string(size_t(deep), '(') + Operand(3) + std::string(size_t(deep), ')') + ";";
        break;
      }
      case 15: s = "while (n < " + std::to_string(Below(5)) + ") n = n + 1;"; break;
      // Loops of numbers only: errors in some passes and frames only, a variable that is a
      // text in some frames, nested loops and loops in braces.
      case 16: {
        static const char* const kLoops[] = {
            "for (i = 0; i < 5; i++) s = s + 1 / (i - frame % 4);",
            "for (i = 0; i < 4; i++) s = s * 2 + i % (frame - 1 - i);",
            "for (i = 0; i < 3; i++) s = s + w;",
            "for (i = 0; i < frame; i++) for (j = 0; j < 3; j++) s = s + i * j;",
            "{ n = 0; while (n < frame) n++; s = n; }",
            "for (i = w; i < 3; i++) s = s - i;",
            "for (i = 0; i < 3; ++i) a = (i == 1) + a * 0.5;",
            "for (i = 0; i < 3; i++) 5 = i;",
            "for (i = 0; i < 3; i++) { s = s + i; }",
            "for (i = 10; i > 0; i = i - 3) s = s + i;",
            // Ifs and blocks in loop bodies.
            "for (i = 0; i < 4; i++) { if (i % 2 == 0) s = s + i; else if (i == 3) s = s - 1; "
            "else { s = s * 2; a = a + 1; } }",
            "for (i = 0; i < 3; i++) { if (i < frame) s = s + 1; }",
            "for (i = 0; i < 3; i++) { if (i == 1) s = s / (frame - 2); else s = s + 1; b = b + i; }",
            "for (i = 0; i < 4; i++) if (i % 2) { s = s + 1; } else s = s - 1;",
            "n = 0; while (n < 5) { n++; if (n == frame) s = s + w; else ; }",
            "for (i = 0; i < 3; i++) { if (i) s = s + 1; else s = s - 1; ; }",
            "for (i = 0; i < 3; i++) { if (i == 2) { if (frame > 1) s = s + 1; else s = s - 1; } "
            "else s = s + i; }",
            "for (i = 0; i < 5; i++) { if (i == frame) x = 1 / 0; else s = s + i; }",
            "for (i = 0; i < 3; i++) { if (i % 2) s++; else { s--; if (s < 0) s = 0; } }",
        };
        s = Pick(kLoops);
        break;
      }
      default: s = Assignment(); break;
    }
    --depth_;
    return s;
  }

  // A cut, or a stray character, somewhere.
  std::string Broken(std::string text) {
    static const char kStray[] = "(){}[];,.+\"$&|=#";
    size_t at = static_cast<size_t>(Below(int(text.size()) + 1));
    if (Below(2) && at < text.size()) return text.substr(0, at);
    text.insert(at, 1, kStray[Below(int(sizeof kStray) - 1)]);
    return text;
  }

  std::mt19937 random_;
  int depth_ = 0;
};

std::string Dump(const DriverResult& r) {
  std::string out = r.ok ? "ok\n" : "failed\n";
  for (const DriverError& e : r.errors)
    out += "error " + std::to_string(e.code) + " " + e.text + " @" + std::to_string(e.start) + ".." +
           std::to_string(e.end) + " line " + std::to_string(e.line) + "\n";
  for (const DriverVariable& v : r.variables)
    out += v.name + " = " + v.shown + " tag " + std::to_string(int(v.tag)) + "\n";
  out += "result " + r.result.shown + " tag " + std::to_string(int(r.result.tag)) + "\n";
  for (size_t i = 0; i < r.sources.size(); ++i)
    out += "source " + FormatNumber(r.sources[i].value[0]) + " " + FormatNumber(r.sources[i].value[1]) +
           " " + FormatNumber(r.sources[i].value[2]) + " changed " + std::to_string(r.sourcesChanged[i]) + "\n";
  for (int32_t f : r.indexedFrames) out += "indexed " + std::to_string(f) + "\n";
  for (int32_t f : r.positionFrames) out += "position " + std::to_string(f) + "\n";
  for (const std::string& s : r.linked) out += "linked " + s + "\n";
  for (const std::string& s : r.tempChannels) out += "temp " + s + "\n";
  for (const std::string& s : r.console) out += "console " + s + "\n";
  for (const std::string& s : r.debugMessages) out += "debug " + s + "\n";
  for (const DriverResult::KeyWrite& w : r.keyWrites)
    out += "write " + std::to_string(w.channelReference) + " " + FormatNumber(w.values[0]) + "\n";
  out += "beeps " + std::to_string(r.beeps) + "\n";
  return out;
}

// The frames of one text, one after another, as the plug-in evaluates them. The keys are looked
// at every token, or (sparse) every 64 tokens as for the display's keys, which lets statements
// count their tokens off at once.
std::vector<std::string> Frames(const std::string& text, bool prepared, bool sparse = false) {
  // Both paths start from the same built-in table (a text may assign to pi, which lasts).
  PrepareDriverTables();
  initSystemVars();
  SetPreparedEvaluation(prepared);
  std::vector<std::string> dumps;
  for (int32_t frame : {0, 1, 2, 1, 5}) {
    DriverRun run;
    run.text = text;
    run.frame = frame;
    run.timeLimitSeconds = 0;  // the token limit alone, which both paths meet at the same token
    run.tokenLimit = sparse ? 4000 / 64 : 4000;
    run.tokensBetweenLooks = sparse ? 64 : 0;
    DriverSource position;
    position.variableName = "cube.position";
    position.type = 2;
    position.channelnum = 101;
    position.value[0] = 1;
    position.value[1] = 2;
    position.value[2] = 3;
    DriverSource amount;
    amount.variableName = "cube.amount";
    amount.value[0] = 0.5;
    run.sources = {position, amount};
    run.hostChannels = {"ghost.thing"};
    run.myName = "cube";
    dumps.push_back(Dump(RunExpression(run)));
  }
  SetPreparedEvaluation(true);
  return dumps;
}

TEST(PreparedEvaluation, GeneratedTextsGiveWhatThePlainPathGives) {
  for (bool sparse : {false, true}) {
    TextMaker maker(20261217);
    int failed = 0, kinds[2] = {0, 0};
    for (int i = 0; i < 3000 && failed < 5; ++i) {
      const std::string text = maker.Text();
      const std::vector<std::string> plain = Frames(text, false, sparse);
      const std::vector<std::string> prepared = Frames(text, true, sparse);
      ++kinds[plain[1].compare(0, 2, "ok") == 0 ? 0 : 1];
      if (plain != prepared) {
        ++failed;
        for (size_t f = 0; f < plain.size(); ++f)
          EXPECT_EQ(plain[f], prepared[f]) << "text: " << text << "\nrun " << f << (sparse ? " sparse" : "");
      }
    }
    // The set reaches both successes and errors.
    EXPECT_GT(kinds[0], 300) << kinds[1] << " failed";
    EXPECT_GT(kinds[1], 300) << kinds[0] << " ran";
  }
}

// A key input that is costly to ask is looked at every so many tokens: the prepared path counts
// off the tokens as the plain one does, up to the token that fails.
TEST(PreparedEvaluation, TokensAreCountedForTheKeyLooksAsThePlainPathCountsThem) {
  class CostlyKeys : public ExprInput {
   public:
    int32_t MillisecondsBetweenQueries() const override { return 1000000; }
  };
  CostlyKeys keys;
  const char* const kTexts[] = {
      "a = 1; b = a * 2 + 3; c = (a + b) / 2;",
      "s = 0; for (i = 0; i < 10; i++) s = s + i * 0.5;",
      "s = 0; for (i = 0; i < 9; i++) { if (i % 3 == 0) s = s + i; else s = s - 1; }",
      "n = 0; while (n < 4) n = n + 1; x = n;",
      // Errors halfway through a statement, in some passes only.
      "for (i = 0; i < 6; i++) x = 1 / (3 - i) + 2;",
      "for (i = 0; i < 6; i++) y = i % (4 - i) * 3 - 1;",
      "v = vec(1, 2, 3); w = v.X + v.Y * sqrt(4) - max(1, 2);",
      "t = \"ab\"; u = t + 1; q = u * 2 + 1;",
      "a = 2; b = a % 0 + 1;",
  };
  for (const char* text : kTexts) {
    int32_t left[2][3];
    for (int prepared = 0; prepared < 2; ++prepared) {
      SetPreparedEvaluation(prepared != 0);
      DirectState state(text);
      ExprSetInput(&keys);
      gExprTokensBeforeLook = 1 << 30;
      for (int run = 0; run < 3; ++run) {
        state.evaluate(false);
        left[prepared][run] = gExprTokensBeforeLook;
      }
    }
    for (int run = 0; run < 3; ++run) EXPECT_EQ(left[0][run], left[1][run]) << text << "\nrun " << run;
    EXPECT_LT(left[0][2], 1 << 30) << text;
  }
  ExprSetInput(nullptr);
  SetPreparedEvaluation(true);
}

// A number or a vector made in a stack place that held a text carries no text: textstring of
// it is empty on both paths (the place's old text once came along into the variable).
TEST(PreparedEvaluation, ANumberMadeWhereATextWasHoldsNoText) {
  ExprSetInput(nullptr);
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case kCases[] = {
      {"a = \"hello\"; b = 5; t = textstring(b);", ""},
      {"a = \"hello\"; u = 2 * vec(1, 2, 3); t = textstring(u);", ""},
      {"a = \"hello\"; b = 5 < 6; t = textstring(b);", ""},
      {"a = \"hello\"; t = textstring(a);", "hello"},
  };
  for (const Case& c : kCases) {
    for (bool prepared : {false, true}) {
      SetPreparedEvaluation(prepared);
      DirectState state(c.text);
      for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(state.evaluate(false)) << c.text;
        const symbol* t = symbol::findUser("t");
        ASSERT_NE(nullptr, t);
        ASSERT_TRUE(t->val.isString()) << c.text;
        EXPECT_EQ(std::string(c.expected),
                  std::string(reinterpret_cast<const char*>(t->val.string) + 1, t->val.string[0]))
            << c.text << (prepared ? " prepared" : " plain") << " run " << run;
      }
    }
  }
  SetPreparedEvaluation(true);
}

// A text changed in place, in the buffer it was prepared from, is read anew.
TEST(PreparedEvaluation, ATextChangedInPlaceIsReadAgain) {
  ExprSetInput(nullptr);  // the driver's input may have run out
  DirectState state("x = 1 + 2;");
  ASSERT_TRUE(state.evaluate(false));
  EXPECT_EQ(3.0, DirectState::Number("x"));
  std::memcpy(state.data()->buf, "x = 4 * 2;", 10);
  ASSERT_TRUE(state.evaluate(false));
  EXPECT_EQ(8.0, DirectState::Number("x"));
  std::memcpy(state.data()->buf, "x = 4 * (;", 10);
  EXPECT_FALSE(state.evaluate(false));
  ASSERT_EQ(1u, state.errors().size());
  EXPECT_EQ(2, state.errors()[0].code);
  std::memcpy(state.data()->buf, "y = 4 * 2;", 10);
  ASSERT_TRUE(state.evaluate(false));
  EXPECT_EQ(8.0, DirectState::Number("y"));
}

}  // namespace
