#include "FWAngleUnits.h"

#include "FWString.h"
#include "FWUnitFormat.h"
#include "FWUnitTokenAction.h"
#include "RETokenizer.h"

#include <string>

namespace {

std::string NumberPattern(const char* rest)
{
    return std::string("(") + kFWSignedNumberPattern + rest;
}

void SetNumberWithSuffix(double value, const char* suffix, FWString& text)
{
    char buffer[kFWUnitTextSize];
    FWFormatNumber(value, buffer, sizeof buffer);
    text.Set(buffer);
    text.Append(suffix);
}

} // namespace

#define FW_ANGLE_UNIT(Class, radians, code, name, suffix)                                        \
    Class::Class() : FWAngleUnit(radians) {}                                                       \
    int16_t Class::GetUnitCode() const { return code; }                                            \
    const char* Class::GetName() const { return name; }                                            \
    void Class::Format(double value, FWString& text) const { SetNumberWithSuffix(value, suffix, text); }

FW_ANGLE_UNIT(FWRadian, 1.0, kFWRadianCode, "radian", "rad")
FW_ANGLE_UNIT(FWDegree, kFWUnitPi / 180, kFWDegreeCode, "degree", "deg")
FW_ANGLE_UNIT(FWMinuteArc, kFWUnitPi / 10800, kFWMinuteArcCode, "minute of arc", "'")
FW_ANGLE_UNIT(FWSecondArc, kFWUnitPi / 648000, kFWSecondArcCode, "second of arc", "\"")

#undef FW_ANGLE_UNIT

void FWRadian::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? r(ad)%.?)%").c_str(), GetUnitCode(), FWNewUnitAction<FWRadianAction>);
}

void FWDegree::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? d(eg)%.?)%").c_str(), GetUnitCode(), FWNewUnitAction<FWDegreeAction>);
}

// The word forms of minutes and seconds stand outside the number part and take no number:
// "5'" is five minutes of arc, "min" alone a minute word without a number.
void FWMinuteArc::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? ' | m(in.)%)%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWMinuteArcAction>);
}

void FWSecondArc::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? \" | s(ec.)%)%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWSecondArcAction>);
}
