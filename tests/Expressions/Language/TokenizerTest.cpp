// The tokenizer called directly: token sequences, pushed operands and the bounds of names and
// literals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExprDriver.h"
#include "LanguageTestSupport.h"

namespace {

// Scans the whole text, expecting an operand at the start and after every operator except
// the postfix ones and member selectors, as the evaluator does.
std::vector<t_operator> Tokens(DirectState& state) {
  std::vector<t_operator> tokens;
  bool operand = true;
  // The bound ends the loop even if the scanner never reports an end or an error.
  for (int i = 0; i < 100; ++i) {
    t_operator t = state.scan(operand);
    tokens.push_back(t);
    if (t == operator_END || t == operator_ERROR) break;
    // The range test relies on the member operators lying next to each other in the enum, from
    // operator_MEMBERX to operator_MEMBERV.
    if (t == operator_OPERAND || t == operator_RPAR || t == operator_POSTINC ||
        t == operator_POSTDEC || (t >= operator_MEMBERX && t <= operator_MEMBERV))
      operand = false;
    else
      operand = true;
  }
  return tokens;
}

// The operand flag decides how a sign is read: in "a+-b" the plus comes where an operator is
// expected and gives ADD, while the minus comes where an operand is expected and gives MINUS.
TEST(TokenizerSequences, UnaryBinaryPrefixAndPostfixForms) {
  struct Case {
    const char* text;
    std::vector<t_operator> tokens;
  } cases[] = {
      {"a+-b", {operator_OPERAND, operator_ADD, operator_MINUS, operator_OPERAND, operator_END}},
      {"a++", {operator_OPERAND, operator_POSTINC, operator_END}},
      {"++a", {operator_PREINC, operator_OPERAND, operator_END}},
      {"-a--", {operator_MINUS, operator_OPERAND, operator_POSTDEC, operator_END}},
      {"x.Y", {operator_OPERAND, operator_MEMBERY, operator_END}},
      {"float x", {operator_FLOAT, operator_OPERAND, operator_END}},
      {"vec4 w", {operator_VEC4, operator_OPERAND, operator_END}},
      {"abs(1)", {operator_FUNC, operator_LPAR, operator_OPERAND, operator_RPAR, operator_END}},
      {"{a[1]}", {operator_LDEEPAR, operator_OPERAND, operator_IDXLPAR, operator_OPERAND,
                  operator_IDXRPAR, operator_RDEEPAR, operator_END}},
      {"a;b,c", {operator_OPERAND, operator_NEXTEXP, operator_OPERAND, operator_COMMA,
                 operator_OPERAND, operator_END}},
      {"a^=2", {operator_OPERAND, operator_SETPOW, operator_OPERAND, operator_END}},
      {"if", {operator_FUNC, operator_END}},
  };
  for (const Case& c : cases) {
    DirectState state(c.text);
    EXPECT_EQ(c.tokens, Tokens(state)) << c.text;
  }
}

TEST(TokenizerOperands, PushedValuesCarryTheirTextRange) {
  DirectState state("  abc + 12.5");
  ASSERT_EQ(operator_OPERAND, state.scan(true));
  // Two blanks come first, so abc covers 2 to 5. The end is exclusive, and pos_before_scan already
  // lies behind the blanks.
  EXPECT_EQ(2, state.top().pos);
  EXPECT_EQ(5, state.top().posEnd);
  EXPECT_EQ(2u, state.data()->pos_before_scan);
  EXPECT_EQ(5u, state.data()->pos);
  ASSERT_NE(nullptr, state.top().var);
  EXPECT_STREQ("abc", state.top().var->name);
  EXPECT_EQ(operator_ADD, state.scan(false));
  ASSERT_EQ(operator_OPERAND, state.scan(true));
  EXPECT_EQ(12.5, state.top().getFloat());
  // A literal has no variable behind it, so var is null; for abc it points at the symbol.
  EXPECT_EQ(nullptr, state.top().var);
  EXPECT_EQ(8, state.top().pos);
  EXPECT_EQ(12, state.top().posEnd);
  // Both operands are still on the stack, because scanning an operator pushes nothing and combines
  // nothing.
  EXPECT_EQ(2, state.data()->v_sp);
}

TEST(TokenizerOperands, ThreeEReadsThreeAndLeavesTheE) {
  DirectState state("3e");
  ASSERT_EQ(operator_OPERAND, state.scan(true));
  EXPECT_EQ(3.0, state.top().getFloat());
  // An e without digits is no exponent, so only the 3 is consumed and the next scan starts at the
  // e.
  EXPECT_EQ(1u, state.data()->pos);
}

TEST(TokenizerOperands, StringLiteralsKeep255Characters) {
  std::string literal(300, 'q');
  literal[0] = 'a';
  // Index 254 is the last character kept, so the z marks the cut: a text one character too short
  // or shifted would not match.
  literal[254] = 'z';
  DirectState state("\"" + literal + "\" + 1");
  ASSERT_EQ(operator_OPERAND, state.scan(true));
  const value& v = state.top();
  EXPECT_EQ(value_STRING, v.tag);
  EXPECT_TRUE(v.rawstring);
  // string[0] holds the length in a single byte, which cannot count beyond 255; the characters
  // start at string + 1.
  ASSERT_EQ(255, v.string[0]);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.string + 1), 255), literal.substr(0, 255));
  EXPECT_EQ(302u, state.data()->pos);  // the whole literal with its quotes is consumed
  // The 45 characters that were dropped must not be read as further tokens.
  EXPECT_EQ(operator_ADD, state.scan(false));
}

