// The tagged value: reading rules, members, copying and the ownership of data blocks.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "value.h"

namespace {

value Float(double d) {
  value v;
  v.setFloat(d);
  return v;
}

value Vector(double x, double y, double z) {
  value v;
  v.setVector(DCoordinate{x, y, z});
  return v;
}

// The fraction is dropped first and then only the low byte counts: 256 is 0x100 with a low byte of
// 0 and reads as false, 257 leaves 1, and -1 leaves 0xFF. A nonzero number is therefore not
// necessarily true.
TEST(ValueReading, BooleanIsTheLowByteOfTheIntegerPart) {
  struct Case {
    double d;
    bool expected;
  } cases[] = {{0.0, false}, {0.9, false}, {1.0, true},  {256.0, false},
               {257.0, true}, {-1.0, true}, {-0.5, false}, {511.7, true}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, Float(c.d).getBoolean()) << c.d;
}

// INT32_MIN stands for everything that does not fit, so a result of INT32_MIN may come from a
// genuine -2147483648 as well as from NaN, an infinity or a number just one above INT32_MAX.
TEST(ValueReading, IntegerTruncatesTowardZeroAndMapsTheUnrepresentable) {
  struct Case {
    double d;
    int32_t expected;
  } cases[] = {{2.9, 2},
               {-2.9, -2},
               {2147483647.0, INT32_MAX},
               {-2147483648.0, INT32_MIN},
               {2147483648.0, INT32_MIN},
               {1e300, INT32_MIN},
               {-1e300, INT32_MIN},
               {NAN, INT32_MIN},
               {INFINITY, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, Float(c.d).getInteger()) << c.d;
}

TEST(ValueReading, FloatReadsTheSelectedComponent) {
  value v;
  v.setVector4(DCoordinate4{1, 2, 3, 4});
  // Pairs with expected by index. Without a selected member getFloat reads x.
  const int32_t members[] = {member_NONE, member_A, member_X, member_Y, member_Z};
  const double expected[] = {1, 4, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    v.member = members[i];
    EXPECT_EQ(expected[i], v.getFloat()) << members[i];
  }
  v.member = member_Y;
  // While a component is selected the value counts as a float and no longer as a vec4, although
  // its four numbers are still there.
  EXPECT_TRUE(v.isFloat());
  EXPECT_FALSE(v.isVector4());
}

// The meaning depends on the tag: the absolute value of a float, the Euclidean length of a vector,
// here sqrt(9 + 16) = 5, the number of characters of a text, and 0 for a value without content.
TEST(ValueReading, LengthByTag) {
  EXPECT_EQ(3.0, Float(-3).length());
  EXPECT_EQ(5.0, Vector(3, 4, 0).length());
  value v4;
  v4.setVector4(DCoordinate4{1, 1, 1, 1});
  EXPECT_EQ(2.0, v4.length());
  value s;
  // Texts carry their length in the first byte and have no terminating zero.
  const unsigned char abc[] = {3, 'a', 'b', 'c'};
  s.setText(abc);
  EXPECT_EQ(3.0, s.length());
  value none;
  EXPECT_EQ(0.0, none.length());
}

TEST(ValueMembers, EachTagAcceptsItsComponents) {
  struct Case {
    t_value tag;
    int32_t member;
    bool accepted;
  } cases[] = {{value_VECTOR, member_X, true},   {value_VECTOR, member_Z, true},
               {value_VECTOR, member_A, false},  {value_VECTOR, 0, false},
               {value_VECTOR, 5, false},         {value_VECTOR4, member_A, true},
               {value_VECTOR4, member_Z, true},  {value_FLOAT, member_X, false},
               {value_STRING, member_X, false},  {value_NONE, member_X, false}};
  for (const Case& c : cases) {
    value v;
    v.setTag(c.tag);
    EXPECT_EQ(c.accepted, v.setMember(c.member)) << int(c.tag) << " " << c.member;
    // A refused member leaves the selection at 0, so the value still reads as a whole.
    EXPECT_EQ(c.accepted ? c.member : 0, v.getMember());
  }
}

TEST(ValueMembers, SetFloatOnAMemberChangesOnlyThatComponent) {
  value v = Vector(1, 2, 3);
  ASSERT_TRUE(v.setMember(member_Y));
  // With y selected the assignment goes into that component and the tag stays; on a fresh value
  // the same call makes a float.
  v.setFloat(9);
  EXPECT_EQ(value_VECTOR, v.tag);
  EXPECT_EQ(1, v.floatval.x);
  EXPECT_EQ(9, v.floatval.y);
  EXPECT_EQ(3, v.floatval.z);
}

TEST(ValueAssign, FromASelectedComponentGivesAFloat) {
  value source = Vector(1, 2, 3);
  source.setMember(member_Z);
  value target;
  // The selection is resolved during the copy: the target gets the 3 as a plain float and not a
  // vector with z selected.
  target.assign(source);
  EXPECT_EQ(value_FLOAT, target.tag);
  EXPECT_EQ(3, target.getFloat());
}

TEST(ValueAssign, MemberAssignmentWritesOneComponent) {
  value target = Vector(1, 2, 3);
  // Here the component is passed as an argument, so the target needs no selection of its own.
  target.assign_member(Float(7), member_X);
  EXPECT_EQ(value_VECTOR, target.tag);
  EXPECT_EQ(7, target.floatval.x);
  EXPECT_EQ(2, target.floatval.y);

  value v4;
  v4.setVector4(DCoordinate4{1, 2, 3, 4});
  v4.assign_member(Float(8), member_A);
  EXPECT_EQ(8, v4.floatval_a);
}

TEST(ValueAssign, CopiesShareDataWithoutOwningIt) {
  const char bytes[] = "payload";
  value owner;
  // Two sizes are passed: the 8 bytes of the array including its zero, and 7, which is the one
  // reported as dataSize. All 8 bytes are expected in the block.
  owner.setData(bytes, sizeof bytes, 7, 0x44415441);
  ASSERT_TRUE(owner.isData());
  EXPECT_TRUE(owner.ownsData);
  EXPECT_EQ(0, std::memcmp(owner.dataPtr, bytes, sizeof bytes));

  // A copy holds the same pointer with ownsData false, so the block has a single owner and a
  // copy's pointer is usable only while that owner keeps the block.
  value shared(owner);
  EXPECT_FALSE(shared.ownsData);
  EXPECT_EQ(owner.dataPtr, shared.dataPtr);
  EXPECT_EQ(7u, shared.dataSize);

  value assigned;
  assigned.assign(owner);
  EXPECT_FALSE(assigned.ownsData);
  EXPECT_EQ(owner.dataPtr, assigned.dataPtr);
}

TEST(ValueAssign, DuplicateGivesAPrivateBlockEvenFromItsOwnBlock) {
  const char bytes[] = "abc";
  value variable;
  variable.setData(bytes, sizeof bytes, 3, 1);
  value loaded(variable);  // a stack value loaded from the variable shares its block
  // Source and target point at the same block here, so its bytes have to be copied before the
  // target gives up the old block.
  variable.assign_douplicate(loaded, 0);  // d = d
  ASSERT_TRUE(variable.isData());
  EXPECT_TRUE(variable.ownsData);
  EXPECT_EQ(0, std::memcmp(variable.dataPtr, bytes, sizeof bytes));
}

TEST(ValueAssign, TextsAreCopied) {
  const unsigned char abc[] = {3, 'a', 'b', 'c'};
  value s;
  s.setText(abc);
  value t;
  t.assign(s);
  EXPECT_EQ(value_STRING, t.tag);
  // Four bytes are compared: the length and the three characters.
  EXPECT_EQ(0, std::memcmp(abc, t.string, 4));
}

TEST(ValueArray, CreateAppendsFloatZerosAndIndexingIsBounded) {
  value v;
  EXPECT_TRUE(v.createArray(2));
  EXPECT_TRUE(v.isArray());
  EXPECT_EQ(2, v.sizeofArray());
  // The count is added to the present size, and a negative one changes nothing: 2, still 2, then 2
  // + 1 = 3, with valid indexes 0 to 2.
  v.createArray(-5);
  EXPECT_EQ(2, v.sizeofArray());
  v.createArray(1);
  EXPECT_EQ(3, v.sizeofArray());
  ASSERT_NE(nullptr, v.indexArray(2));
  EXPECT_EQ(value_FLOAT, v.indexArray(2)->tag);
  EXPECT_EQ(0.0, v.indexArray(2)->getFloat());
  EXPECT_EQ(nullptr, v.indexArray(3));
  EXPECT_EQ(nullptr, v.indexArray(-1));

  value copy(v);  // a copy takes no elements, so none has two owners
  EXPECT_EQ(0, copy.sizeofArray());
}

TEST(ValueTags, SetTagAndFreeDataMakeVoidAsSpecified) {
  value v = Float(5);
  // Only the tag changes here, whereas freeData below also turns the value back into one without
  // content.
  v.setTag(value_OBJECT);
  EXPECT_TRUE(v.isObject());
  EXPECT_EQ(5, v.floatval.x);  // the numbers stay
  v.freeData();
  EXPECT_TRUE(v.isNone());
}

TEST(ValueTypeNames, IndexedByTag) {
  const char* expected[] = {"void", "float", "vec", "string", "data", "vec4", "array", "object"};
  // The names follow the order of the tags, and the loop runs to kValueTagCount, so a new tag
  // needs an entry in the array above as well.
  for (int i = 0; i < kValueTagCount; ++i) EXPECT_STREQ(expected[i], kValueTypeNames[i]);
}

}  // namespace
