#ifndef FWANGLEUNIT_H
#define FWANGLEUNIT_H

#include "FWUnit.h"

#include <vector>

// Base of the angle units; the internal angle unit is the radian.
class FWAngleUnit : public FWUnit {
protected:
    explicit FWAngleUnit(double radiansPerUnit) : FWUnit(radiansPerUnit) {}
};

// Pi as the angle factors are computed from it (not the full-precision constant), so that
// the degree's factor is 0.017453292519944444.
constexpr double kFWUnitPi = 3.14159265359;

// The unit of a bare number in an angle text (degree).
const FWAngleUnit* FWGetDefaultAngleUnit();
const FWAngleUnit* FWGetInternalAngleUnit();
const FWAngleUnit* FWFindAngleUnitByCode(int16_t code);
const FWAngleUnit* FWFindAngleUnit(const char* name);
// Radian, degree, minute of arc, second of arc.
std::vector<const FWAngleUnit*> FWListAngleUnits();

#endif
