/*
 * Checks the length and angle units: their order in the global list, factors, lookups by name and
 * code, and the text they write and read back. The tests walk the shared unit objects through
 * small helpers that turn lists into codes or names for comparison. The internal length unit is
 * global state that rescales the length factors, so the one test that changes it runs in a fixture
 * that restores the meter. The formatting tests cover plain numbers first, then units with
 * suffixes, then compound imperial forms, and finally a round trip through the length parser.
 */
#include "FWAngleUnit.h"
#include "FWDynamicString.h"
#include "FWLengthUnit.h"
#include "FWNumberParsing.h"
#include "FWStr.h"
#include "FWUnitFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Follows GetNext from the given unit and collects codes in list order. The cap of 100 ends the
// walk if the links ever form a loop, so that the test fails on the comparison instead of hanging.
std::vector<int16_t> Codes(const FWUnit* first)
{
    std::vector<int16_t> codes;
    for (const FWUnit* u = first; u && codes.size() < 100; u = u->GetNext())
        codes.push_back(u->GetUnitCode());
    return codes;
}

// Keeps the order of the input, since the callers compare sorted lists.
template <class Kind>
std::vector<std::string> Names(const std::vector<const Kind*>& units)
{
    std::vector<std::string> names;
    for (const Kind* u : units)
        names.push_back(u->GetName());
    return names;
}

// Tries lengths first and angles second. The order does not matter for the result, because each
// lookup answers null for the other kind's codes. An unknown code gives null, so callers must
// check it or use codes known to exist.
const FWUnit* ByCode(int16_t code)
{
    if (const FWUnit* u = FWFindLengthUnitByCode(code))
        return u;
    return FWFindAngleUnitByCode(code);
}

TEST(FWUnitTest, UnitListOrder)
{
    // The reverse of the construction order; it decides which unit wins a tie.
    EXPECT_EQ((std::vector<int16_t>{-100, -108, -103, -107, -109, -105, -106, -104, -101, -102, -110, -204, -203,
                                    -202, -201}),
              Codes(FWUnit::First()));
}

TEST(FWUnitTest, SortedLists)
{
    // Metric units come first, then imperial ones, each group from the largest factor to the
    // smallest: 1000 down to 0.001, then 1609 down to 0.0254. The floating inch is registered as a
    // unit but is not part of this list.
    EXPECT_EQ((std::vector<std::string>{"kilometer", "decameter", "meter", "decimeter", "centimeter", "millimeter",
                                        "mile", "yard", "foot", "inch"}),
              Names(FWListLengthUnits()));
    EXPECT_EQ((std::vector<std::string>{"radian", "degree", "minute of arc", "second of arc"}),
              Names(FWListAngleUnits()));
}

TEST(FWUnitTest, Table)
{
    // Factors are relative to the internal units, meter and radian, and are compared exactly. The
    // arc units therefore have to be computed from the same shortened pi as here, 3.14159265359.
    const struct {
        int16_t code;
        const char* name;
        double factor;
        bool imperial;
        bool common;
    } cases[] = {
        {-100, "meter", 1.0, false, true},
        {-101, "centimeter", 0.01, false, true},
        {-102, "decimeter", 0.1, false, false},
        {-103, "millimeter", 0.001, false, true},
        {-104, "kilometer", 1000.0, false, true},
        {-105, "inch", 0.0254, true, true},
        {-106, "foot", 0.3048, true, true},
        {-107, "yard", 0.9144, true, false},
        {-108, "mile", 1609.0, true, true},
        {-109, "floating inch", 0.0254, true, false},
        {-110, "decameter", 10.0, false, false},
        {-201, "radian", 1.0, false, true},
        {-202, "degree", 0.017453292519944444, false, true},
        {-203, "minute of arc", 3.14159265359 / 10800, false, true},
        {-204, "second of arc", 3.14159265359 / 648000, false, true},
    };
    for (const auto& c : cases) {
        const FWUnit* u = ByCode(c.code);
        // Stops the test here, because the lines below dereference the unit.
        ASSERT_NE(nullptr, u) << c.code;
        EXPECT_STREQ(c.name, u->GetName());
        EXPECT_EQ(c.factor, u->GetFactor()) << c.name;
        EXPECT_EQ(c.imperial, u->IsImperial()) << c.name;
        EXPECT_EQ(c.common, u->IsCommon()) << c.name;
        EXPECT_DOUBLE_EQ(2.5 * c.factor, u->ToInternal(2.5)) << c.name;
        EXPECT_DOUBLE_EQ(2.5, u->FromInternal(u->ToInternal(2.5))) << c.name;
    }
    // Not the full-precision value of pi / 180.
    EXPECT_EQ(0.017453292519944444, FWFindAngleUnitByCode(kFWDegreeCode)->GetFactor());
    // The shortened pi divided by 180 differs from the exact quotient in the 15th decimal, 4
    // instead of 3. Replacing it by a more precise constant would change converted angles and fail
    // this check.
    EXPECT_NE(0.017453292519943295, FWFindAngleUnitByCode(kFWDegreeCode)->GetFactor());
}

