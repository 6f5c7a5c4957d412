#ifndef FWUNITTOKENACTION_H
#define FWUNITTOKENACTION_H

#include "FWUnit.h"
#include "RETokenAction.h"

#include <memory>

// The token action of the unit tokenizers: a term's value and unit. Before Execute the value
// is 0 and the unit none.
class FWUnitTokenAction : public RETokenAction {
public:
    void GetResult(double& value, const FWUnit*& unit) const
    {
        value = fValue;
        unit = fUnit;
    }

protected:
    double fValue = 0;
    const FWUnit* fUnit = nullptr;
};

// The number of a term without a unit, in the default length unit.
class FWDefaultLengthAction : public FWUnitTokenAction {
public:
    void Execute() override;
};

// The number of a term without a unit, in the default angle unit.
class FWDefaultAngleAction : public FWUnitTokenAction {
public:
    void Execute() override;
};

// The number that begins the token, in the unit with the code.
template <int16_t Code>
class FWFixedUnitAction : public FWUnitTokenAction {
public:
    void Execute() override { Read(Code); }

private:
    void Read(int16_t code);
};

using FWMeterAction = FWFixedUnitAction<kFWMeterCode>;
using FWCentimeterAction = FWFixedUnitAction<kFWCentimeterCode>;
using FWDecimeterAction = FWFixedUnitAction<kFWDecimeterCode>;
using FWMillimeterAction = FWFixedUnitAction<kFWMillimeterCode>;
using FWKilometerAction = FWFixedUnitAction<kFWKilometerCode>;
using FWFootAction = FWFixedUnitAction<kFWFootCode>;
using FWYardAction = FWFixedUnitAction<kFWYardCode>;
using FWMileAction = FWFixedUnitAction<kFWMileCode>;
using FWFloatingInchAction = FWFixedUnitAction<kFWFloatingInchCode>;
using FWDecameterAction = FWFixedUnitAction<kFWDecameterCode>;
using FWRadianAction = FWFixedUnitAction<kFWRadianCode>;
using FWDegreeAction = FWFixedUnitAction<kFWDegreeCode>;
using FWMinuteArcAction = FWFixedUnitAction<kFWMinuteArcCode>;
using FWSecondArcAction = FWFixedUnitAction<kFWSecondArcCode>;

// Inches as a whole number and a fraction: "3/4", "5 3/4", "-5 3/4" (and the mark or word).
// A fraction without its denominator (a text still being typed: "5 3/", "5 3", "5 ") or with
// a zero one counts as no fraction, so "5 3/" is 5 inches.
class FWRationalInchAction : public FWUnitTokenAction {
public:
    void Execute() override;
};

// The action factories that the unit patterns use.
template <class Action>
std::unique_ptr<RETokenAction> FWNewUnitAction()
{
    return std::make_unique<Action>();
}

// The value of a number text as the C library's conversion reads its beginning ("5ft" is 5,
// "1.5e2cm" 150, ".m" 0), but independent of the locale; 0 for the empty text.
double FWUnitTextNumber(const FWString& text);

#endif
