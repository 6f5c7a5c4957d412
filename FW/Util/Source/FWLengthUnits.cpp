#include "FWLengthUnits.h"

#include "FWString.h"
#include "FWUnitFormat.h"
#include "FWUnitTokenAction.h"
#include "RETokenizer.h"

#include <string>

namespace {

// A unit pattern: the signed number, then the unit's own part.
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

// Imperial compound forms write the sign themselves, then the magnitude.
using CompoundWriter = int32_t (*)(double, bool, char*, int32_t);

void SetCompound(double value, CompoundWriter write, FWString& text)
{
    char buffer[kFWUnitTextSize];
    int32_t n = 0;
    if (value < 0) {
        buffer[n++] = '-';
        value = -value;
    }
    write(value, true, buffer + n, static_cast<int32_t>(sizeof buffer) - n);
    text.Set(buffer);
}

} // namespace

FWLengthUnit::FWLengthUnit(double metersPerUnit) : FWUnit(metersPerUnit), fMetersPerUnit(metersPerUnit)
{
}

#define FW_LENGTH_UNIT(Class, metres, code, name)                    \
    Class::Class() : FWLengthUnit(metres) {}                           \
    int16_t Class::GetUnitCode() const { return code; }                \
    const char* Class::GetName() const { return name; }

FW_LENGTH_UNIT(FWMeter, 1.0, kFWMeterCode, "meter")
FW_LENGTH_UNIT(FWCentimeter, 0.01, kFWCentimeterCode, "centimeter")
FW_LENGTH_UNIT(FWDecimeter, 0.1, kFWDecimeterCode, "decimeter")
FW_LENGTH_UNIT(FWMillimeter, 0.001, kFWMillimeterCode, "millimeter")
FW_LENGTH_UNIT(FWKilometer, 1000.0, kFWKilometerCode, "kilometer")
FW_LENGTH_UNIT(FWInch, 0.0254, kFWInchCode, "inch")
FW_LENGTH_UNIT(FWFoot, 0.3048, kFWFootCode, "foot")
FW_LENGTH_UNIT(FWYard, 0.9144, kFWYardCode, "yard")
FW_LENGTH_UNIT(FWMile, 1609.0, kFWMileCode, "mile")
FW_LENGTH_UNIT(FWFloatingInch, 0.0254, kFWFloatingInchCode, "floating inch")
FW_LENGTH_UNIT(FWDecameter, 10.0, kFWDecameterCode, "decameter")

#undef FW_LENGTH_UNIT

void FWMeter::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "m", text); }
void FWCentimeter::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "cm", text); }
void FWDecimeter::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "dm", text); }
void FWMillimeter::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "mm", text); }
void FWKilometer::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "km", text); }
void FWDecameter::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "dkm", text); }
void FWFloatingInch::Format(double value, FWString& text) const { SetNumberWithSuffix(value, "\"", text); }
void FWInch::Format(double value, FWString& text) const { SetCompound(value, FWFormatInches, text); }
void FWFoot::Format(double value, FWString& text) const { SetCompound(value, FWFormatFeetInches, text); }
void FWYard::Format(double value, FWString& text) const { SetCompound(value, FWFormatYards, text); }
void FWMile::Format(double value, FWString& text) const { SetCompound(value, FWFormatMiles, text); }

void FWMeter::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (m(eter)% | m.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWMeterAction>);
}

void FWCentimeter::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (c(entimeter)% | cm.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWCentimeterAction>);
}

void FWDecimeter::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (d(ecimeter)% | dm.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWDecimeterAction>);
}

void FWMillimeter::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (mil(limeter)% | mm.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWMillimeterAction>);
}

void FWKilometer::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (k(ilometer)% | km.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWKilometerAction>);
}

void FWFoot::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (' | f(eet)% | f(oot)% | ft.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWFootAction>);
}

void FWYard::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (y(ard)% | yd.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWYardAction>);
}

void FWMile::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? mi(le)%)%").c_str(), GetUnitCode(), FWNewUnitAction<FWMileAction>);
}

void FWFloatingInch::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (\" | i(nches)% | in.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWFloatingInchAction>);
}

void FWDecameter::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern(NumberPattern("%? (deca(meter)% | dkm.?))%").c_str(), GetUnitCode(),
                         FWNewUnitAction<FWDecameterAction>);
}

// The inch reads fractions and no decimals: an optional signed whole number with the spaces
// after it, then n/d, then the mark or word. A whole number with the mark alone belongs to
// the floating inch, which comes first in the unit list.
void FWInch::AddPatterns(RETokenizer& tokenizer) const
{
    tokenizer.AddPattern("((((([\\+ \\-]?)([0-9]+))\\x20+) ? ([0-9]+ \\/ [0-9]+ ))? (\" | i(nches)% | in.?))%",
                         GetUnitCode(), FWNewUnitAction<FWRationalInchAction>);
}
