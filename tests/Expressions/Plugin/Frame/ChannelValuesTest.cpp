// Channel values between the host's raw forms and the language's doubles.

#include <cmath>
#include <cstring>

#include "ChannelValues.h"
#include "FrameFixture.h"

namespace {

// A zeroed buffer in the host's layout. Indexes count elements and not bytes: real(5, 1) fills
// bytes 8 to 15, u16(v, 3) bytes 6 and 7. The setters return the object so that calls can be
// chained, and memcpy avoids any demand on alignment.
struct Raw {
  unsigned char b[256] = {0};
  Raw& real(double d, int i = 0) {
    std::memcpy(b + 8 * i, &d, 8);
    return *this;
  }
  Raw& u16(uint16_t v, int i) {
    std::memcpy(b + 2 * i, &v, 2);
    return *this;
  }
  double getReal(int i = 0) const {
    double d;
    std::memcpy(&d, b + 8 * i, 8);
    return d;
  }
  uint16_t getU16(int i) const {
    uint16_t v;
    std::memcpy(&v, b + 2 * i, 2);
    return v;
  }
  int32_t sint() const {
    int32_t v;
    std::memcpy(&v, b, 4);
    return v;
  }
};

TEST(ChannelValues, ReadingGivesTheNumbersAndTheirClass) {
  // The nines make it visible which elements a read has filled.
  double v[4] = {9, 9, 9, 9};
  int32_t kind = 0;
  Raw tiny;
  tiny.real(1e-12);
  GetBufferValue(v, &kind, tiny.b, Code("REAL"));
  // A value as small as 1e-12 is read as exactly 0.
  EXPECT_EQ(0.0, v[0]);
  EXPECT_EQ(1, kind);

  Raw colour;
  // The expected numbers are the high bytes of the 16-bit parts: 65535 is 0xFFFF and gives 255,
  // 32896 is 0x8080 and gives 128.
  colour.u16(65535, 0).u16(32896, 1).u16(0, 2);
  GetBufferValue(v, &kind, colour.b, Code("CRGB"));
  EXPECT_EQ(2, kind);
  EXPECT_EQ(255, v[0]);
  EXPECT_EQ(128, v[1]);
  EXPECT_EQ(0, v[2]);

  Raw argb;
  // The host stores alpha first and the language has it last. The 0x4000 at index 0 therefore
  // comes out as the fourth number, 64.
  argb.u16(0x4000, 0).u16(0xFF00, 1).u16(0x8000, 2).u16(0x0100, 3);
  GetBufferValue(v, &kind, argb.b, Code("ARGB"));
  EXPECT_EQ(3, kind);
  EXPECT_EQ((std::vector<double>{255, 128, 1, 64}), std::vector<double>(v, v + 4));

  Raw flag;
  flag.b[0] = 2;
  GetBufferValue(v, &kind, flag.b, Code("BOOL"));
  // A flag byte of 2 does not count as true.
  EXPECT_EQ(0.0, v[0]);
  Raw nan;
  nan.real(std::nan(""));
  GetBufferValue(v, &kind, nan.b, Code("REAL"));
  // NaN is read as 0, so it does not get into an expression's arithmetic this way.
  EXPECT_EQ(0.0, v[0]);

  double untouched[4] = {5, 5, 5, 5};
  kind = 7;
  // A type without a numeric form leaves both the values and the class as they were.
  GetBufferValue(untouched, &kind, flag.b, Code("MTX4"));
  EXPECT_EQ(7, kind);
  EXPECT_EQ(5, untouched[0]);
}

TEST(ChannelValues, WritingScalesClampsAndTellsWhetherTheValueChanged) {
  struct Case {
    const char* type;
    double in[4];
    bool changed;
  };
  Raw zero;
  {
    double v[4] = {1e-12, 0, 0, 0};
    // 1e-12 against a stored 0 is no change, so a caller need not write a key for it.
    EXPECT_FALSE(SetBufferValue(zero.b, Code("REAL"), v));
  }
  {
    Raw r;
    r.real(1.00000001);
    double v[4] = {1.0, 0, 0, 0};
    // The stored number differs by about 1e-8, which is within the tolerance.
    EXPECT_FALSE(SetBufferValue(r.b, Code("REAL"), v));
    double w[4] = {1.5, 0, 0, 0};
    EXPECT_TRUE(SetBufferValue(r.b, Code("REAL"), w));
    EXPECT_EQ(1.5, r.getReal());
  }
  {
    Raw r;
    double v[4] = {255, 128, 0, 0};
    EXPECT_TRUE(SetBufferValue(r.b, Code("CRGB"), v));
    // Writing multiplies by 257, so 255 becomes 65535 and 128 becomes 32896. Reading gives the
    // same numbers back.
    EXPECT_EQ(65535, r.getU16(0));
    EXPECT_EQ(32896, r.getU16(1));
    EXPECT_EQ(0, r.getU16(2));
    EXPECT_FALSE(SetBufferValue(r.b, Code("CRGB"), v));
  }
  {
    Raw r;
    double v[4] = {1, 2, 3, 300};
    EXPECT_TRUE(SetBufferValue(r.b, Code("ARGB"), v));
    // The fourth number, 300, is clamped to 255 and lands in the first place as alpha. Red follows
    // it as 1 * 257.
    EXPECT_EQ(65535, r.getU16(0));
    EXPECT_EQ(257, r.getU16(1));
  }
  for (const auto& c : {std::make_pair(0.49, 0), std::make_pair(0.5, 1)}) {
    Raw r;
    // The buffer starts with the opposite flag, so a change must be reported: 0.49 turns 1 into 0,
    // and 0.5 turns 0 into 1.
    r.b[0] = uint8_t(1 - c.second);
    double v[4] = {c.first, 0, 0, 0};
    EXPECT_TRUE(SetBufferValue(r.b, Code("BOOL"), v));
    EXPECT_EQ(c.second, r.b[0]);
  }
  {
    Raw r;
    double v[4] = {-2.7, 0, 0, 0};
    EXPECT_TRUE(SetBufferValue(r.b, Code("SINT"), v));
    // The fraction is cut off towards zero. Rounding down would give -3.
    EXPECT_EQ(-2, r.sint());
  }
  {
    Raw r;
    r.real(4).real(5, 1).real(6, 2);
    // A NaN leaves its own component alone: the stored 5 stays, and as 4 and 6 are equal nothing
    // has changed.
    double v[4] = {4, std::nan(""), 6, 0};
    EXPECT_FALSE(SetBufferValue(r.b, Code("CORD"), v));
    EXPECT_EQ(5, r.getReal(1));
    double big[4] = {1e30, 0, 0, 0};
    EXPECT_TRUE(SetBufferValue(r.b, Code("CORD"), big));
    // Coordinates are clamped, here from 1e30 to 1e22.
    EXPECT_EQ(1e22, r.getReal(0));
  }
  {
    Raw r;
    double v[4] = {1, 0, 0, 0};
    EXPECT_FALSE(SetBufferValue(r.b, Code("MTX4"), v));
    EXPECT_FALSE(SetBufferValue(r.b, Code("XXXX"), v));
  }
}

TEST(ChannelValues, ComparingUsesARelativeToleranceForDoubles) {
  Raw a, b;
  // Two zeros must compare equal although a relative tolerance has no size to relate to there.
  EXPECT_TRUE(nifty_comparevaluebuffer(a.b, b.b, Code("REAL")));
  a.real(1.0);
  // A relative difference of 1e-6 still counts as equal, while 1e-4 below does not.
  b.real(1.000001);
  EXPECT_TRUE(nifty_comparevaluebuffer(a.b, b.b, Code("REAL")));
  b.real(1.0001);
  EXPECT_FALSE(nifty_comparevaluebuffer(a.b, b.b, Code("REAL")));
  Raw m1, m2;
  // Element 15 is the last of the matrix's sixteen doubles, so the comparison has to reach the
  // end.
  m2.real(1, 15);
  EXPECT_FALSE(nifty_comparevaluebuffer(m1.b, m2.b, Code("MTX4")));
  // A text is compared over its whole buffer.
  Raw s1, s2;
  s2.b[255] = 1;
  EXPECT_FALSE(nifty_comparevaluebuffer(s1.b, s2.b, Code("PSTR")));
  Raw c1, c2;
  c2.b[6] = 1;  // behind a colour's six bytes
  EXPECT_TRUE(nifty_comparevaluebuffer(c1.b, c2.b, Code("CRGB")));
}

}  // namespace