TEST(TokenizerNames, AreLimitedTo127Characters) {
  DirectState ok(std::string(127, 'n') + " = 1");
  EXPECT_TRUE(ok.evaluate(false));
  EXPECT_TRUE(ok.errors().empty());

  // 128 is the first length refused; the longer ones show that the error stays the same far beyond
  // the limit.
  for (size_t length : {128u, 129u, 400u}) {
    DirectState state(std::string(length, 'n') + " = 1");
    EXPECT_EQ(operator_ERROR, state.scan(true)) << length;
    ASSERT_EQ(1u, state.errors().size());
    EXPECT_EQ(35, state.errors()[0].code);
    EXPECT_EQ("variablename longer than 127 chars", state.errors()[0].text);
    EXPECT_EQ(0u, state.errors()[0].start);
  }
}

TEST(TokenizerNames, AliasSubstitutionIsBoundedAndKeepsShortResults) {
  // A text value of 255 characters substituted twice would overrun a buffer sized for names;
  // the name is refused as too long instead.
  DirectState state("$o.$c");
  symbol* o = symbol::addUser(symbol_VARIABLE, "$o");
  symbol* c = symbol::addUser(symbol_VARIABLE, "$c");
  // One length byte and 255 characters. Substituted for both names in "$o.$c" this would make 255
  // + 1 + 255 = 511 characters.
  unsigned char longText[256];
  longText[0] = 255;
  for (int i = 1; i <= 255; ++i) longText[i] = 'k';
  o->val.setText(longText);
  c->val.setText(longText);
  EXPECT_EQ(operator_ERROR, state.scan(true));
  ASSERT_EQ(1u, state.errors().size());
  EXPECT_EQ(35, state.errors()[0].code);

  // Where the result fits, it is the substituted name.
  DirectState fits("$o.pos", true);
  const unsigned char cube[] = {4, 'C', 'u', 'b', 'e'};
  o->val.setText(cube);
  // The scan still fails because nothing is linked under that name, but the error text shows the
  // substituted name: "$o.pos" has become "Cube.pos".
  EXPECT_EQ(operator_ERROR, fits.scan(true));
  ASSERT_EQ(1u, fits.errors().size());
  EXPECT_EQ("variable is not linked: Cube.pos", fits.errors()[0].text);
}

TEST(TokenizerStack, A65thOperandOverflowsTheValueStack) {
  std::string text;
  for (int i = 0; i < 65; ++i) text += "1 ";
  DirectState state(text);
  // Each scan asks for an operand, so the numbers need no operators between them and pile up on
  // the value stack.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(operator_OPERAND, state.scan(true)) << i;
  EXPECT_EQ(operator_ERROR, state.scan(true));
  ASSERT_EQ(1u, state.errors().size());
  EXPECT_EQ(50, state.errors()[0].code);
  EXPECT_EQ("value stack overflow", state.errors()[0].text);
  // The refused operand is not counted, so the stack pointer stays at its limit of 64.
  EXPECT_EQ(64, state.data()->v_sp);
}

TEST(TokenizerEnd, EmbeddedZeroAndTheSizeEndTheText) {
  // The explicit size of 3 keeps the zero and the b in the string; without it the text would end
  // at the zero before the scanner saw it.
  DirectState state(std::string("a\0b", 3));
  EXPECT_EQ(operator_OPERAND, state.scan(true));
  EXPECT_EQ(operator_END, state.scan(false));

  DirectState empty("");
  EXPECT_EQ(operator_END, empty.scan(true));
}

TEST(TokenizerNextChar, SkipsBlanks) {
  EXPECT_EQ('(', next_char(" \t\r\n(", 0));
  // Returns the character found and not its position, so blanks up to the end of the text give the
  // terminating zero.
  EXPECT_EQ('\0', next_char("   ", 1));
  EXPECT_EQ('b', next_char("a b", 1));
}

}  // namespace
