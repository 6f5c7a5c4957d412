#ifndef FWLENGTHUNIT_H
#define FWLENGTHUNIT_H

#include "FWUnit.h"

#include <vector>

class FWLengthUnit;

// Makes unit the internal length unit: every length unit's factor becomes its metres per
// unit over the new unit's. Values already held elsewhere are not converted.
void FWSetInternalLengthUnit(const FWLengthUnit* unit);

// Base of the length units; the internal length unit is the meter unless changed.
class FWLengthUnit : public FWUnit {
public:
    double GetMetersPerUnit() const { return fMetersPerUnit; }

protected:
    explicit FWLengthUnit(double metersPerUnit);

private:
    friend void FWSetInternalLengthUnit(const FWLengthUnit* unit);
    double fMetersPerUnit;
};

// The unit of a bare number in a length text (meter).
const FWLengthUnit* FWGetDefaultLengthUnit();
const FWLengthUnit* FWGetInternalLengthUnit();
// The first length unit in list order with the code, or null.
const FWLengthUnit* FWFindLengthUnitByCode(int16_t code);
// The length unit whose whole name equals the name lower-cased ("Meter"; not "m"), or null.
const FWLengthUnit* FWFindLengthUnit(const char* name);
// The length units but the floating inch, in FWCompareUnits order.
std::vector<const FWLengthUnit*> FWListLengthUnits();
double FWLargestLength();
double FWSmallestLength();

#endif
