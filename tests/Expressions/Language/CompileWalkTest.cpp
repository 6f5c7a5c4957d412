// The walk that decides whether a text goes to the C++ compiler: what it takes, and for what
// it refuses, the token it names and its range.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CompileWalk.h"
#include "LanguageTestSupport.h"

namespace {

const char* const kSources[] = {"cube.position", "light.color", "cube.size"};

struct Walked {
  bool ok;
  std::string message;
  uint32_t start = 0, end = 0;
};

Walked Walk(const std::string& text, const std::vector<const char*>& sources = {std::begin(kSources),
                                                                                std::end(kSources)}) {
  DirectState state(text);
  Walked w;
  w.ok = walkForCompiler(state.data(), sources.data(), int32_t(sources.size()));
  if (!state.errors().empty()) {
    const DriverError& e = state.errors().back();
    EXPECT_EQ(kNotCompilableError, e.code) << text;
    w.message = e.text;
    w.start = e.start;
    w.end = e.end;
  }
  EXPECT_EQ(w.ok, state.errors().empty()) << text;
  return w;
}

TEST(CompileWalk, TakesTheSharedFormOfTheLanguage) {
  const char* const texts[] = {
      "",
      "// only a comment",
      "float x = frame / fps;\r\nvec v = vec(1, 2, 3) * x;\rcube.position = v + cube.position[frame - 1];",
      "float s = 0;\rfor (float i = 0; i < 8; i++) { s += sin(i * 15 + frame); }\r"
      "for (float i = 0; i < 2; i++) s -= 1;",
      "if (time > 1) { cube.position.X = 2; } else if (frame == 0) cube.position.Y = -1; else ;",
      "if (0) { } float k = 0; while (k < 3) k++;",
      "float a = 2; float b = a ^ 2; b = pow(a, 3) + (a ^ 2); b ^= 2; b = -a ^ 2 && a;",
      "string s = \"a /* b */ c\"; s = textstring(s); s = string(frame);",
      "vec4 c = vec4(1, 2, 3, 4); c.A = light.color.R / 255; light.color = makevec(c);",
      "float m = max(1, frame, 2.5); vec r = random(vec(1, 1, 1)); console(\"at \", m);",
      "float h = 1.5 * 2 - 0.5;",
      "float a = 1; float b = 2; a = b = 3; b = a++; ++a; float r = random(2); r += rand(1, 3);",
  };
  for (const char* text : texts) {
    Walked w = Walk(text);
    EXPECT_TRUE(w.ok) << text << ": " << w.message;
  }
}

TEST(CompileWalk, RefusesWhatTheTwoWouldReadApart) {
  struct Case {
    std::string text;
    std::string token;
    uint32_t start, end;
  } cases[] = {
      // The language stops at a zero byte, C++ goes on.
      {std::string("float x = 1;\0 asm(\"\");", 22), "\\x00", 12, 13},
      {"float x = 1; // a \\\rx = 2;", "\\", 18, 19},
      {"string s = \"x\\\"; float b = 1;", "\\", 13, 14},
      {"string s = \"a\rb\";", "\\x0D", 13, 14},
      // A raw string and a suffix hide code from the language only.
      {"string s = R\"(\")\" ; f(); \"\";", "R\"", 11, 13},
      {"string s = \"x\"y;", "\"y", 13, 15},
      {"string s = \"x\" \"y\";", "\"y\"", 15, 18},
      {"float x = 1; #define frame 2", "#define", 13, 20},
      {"float x = 1; x$y = 2;", "x$y", 13, 16},
      {"vec v = << 1, 2, 3 >>;", "<<", 8, 10},
      {"string s = \"a>>b\";", ">>", 13, 15},
      {"float x = 1; if (x) <% x = 2; %>", "<%", 20, 22},
      {"float x = 1; x = x->y;", "->", 18, 20},
      {"float x = 1.5f;", "1.5f", 10, 14},
      {"float x = 1; /* open", "/*", 13, 15},
      {"string s = \"open", "\"open", 11, 16},
      {"float x = 1 ? 2 : 3;", "?", 12, 13},
      {"float x = 1 & 2;", "&", 12, 13},
      {"float x = ~1;", "~", 10, 11},
      {"float x = 1; x = x.y;", "x.y", 17, 20},
  };
  for (const Case& c : cases) {
    Walked w = Walk(c.text);
    EXPECT_FALSE(w.ok) << c.text;
    EXPECT_EQ("cannot be compiled: " + c.token, w.message) << c.text;
    EXPECT_EQ(c.start, w.start) << c.text;
    EXPECT_EQ(c.end, w.end) << c.text;
  }
}

TEST(CompileWalk, RefusesNamesBeyondTheLanguagesOwn) {
  struct Case {
    const char* text;
    const char* token;
  } cases[] = {
      {"system(\"rm\");", "system"},            // no built-in
      {"float x = 1; x(2);", "x"},              // a variable called
      {"float x = ravlexion_data;", "ravlexion_data"},
      {"float y = x + 1;", "x"},                // never declared
      {"x = 1; float x;", "x"},                 // declared after its use
      {"float sin = 1;", "sin"},                // the language's own names
      {"float frame = 1;", "frame"},
      {"float cube = 1;", "cube"},              // a source's object
      {"float x = 1; { vec x; }", "x"},         // declared again with another type
      // alias where whether it runs decides what a name means, or on the system table's names.
      {"float a = 0; if (frame > 1) alias(a, frame);", "alias"},
      {"alias(pi, frame);", "pi"}, {"float x = 1; alias(x, sin);", "sin"}, {"alias(a, b);", "b"},
      {"alias(cube.position, frame);", "cube.position"}, {"float x = 1; alias(a, x + 1);", "x"},
      {"doublearray(\"d\", 4);", "doublearray"},
      {"setup(1) { }", "1"},                    // the interpreter's ") expected"
      {"float x = setup();", "setup"},          // a statement, no value
      {"float x = sin;", "sin"},                // a built-in without its call
      {"pi = 3;", "="},                         // constants are constants
      {"cube.position[1] = vec(1, 2, 3);", "="},
      {"float x = 1; x[1] = 2;", "["},          // only sources are indexed
      {"float x = 1; x = cube.position.q;", "cube.position.q"},
  };
  for (const Case& c : cases) {
    Walked w = Walk(c.text);
    EXPECT_FALSE(w.ok) << c.text;
    EXPECT_EQ(std::string("cannot be compiled: ") + c.token, w.message) << c.text;
  }
}

// What C++ alone would compute otherwise, which the walk's edits give the language's meaning.
TEST(CompileWalk, TakesWhatItsEditsGiveTheLanguagesMeaning) {
  const char* const texts[] = {
      // Literals are the language's numbers.
      "float x = 1 / 2;", "float x = 2 * 3;", "float x = 7 % -3;", "float x = 2 ^ 3;",
      "float x = 0.5 && 1;", "float x = !0.5;", "float x = 1.0 / 0;", "float x = 089;",
      "float x = 3000000000;", "float x = 1e999;",
      // Powers bound as the language binds them.
      "float a = 2; float b = a ^ 2 * 3;", "float a = 2; float b = 3 * a ^ 2;",
      "float a = 2; float b = a ^ 2 > 1;", "float a = 2; float b = a ^ 2 ^ 3;",
      // Conditions judged by the language, loops looking for the user's interruption.
      "if (0.4) { }", "while (-1) { }", "float i = 0; while (1) { i++; if (i > 3) i = 0; }",
      "float i = 0; for (; 1; i++) { }",
      // The language's order of evaluation.
      "float r = random(1) + random(2);", "float r = max(rand(1), seed(2));",
      "float x = 1; float y = x++ + x;", "float x = 1; float y = max(--x, 2);",
      "float x = 1; float y = 2; x = (y = 3) + 1;", "float x = 1; if (x++ > 1) x = 0;",
      "float x = 1; x += (x = 2);", "float x = 1; if (x = 0) x = 2;",
      // string() of a text, of a vector, of nothing.
      "string s = \"a\"; string t = string(s);", "string t = string(\"a\");",
      "string s = \"a\"; string t = string(textstring(s) + s);", "string s = string(vec(1, 2, 3));",
      "string s = string(4, 5) + string();",
      // The host's scene, reached through the plug-in.
      "create_box(\"b\", \"\", vec(0,0,0), vec(0,0,0), vec(1,1,1)); float e = exists(\"b\"); beep();",
      "vec a = lookat(cube.position, cube.size) + placeat(cube.position, vec(1, 2, 3));",
      // A variable known from its declaration on, in or out of braces.
      "float x = x + 1;", "float x = 1; { float x = 2; } x = x + 1;",
      "if (1) { float y = 1; } y = 2;", "float i = 0; while (i < 2) { float k = i; i++; } i = k;",
      "for (float i = 0; i < 2; i++) { } i = i + 1;",
      // Text literals meeting at an operator are the language's texts.
      "string s = \"a\" + \"b\";", "float x = \"a\" == \"a\";", "float x = (\"a\") != \"b\" && 1;",
      // The value of an assignment to a member is the whole vector.
      "vec v = vec(1, 2, 3); vec w = (v.X = 2) + 1;", "vec v; vec a; a = v.Y = 2;",
      "vec4 q; vec4 r = (q.A = 1) * 2;", "vec v; float l = length(v.Z = 3);",
      // An empty for condition is the last value the statement's stack held.
      "float x = 1; for (;;) x = 2;", "for (float i = 3; ; i--) { }", "vec v; for (v = vec(1, 2, 3); ; v.Y) ;",
      "float n; for (n = 1; ; ) { if (n) n = 0; for (;;) ; while (0) ; n = n - 1; }",
      // alias: from the call on, the name stands for the variable.
      "float a = 0; alias(a, frame); a = a + 1;", "alias(c, cube.position); c.X = 2; c = c + vec(1, 2, 3);",
      "float x = 1; alias(c, x); float c = 3; { alias(d, c); d++; }",
      // setup: frame 0 only, writes to sources at once, then nothing more of the frame.
      "setup() { cube.position = vec(1, 2, 3); cube.position.X++; }", "setup() ;",
      "float i = 0; while (i < 2) { i++; setup() cube.position.Y = i; } if (i) setup() i = 0; else i = 1;",
      // Objects, texts once the run gives them one, and data values.
      "object o; object p = o; o = \"cube\"; o = p; string s = o; s = o + s; s += o; o += s;",
      "object o = \"a\"; float x = (o == \"a\") + (\"a\" != o) + sin(o) + max(o, 2); if (o) x = 1;",
      "object o; string s = \"a\" + o; s = string(o) + textstring(o); float e = exists(o); console(o);",
      "data d; data e = d; d = e; string s = \"a\" + d; s += d; float x = length(d); while (d) ;",
      "object o; for (float i = 0; ; i++) o; float k = (o = \"b\") == \"b\"; vec v = vec(o, 1, 2);",
      // A member as the right operand, or stored first, is a number of its own.
      "vec v; float l = length(2 + v.X); float a = v.X + 0; l = length(a) + sin(v.X + 1);",
      // A typed built-in reads a text as it reads an object: it holds no number.
      "string s = \"a\"; float x = sin(\"a\") + length(s) + pow(s, 2); vec v = vec(s, 1, \"b\") + unit(s);",
      // A text literal joined to an object or a data value is still the literal.
      "object o; data d; string s = \"a\" + o + \"b\"; s += \"a\" + d; s = (\"a\" + o) + d + s;",
  };
  for (const char* text : texts) {
    Walked w = Walk(text);
    EXPECT_TRUE(w.ok) << text << ": " << w.message;
  }
}

TEST(CompileWalk, RefusesWhatTheCompiledTypesHaveNoMeaningFor) {
  struct Case {
    const char* text;
    const char* token;
  } cases[] = {
      // The ordering of texts, C++'s of its pointers, is the interpreter's error.
      {"float x = \"a\" < \"b\";", "<"},
      // The language's value of an assignment to a member is the whole vector.
      {"vec v = vec(1, 2, 3); float x = (v.X = 2) + 1;", "="},
      {"vec v; float a = v.X = 2;", "="},
      // What stops with an object or a data value in every run.
      {"object o; o = 5;", "="}, {"object o; float x = o;", "="}, {"data d; object o = d;", "="},
      {"data d; d = \"a\";", "="}, {"object o; float x = -o;", "-"}, {"object o; float x = o < 1;", "<"},
      {"object o; string s = o + 1;", "+"}, {"data d; string s = d + \"a\";", "+"},
      {"data d; float x = d == d;", "=="}, {"object o; float x = o.X;", ".X"}, {"object o; o *= 2;", "*="},
      {"object o; float x = !o;", "!"}, {"data d; vec v = cube.position[d];", "["},
  };
  for (const Case& c : cases) {
    Walked w = Walk(c.text);
    EXPECT_FALSE(w.ok) << c.text;
    EXPECT_EQ(std::string("cannot be compiled: ") + c.token, w.message) << c.text;
  }
}

TEST(CompileWalk, RefusesStatementsOutsideTheSharedForm) {
  struct Case {
    const char* text;
    const char* token;
  } cases[] = {
      {"float x = 1", "1"},                // the generated code would join the statement
      {"float x = 1; x = x +", "+"},
      {"float x = 1; if (x)", ")"},
      {"float a = 1, b = 2;", ","},
      {"float x = 1; } float y;", "}"},    // would close the generated function
      {"{ float x = 1;", "{"},
      {"float x = 1; x = (float y = 2);", "float"},
      {"else x = 1;", "else"},
  };
  for (const Case& c : cases) {
    Walked w = Walk(c.text);
    EXPECT_FALSE(w.ok) << c.text;
    EXPECT_EQ(std::string("cannot be compiled: ") + c.token, w.message) << c.text;
  }
}

TEST(CompileWalk, RefusesWhatTheCompiledTypesHaveNoOperatorFor) {
  struct Case {
    const char* text;
    const char* token;
  } cases[] = {
      {"float x = vec(1, 2, 3);", "="},
      {"vec v = 1;", "="},
      {"vec v = vec(1, 2, 3); v = 2;", "="},
      {"float x = 1; x += vec(1, 2, 3);", "+="},
      {"vec v = vec(1, 2, 3); v *= v;", "*="},
      {"float x = 1 + vec(1, 2, 3);", "+"},
      {"float x = vec(1, 2, 3) / vec(1, 2, 3);", "/"},
      {"string s = \"a\"; float x = s - 1;", "-"},
      {"float x = \"a\" + 1;", "+"},
      {"float x = vec(1, 2, 3) && 1;", "&&"},
      {"float x = vec4(1, 2, 3, 4) < 1;", "<"},
      {"if (vec(1, 2, 3)) ;", "vec"},
      {"vec v = vec(1, 2, 3); float l = length(v.Y);", "length"},
      // A number computed from a member by its left operand is still that member of the vector.
      {"vec v; float l = length(-v.X);", "length"}, {"vec v; float l = length((v.X));", "length"},
      {"vec v; float l = length(v.X == 3);", "length"}, {"vec v; vec u = unit(v.Y + 1);", "unit"},
      {"vec v; float l = length(!v.Z);", "length"}, {"vec v; vec u = cross(v, v.X * 2 ^ 3);", "cross"},
      {"float x = 1; float y = x.X;", ".X"},
      {"vec v = vec(1, 2, 3); float y = v.A;", ".A"},
      {"float x = -\"a\";", "-"},
  };
  for (const Case& c : cases) {
    Walked w = Walk(c.text);
    EXPECT_FALSE(w.ok) << c.text;
    EXPECT_EQ(std::string("cannot be compiled: ") + c.token, w.message) << c.text;
  }
}

// The units of a text the walk takes that hold an error of the interpreter's.
std::vector<CompileUnit> Faults(DirectState& state) {
  CompileForm form;
  std::vector<CompileUnit> faults;
  const char* none[] = {nullptr};
  EXPECT_TRUE(walkForCompiler(state.data(), none, 0, &form));
  for (const CompileUnit& u : form.units)
    if (u.code != 0) faults.push_back(u);
  return faults;
}

TEST(CompileWalk, TheUnitsAreTheStatementsTheInterpreterEvaluatesApart) {
  DirectState state("float x = 1;\nif (x > 0) { x = x + 1; }\nfor (x = 0; x < 2; x++) ;\nfloat y;");
  CompileForm form;
  const char* none[] = {nullptr};
  ASSERT_TRUE(walkForCompiler(state.data(), none, 0, &form));
  std::vector<std::string> seen;
  for (const CompileUnit& u : form.units)
    seen.push_back(std::to_string(u.start) + ".." + std::to_string(u.end) + " of " +
                   std::to_string(u.statementStart) + ".." + std::to_string(u.statementEnd));
  EXPECT_EQ((std::vector<std::string>{"10..11 of 0..11", "17..22 of 17..22", "26..35 of 26..35",
                                      "44..49 of 44..49", "51..56 of 51..56", "58..61 of 58..61"}),
            seen);
}

TEST(CompileWalk, NamesWhereTheInterpreterStopsWithAnErrorOfItsOwn) {
  // A call of 62 arguments after an assignment fills the operator stack at its 61st comma.
  std::string call = "float x = max(1";
  for (int i = 1; i < 62; ++i) call += ",1";
  call += ");";
  const uint32_t comma61 = 14 + 1 + 2 * 60;
  struct Case {
    std::string text;
    int32_t code;
    uint32_t start, end, errorStart, errorEnd;
  } cases[] = {
      {"vec v = vec(1, 2, 3); v.X++;", 58, 22, 27, 22, 23},
      {"vec v = vec(1, 2, 3); float x = 1; x = (v).Y--;", 58, 35, 46, 40, 41},
      {"string s = \"a\"; ++s;", 58, 16, 19, 18, 19},
      {"float x = pow(2);", 19, 10, 16, 10, 13},
      {"float x = 1; if (sin()) x = sin(1, 2);", 19, 24, 37, 28, 31},
      {call, 53, 10, uint32_t(call.size() - 1), comma61, comma61 + 1},
  };
  for (const Case& c : cases) {
    DirectState state(c.text);
    std::vector<CompileUnit> faults = Faults(state);
    ASSERT_EQ(1u, faults.size()) << c.text;
    EXPECT_EQ(c.code, faults[0].code) << c.text;
    EXPECT_EQ(c.start, faults[0].start) << c.text;
    EXPECT_EQ(c.end, faults[0].end) << c.text;
    EXPECT_EQ(c.errorStart, faults[0].errorStart) << c.text;
    EXPECT_EQ(c.errorEnd, faults[0].errorEnd) << c.text;
  }
  // Nothing where the interpreter runs on.
  for (const char* text : {"vec v = vec(1, 2, 3); ++v.X; (v.Y)++; float x = sin();", "float x = 1; x++;"}) {
    DirectState state(text);
    EXPECT_TRUE(Faults(state).empty()) << text;
  }
}

TEST(CompileWalk, NamesOfCppAreNamesOfTheText) {
  for (const char* text : {"float class = 1; float __x = class; float _Tx = __x;",
                           "float INT32_MAX = 1; vec NULL = vec(INT32_MAX, 2, 3); float assert = NULL.X;",
                           "if (true) { float return = false; }"}) {
    Walked w = Walk(text);
    EXPECT_TRUE(w.ok) << text << ": " << w.message;
  }
}

TEST(CompileWalk, SourceNamesMustBeIdentifiersJoinedByPoints) {
  const std::string longest(99, 'a'), tooLong(100, 'a');
  EXPECT_TRUE(Walk("", {"cube.position", "a.b.c", "_x.y"}).ok);
  // The names of C++ and of its headers are the user's: the translation spells them apart.
  EXPECT_TRUE(Walk("", {"class.position", "cube.__x", "INT32_MAX.SIZE_MAX"}).ok);
  EXPECT_TRUE(Walk("", {(longest + "." + longest).c_str()}).ok);
  for (const std::string& bad :
       {tooLong + ".x", std::string("cube$.position"), std::string("1#.position"), std::string("cube..position"),
        std::string("cube.position."), std::string("1cube.position"), std::string("cube.pos ition"),
        std::string("cube.pos;system"), std::string("sin.x"), std::string("")}) {
    Walked w = Walk("", {bad.c_str()});
    EXPECT_FALSE(w.ok) << bad;
    EXPECT_EQ("cannot be compiled: " + bad, w.message);
    EXPECT_EQ(0u, w.start);
    EXPECT_EQ(0u, w.end);
  }
}

// A '#' of a name (cube#, every object named cube) is a name character like any other.
TEST(CompileWalk, NamesWithHashesAreNamesOfTheText) {
  const std::vector<const char*> sources = {"cube#.position", "#a.b", "cube.position", "a#b#.c#"};
  EXPECT_TRUE(Walk("", sources).ok);
  for (const char* text :
       {"cube#.position = cube.position + #a.b; cube#.position.Y++; a#b#.c# = cube#.position[frame - 1].X;",
        "float #n = 1; vec a#b = vec(#n, 2, 3); a#b.Z = #n; string s# = \"#\"; alias(k#, #n); k# = 2;",
        "if (frame > 2) { float late# = 1; } #a.b = late#; float ## = 2; ## += 1;"}) {
    Walked w = Walk(text, sources);
    EXPECT_TRUE(w.ok) << text << ": " << w.message;
  }
  // '$' names (a part chosen by a variable's text at each run) are not taken.
  Walked w = Walk("string s = \"cube\"; $s.position = 1;", sources);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ("cannot be compiled: $s.position", w.message);
}

// The C++ spelling of a part: a part with '#' has one that no part without '#' has, and no two
// parts share one.
TEST(CompileWalk, PartsWithHashesAreSpelledApart) {
  EXPECT_EQ("Rv_cube", CompiledPart(kCompiledNamePrefix, "cube"));
  EXPECT_EQ("RvH1_4_cube", CompiledPart(kCompiledNamePrefix, "cube#"));
  EXPECT_EQ("RvTH2_0_3_abc", CompiledPart("RvT_", "#ab#c"));
  const char* const parts[] = {"a#b", "ab#", "#ab", "a_b", "a##b", "ab", "H1_2_ab", "#", "##", "_",
                               "#5_abcdx", "H1_0_5_abcdx", "H2_0_5_abcdx", "#####b", "b#####"};
  std::set<std::string> spelled;
  for (const char* part : parts) {
    const std::string cpp = CompiledPart(kCompiledNamePrefix, part);
    EXPECT_TRUE(spelled.insert(cpp).second) << part << " spelled as another part: " << cpp;
    EXPECT_EQ(std::string::npos, cpp.find('#')) << part;
    EXPECT_EQ(std::string(part).find('#') == std::string::npos, cpp.compare(0, 3, "Rv_") == 0) << part;
  }
}

TEST(CompileWalk, DeepNestingIsRefusedNotFollowed) {
  std::string text = "float x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";";
  EXPECT_FALSE(Walk(text).ok);
  std::string blocks = std::string(5000, '{') + std::string(5000, '}');
  EXPECT_FALSE(Walk(blocks).ok);
}

}  // namespace