TEST(FWUnitTest, Settings)
{
    EXPECT_STREQ("meter", FWGetDefaultLengthUnit()->GetName());
    EXPECT_STREQ("meter", FWGetInternalLengthUnit()->GetName());
    EXPECT_STREQ("degree", FWGetDefaultAngleUnit()->GetName());
    EXPECT_STREQ("radian", FWGetInternalAngleUnit()->GetName());
    EXPECT_EQ(100000.0, FWLargestLength());
    EXPECT_EQ(0.00001, FWSmallestLength());
}

TEST(FWUnitTest, Lookups)
{
    // Names match in full and without regard to case. Suffixes such as "m" and plurals such as
    // "feet" find nothing, and neither does an angle name in the length lookup.
    const struct {
        const char* name;
        int16_t code;  // 0: none
    } lengths[] = {
        {"Meter", kFWMeterCode}, {"METER", kFWMeterCode}, {"m", 0}, {"meters", 0}, {"floating inch", kFWFloatingInchCode},
        {"Floating Inch", kFWFloatingInchCode}, {"foot", kFWFootCode}, {"feet", 0}, {"degree", 0}, {"", 0},
    };
    for (const auto& c : lengths) {
        const FWLengthUnit* u = FWFindLengthUnit(c.name);
        EXPECT_EQ(c.code, u ? u->GetUnitCode() : 0) << c.name;
    }
    EXPECT_EQ(nullptr, FWFindLengthUnit(nullptr));
    EXPECT_STREQ("minute of arc", FWFindAngleUnit("Minute of Arc")->GetName());
    EXPECT_EQ(nullptr, FWFindAngleUnit("meter"));
    EXPECT_EQ(nullptr, FWFindLengthUnitByCode(kFWDegreeCode)) << "an angle unit is no length unit";
    EXPECT_EQ(nullptr, FWFindAngleUnitByCode(kFWMeterCode));
    EXPECT_EQ(nullptr, FWFindLengthUnitByCode(kFWBareLengthCode)) << "bare numbers name no unit";
    EXPECT_EQ(nullptr, FWFindAngleUnitByCode(kFWBareAngleCode));
}

// The internal length unit is shared by the whole process. Restoring it in TearDown also covers
// the case where an ASSERT leaves the test early, which would otherwise hand foot-based factors to
// later tests.
class FWInternalUnitTest : public ::testing::Test {
protected:
    void TearDown() override { FWSetInternalLengthUnit(FWFindLengthUnitByCode(kFWMeterCode)); }
};

TEST_F(FWInternalUnitTest, FactorsFollowTheInternalUnit)
{
    const FWLengthUnit* foot = FWFindLengthUnitByCode(kFWFootCode);
    FWSetInternalLengthUnit(foot);
    EXPECT_EQ(foot, FWGetInternalLengthUnit());
    EXPECT_EQ(1.0, foot->GetFactor());
    // With the foot as internal unit, a factor is the unit's size in meters divided by 0.3048, so
    // an inch becomes about 0.08333, one twelfth.
    EXPECT_EQ(0.0254 / 0.3048, FWFindLengthUnitByCode(kFWInchCode)->GetFactor());
    EXPECT_EQ(1 / 0.3048, FWFindLengthUnitByCode(kFWMeterCode)->GetFactor());
    EXPECT_EQ(1609.0 / 0.3048, FWFindLengthUnitByCode(kFWMileCode)->GetFactor());
    EXPECT_EQ(0.017453292519944444, FWFindAngleUnitByCode(kFWDegreeCode)->GetFactor()) << "angles untouched";
    EXPECT_STREQ("meter", FWGetDefaultLengthUnit()->GetName()) << "the default unit stays";

    // Terms are still added through the internal unit.
    FWStr<63> text("1yd 2ft");
    double value = 0;
    const FWLengthUnit* unit = nullptr;
    ASSERT_TRUE(FWParseLength(text, value, unit));
    EXPECT_EQ(kFWYardCode, unit->GetUnitCode());
    // 1 yd is 3 internal feet, and 2 ft more make 5. Expressed in yards, the unit reported for
    // this text, that is 5 / 3.
    EXPECT_DOUBLE_EQ(5.0 / 3, value);

    // The list order uses the factors too, and keeps its order.
    EXPECT_EQ((std::vector<std::string>{"kilometer", "decameter", "meter", "decimeter", "centimeter", "millimeter",
                                        "mile", "yard", "foot", "inch"}),
              Names(FWListLengthUnits()));

    FWSetInternalLengthUnit(FWFindLengthUnitByCode(kFWMeterCode));
    // The comparison is exact, so going to feet and back must not leave a rounding residue in the
    // factor.
    EXPECT_EQ(0.3048, foot->GetFactor());
    FWSetInternalLengthUnit(nullptr);
    EXPECT_STREQ("meter", FWGetInternalLengthUnit()->GetName()) << "null is ignored";
}

