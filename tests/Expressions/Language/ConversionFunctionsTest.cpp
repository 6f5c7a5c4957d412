/*
 * Calls the built-ins that turn values into text directly, without parsing an expression. A test
 * either hands arguments to BuiltinCall::Run and reads result(), or fills the value stack itself
 * and passes the argument count. On that stack slot 0 receives the answer and the arguments start
 * at slot 1, so whatever slot 0 held before must be fully replaced.
 */
#include "ConversionFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "BuiltinCallSupport.h"

namespace {

using namespace builtin_test;

struct NumberCase {
  Arg arg;
  const char* text;
};

class NumberTexts : public ::testing::TestWithParam<NumberCase> {};

// Both functions must agree on every case. The member check matters for arguments such as a vec
// with Y selected: the selection picks the number but must not stay on the resulting string.
TEST_P(NumberTexts, AreTheShortestDecimalText)
{
  const NumberCase& c = GetParam();
  for (ExprFunction f : {_num2str, _numberstring}) {
    BuiltinCall call;
    ASSERT_TRUE(call.Run(f, {c.arg}));
    EXPECT_EQ(value_STRING, call.result().tag);
    EXPECT_EQ(0, call.result().member);
    EXPECT_FALSE(call.result().rawstring);
    EXPECT_EQ(c.text, Text(call.result().string));
  }
}

// Ten decimals are kept, so 1.0 / 3 ends after ten threes and 1e-11 becomes "0". Negative values
// that round to zero lose their sign, and trailing zeros are dropped.
INSTANTIATE_TEST_SUITE_P(
    All, NumberTexts,
    ::testing::Values(NumberCase{F(3), "3"}, NumberCase{F(2.5), "2.5"},
                      NumberCase{F(1.0 / 3), "0.3333333333"}, NumberCase{F(1e-11), "0"},
                      NumberCase{F(-0.0), "0"}, NumberCase{F(-1e-12), "0"},
                      NumberCase{F(-2.50), "-2.5"}, NumberCase{F(100), "100"},
                      NumberCase{F(1e300), "1e+300"},
                      // a vec gives its x; a selected member gives that component
                      NumberCase{V(1.25, 2, 3), "1.25"},
                      NumberCase{Member(V(1, 7.5, 3), member_Y), "7.5"},
                      NumberCase{Member(V4(1, 2, 3, -4), member_A), "-4"},
                      // the void argument of f() reads as its x
                      NumberCase{None(), "0"}));

TEST(NumberText, IgnoresFurtherArguments)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_num2str, {F(4), S("x"), F(5)}));
  EXPECT_EQ("4", Text(call.result().string));
}

TEST(NumberText, WithoutArgumentIsEmpty)
{
  BuiltinCall call;
  value* stack = call.data()->v_stack;
  // A count of 0 differs from f(), which passes one void argument. The 9 is a leftover in the
  // answer slot: a function that returned without writing would leave it there. It is set again
  // below because the first call has overwritten it.
  stack[0].setFloat(9);
  ASSERT_TRUE(_num2str(stack, 0, call.data()));
  EXPECT_EQ(value_STRING, stack[0].tag);
  EXPECT_EQ("", Text(stack[0].string));
  stack[0].setFloat(9);
  ASSERT_TRUE(_numberstring(stack, 0, call.data()));
  EXPECT_EQ("", Text(stack[0].string));
}

TEST(TextString, CopiesTheFirstArgumentsText)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_textstring, {S("hello"), S("ignored")}));
  EXPECT_EQ(value_STRING, call.result().tag);
  EXPECT_FALSE(call.result().rawstring);
  EXPECT_EQ("hello", Text(call.result().string));
  // A float's text field is normally empty.
  ASSERT_TRUE(call.Run(_textstring, {F(3)}));
  EXPECT_EQ(value_STRING, call.result().tag);
  EXPECT_EQ("", Text(call.result().string));
  // A text of 255 characters must come through without losing its end.
  const std::string longest(255, 'z');
  ASSERT_TRUE(call.Run(_textstring, {S(longest)}));
  EXPECT_EQ(longest, Text(call.result().string));
}

TEST(TextString, WithoutArgumentIsEmpty)
{
  BuiltinCall call;
  value* stack = call.data()->v_stack;
  ASSERT_TRUE(_textstring(stack, 0, call.data()));
  EXPECT_EQ(value_STRING, stack[0].tag);
  EXPECT_EQ("", Text(stack[0].string));
}

TEST(TextResults, ReleaseADataBlockInTheSlot)
{
  BuiltinCall call;
  value* stack = call.data()->v_stack;
  const char block[4] = {1, 2, 3, 4};
  // The slot owns a data block before the call, so writing the string has to release it and clear
  // the pointer. Otherwise the slot would be a string that still claims ownership of a block.
  stack[0].setData(block, 4, 4, 0x44415441);
  ASSERT_TRUE(stack[0].ownsData);
  // The argument goes into slot 1, which leaves the block in slot 0 for the answer to overwrite.
  stack[1].setFloat(2);
  ASSERT_TRUE(_num2str(stack, 1, call.data()));
  EXPECT_FALSE(stack[0].ownsData);
  EXPECT_EQ(nullptr, stack[0].dataPtr);
  EXPECT_EQ("2", Text(stack[0].string));
}

}  // namespace
