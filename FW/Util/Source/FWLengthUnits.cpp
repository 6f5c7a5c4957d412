#include "FWLengthUnits.h"

#include "FWString.h"
#include "FWUnitFormat.h"
#include "FWUnitTokenAction.h"
#include "RETokenizer.h"

namespace {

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

// Metres per unit, code, name, suffix, the pattern after the signed number, and the action.
FWMeter::FWMeter()
    : FWTabledUnit(1.0, kFWMeterCode, "meter", "m", "%? (m(eter)% | m.?))%", FWNewUnitAction<FWMeterAction>)
{
}

FWCentimeter::FWCentimeter()
    : FWTabledUnit(0.01, kFWCentimeterCode, "centimeter", "cm", "%? (c(entimeter)% | cm.?))%",
                   FWNewUnitAction<FWCentimeterAction>)
{
}

FWDecimeter::FWDecimeter()
    : FWTabledUnit(0.1, kFWDecimeterCode, "decimeter", "dm", "%? (d(ecimeter)% | dm.?))%",
                   FWNewUnitAction<FWDecimeterAction>)
{
}

FWMillimeter::FWMillimeter()
    : FWTabledUnit(0.001, kFWMillimeterCode, "millimeter", "mm", "%? (mil(limeter)% | mm.?))%",
                   FWNewUnitAction<FWMillimeterAction>)
{
}

FWKilometer::FWKilometer()
    : FWTabledUnit(1000.0, kFWKilometerCode, "kilometer", "km", "%? (k(ilometer)% | km.?))%",
                   FWNewUnitAction<FWKilometerAction>)
{
}

// The inch writes and reads in its own way (below).
FWInch::FWInch() : FWTabledUnit(0.0254, kFWInchCode, "inch", nullptr, nullptr, FWNewUnitAction<FWRationalInchAction>)
{
}

FWFoot::FWFoot()
    : FWTabledUnit(0.3048, kFWFootCode, "foot", nullptr, "%? (' | f(eet)% | f(oot)% | ft.?))%",
                   FWNewUnitAction<FWFootAction>)
{
}

FWYard::FWYard()
    : FWTabledUnit(0.9144, kFWYardCode, "yard", nullptr, "%? (y(ard)% | yd.?))%", FWNewUnitAction<FWYardAction>)
{
}

FWMile::FWMile() : FWTabledUnit(1609.0, kFWMileCode, "mile", nullptr, "%? mi(le)%)%", FWNewUnitAction<FWMileAction>)
{
}

FWFloatingInch::FWFloatingInch()
    : FWTabledUnit(0.0254, kFWFloatingInchCode, "floating inch", "\"", "%? (\" | i(nches)% | in.?))%",
                   FWNewUnitAction<FWFloatingInchAction>)
{
}

FWDecameter::FWDecameter()
    : FWTabledUnit(10.0, kFWDecameterCode, "decameter", "dkm", "%? (deca(meter)% | dkm.?))%",
                   FWNewUnitAction<FWDecameterAction>)
{
}

void FWInch::Format(double value, FWString& text) const { SetCompound(value, FWFormatInches, text); }
void FWFoot::Format(double value, FWString& text) const { SetCompound(value, FWFormatFeetInches, text); }
void FWYard::Format(double value, FWString& text) const { SetCompound(value, FWFormatYards, text); }
void FWMile::Format(double value, FWString& text) const { SetCompound(value, FWFormatMiles, text); }

// The inch reads fractions and no decimals: an optional signed whole number with the spaces
// after it, then n/d, then the mark or word. A whole number with the mark alone belongs to
// the floating inch, which comes first in the unit list.
void FWInch::AddPatterns(RETokenizer& tokenizer) const
{
    AddPattern(tokenizer, "((((([\\+ \\-]?)([0-9]+))\\x20+) ? ([0-9]+ \\/ [0-9]+ ))? (\" | i(nches)% | in.?))%");
}