// Formats into a local buffer and checks that the returned count equals the length of the text
// without its terminator. A smaller size makes the formatter believe the buffer is shorter; a size
// above kFWUnitTextSize would let it write past the array.
std::string Number(double value, int32_t size = kFWUnitTextSize)
{
    char buffer[kFWUnitTextSize];
    const int32_t n = FWFormatNumber(value, buffer, size);
    EXPECT_EQ(static_cast<size_t>(n), std::string(buffer).size());
    return buffer;
}

TEST(FWUnitFormatTest, Numbers)
{
    // Numbers are rounded to four decimals and trailing zeros are dropped: 1.99996 rounds to
    // 2.0000 and is written "2", while 1.99994 stays "1.9999". A small negative value keeps its
    // sign after rounding to zero, giving "-0", but negative zero itself is written "0".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2"},          {2.5, "2.5"},   {1234.56789, "1234.5679"}, {1.99996, "2"},     {1.99994, "1.9999"},
        {-0.5, "-0.5"},      {-0.00004, "-0"}, {0.00004, "0"},          {0.00005, "0.0001"}, {0.0, "0"},
        {-0.0, "0"},         {0.1, "0.1"},   {-2.25, "-2.25"},          {10.0, "10"},       {0.10004, "0.1"},
        {2147483647.0, "2147483647"}, {3e9, "3000000000"}, {-1e12, "-1000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Number(c.value)) << c.value;

    EXPECT_EQ("inf", Number(std::numeric_limits<double>::infinity()));
    EXPECT_EQ("-inf", Number(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ("nan", Number(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(309u, Number(1e308).size()) << "integer parts beyond 32 bits are written in full";
    // The size counts the terminator, so 4 leaves room for three characters of "1234.5".
    EXPECT_EQ("123", Number(1234.5, 4)) << "cut to the buffer";
    EXPECT_EQ(0, FWFormatNumber(1, nullptr, 10));
}

TEST(FWUnitFormatTest, Units)
{
    // Compound forms split off the whole part and convert the rest: 5.25 ft leaves 0.25 * 12 = 3
    // inches, and 1.5 yd leaves 1.5 ft, written 1' 6". Miles use 5280 feet, so half a mile is
    // 2640'. The "-" after "yd." or "mi." joins the parts and is not a sign; a negative value has
    // its sign at the front only.
    const struct {
        int16_t code;
        double value;
        const char* text;
    } cases[] = {
        {kFWMeterCode, 1.5, "1.5m"},
        {kFWMeterCode, 1.99996, "2m"},
        {kFWMeterCode, 0.00004, "0m"},
        {kFWMeterCode, -0.00004, "-0m"},
        {kFWCentimeterCode, 12.5, "12.5cm"},
        {kFWDecimeterCode, 3, "3dm"},
        {kFWMillimeterCode, -4, "-4mm"},
        {kFWKilometerCode, 0.25, "0.25km"},
        {kFWDecameterCode, 2, "2dkm"},
        {kFWFloatingInchCode, 3, "3\""},
        {kFWFloatingInchCode, 3.5, "3.5\""},
        {kFWFootCode, 5.25, "5' 3\""},
        {kFWFootCode, 0.5, "6\""},
        {kFWFootCode, 0, "0'"},
        {kFWFootCode, 5, "5'"},
        {kFWFootCode, -5.25, "-5' 3\""},
        {kFWFootCode, 5.999999, "5' 12\""},  // no carry into the feet
        {kFWInchCode, 0, "0\""},
        {kFWInchCode, 3.5, "3.5\""},
        {kFWInchCode, -0.75, "-0.75\""},
        {kFWYardCode, 1.5, "1yd.-1' 6\""},
        {kFWYardCode, 2, "2yd."},
        {kFWYardCode, 0, "0'"},
        {kFWYardCode, 0.5, "1' 6\""},
        {kFWMileCode, 1.5, "1mi.-2640'"},
        {kFWMileCode, 3, "3mi."},
        {kFWMileCode, -1.5, "-1mi.-2640'"},
        {kFWRadianCode, 1.5, "1.5rad"},
        {kFWDegreeCode, 10.5, "10.5deg"},
        {kFWMinuteArcCode, 30, "30'"},
        {kFWSecondArcCode, 15, "15\""},
    };
    for (const auto& c : cases) {
        FWStr<63> text;
        ByCode(c.code)->Format(c.value, text);
        EXPECT_STREQ(c.text, text.CStr()) << ByCode(c.code)->GetName() << ' ' << c.value;
    }

    // A short string cuts silently.
    FWStr<3> shortText;
    // The full text would be "1234dkm"; a capacity of 3 keeps the first three characters and loses
    // the suffix too.
    FWFindLengthUnitByCode(kFWDecameterCode)->Format(1234, shortText);
    EXPECT_STREQ("123", shortText.CStr());
}

TEST(FWUnitFormatTest, CompoundForms)
{
    char buffer[kFWUnitTextSize];
    // The flag decides whether a zero is written. Without it the result is empty, which lets a
    // compound form drop a part that is zero.
    EXPECT_EQ(0, FWFormatInches(0, false, buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, FWFormatInches(0.00001, false, buffer, sizeof buffer)) << "rounds to 0";
    FWFormatInches(0, true, buffer, sizeof buffer);
    EXPECT_STREQ("0\"", buffer);
    EXPECT_EQ(0, FWFormatFeetInches(0, false, buffer, sizeof buffer));
    FWFormatFeetInches(0, true, buffer, sizeof buffer);
    EXPECT_STREQ("0'", buffer);
    FWFormatYards(0, false, buffer, sizeof buffer);
    EXPECT_STREQ("", buffer);
    // The quarter mile is 0.25 * 5280 = 1320 feet. In the half-mile case below there is no whole
    // mile, so that part is left out and the feet stand alone.
    FWFormatMiles(2.25, true, buffer, sizeof buffer);
    EXPECT_STREQ("2mi.-1320'", buffer);
    FWFormatMiles(0.5, true, buffer, sizeof buffer);
    EXPECT_STREQ("2640'", buffer);
}

// Each value written by a unit reads back as the same length.
TEST(FWUnitFormatTest, WrittenLengthsReadBack)
{
    // The unit read back can differ from the one that wrote the text. The inch mark reads as the
    // floating inch, and half a foot is written as 6", so those rows expect that code.
    const struct {
        int16_t code;
        double value;
        int16_t readCode;  // the unit the text reads back in
    } cases[] = {
        {kFWMeterCode, 1.5, kFWMeterCode},
        {kFWMeterCode, -3.25, kFWMeterCode},
        {kFWCentimeterCode, 12.5, kFWCentimeterCode},
        {kFWDecimeterCode, 7, kFWDecimeterCode},
        {kFWMillimeterCode, 0.5, kFWMillimeterCode},
        {kFWKilometerCode, 1234.5, kFWKilometerCode},
        {kFWDecameterCode, 2.5, kFWDecameterCode},  // "dkm" is the decameter's own suffix
        {kFWFloatingInchCode, 3.5, kFWFloatingInchCode},
        {kFWInchCode, 3.5, kFWFloatingInchCode},
        {kFWFootCode, 5.25, kFWFootCode},
        {kFWFootCode, 0.5, kFWFloatingInchCode},
        {kFWYardCode, 2, kFWYardCode},
        {kFWMileCode, 3, kFWMileCode},
    };
    for (const auto& c : cases) {
        const FWLengthUnit* written = FWFindLengthUnitByCode(c.code);
        FWDynamicString text;
        written->Format(c.value, text);
        double value = 0;
        const FWLengthUnit* unit = nullptr;
        ASSERT_TRUE(FWParseLength(text, value, unit)) << text.CStr();
        ASSERT_NE(nullptr, unit) << text.CStr();
        EXPECT_EQ(c.readCode, unit->GetUnitCode()) << text.CStr();
        // Compares in the internal unit because the two units may differ: 0.5 ft and 6 floating
        // inches are both 0.1524 m. The tolerance absorbs the rounding of the conversions.
        EXPECT_NEAR(written->ToInternal(c.value), unit->ToInternal(value), 1e-9) << text.CStr();
    }
}

} // namespace
