// The unit singletons, the unit settings and the lookups over the unit list.

#include "FWAngleUnits.h"
#include "FWLengthUnits.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Built on first use, in this order; each unit goes to the head of the list, which therefore
// runs from the meter back to the radian. Destroyed at exit.
struct BuiltInUnits {
    // Members are constructed in declaration order, so moving a line here reorders the unit list,
    // and with it the choice between patterns that accept the same text.
    FWRadian radian;
    FWDegree degree;
    FWMinuteArc minuteArc;
    FWSecondArc secondArc;
    FWDecameter decameter;
    FWDecimeter decimeter;
    FWCentimeter centimeter;
    FWKilometer kilometer;
    FWFoot foot;
    FWInch inch;
    FWFloatingInch floatingInch;
    FWYard yard;
    FWMillimeter millimeter;
    FWMile mile;
    FWMeter meter;

    // Settings, made right after the units.
    const FWLengthUnit* defaultLength = &meter;
    // The one setting that changes after construction, through FWSetInternalLengthUnit.
    const FWLengthUnit* internalLength = &meter;
    const FWAngleUnit* defaultAngle = &degree;
    const FWAngleUnit* internalAngle = &radian;
};

// The function-local static delays construction to the first call. A unit constructor must not
// call this or First(): entering the initialization again is undefined behaviour.
BuiltInUnits& Units()
{
    static BuiltInUnits units;
    return units;
}

// Changes ASCII letters only, whatever the locale. Null becomes the empty string.
std::string LowerCase(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The cast filters by kind, so the code of an angle unit looked up among lengths gives null, as an
// unknown code does.
template <class Kind>
const Kind* FindByCode(int16_t code)
{
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext()) {
        const Kind* k = dynamic_cast<const Kind*>(u);
        if (k && k->GetUnitCode() == code)
            return k;
    }
    return nullptr;
}

// Only the wanted name is lowered, because GetName is already lower-case: "Meter" finds "meter".
template <class Kind>
const Kind* FindByName(const char* name)
{
    const std::string wanted = LowerCase(name);
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext()) {
        const Kind* k = dynamic_cast<const Kind*>(u);
        if (k && wanted == k->GetName())
            return k;
    }
    return nullptr;
}

// Returns pointers to the singletons, which the caller must not delete. The stable sort leaves
// units that compare equal in list order; a null excluded leaves none out.
template <class Kind>
std::vector<const Kind*> SortedList(const FWUnit* excluded)
{
    std::vector<const Kind*> list;
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext()) {
        const Kind* k = dynamic_cast<const Kind*>(u);
        if (k && u != excluded)
            list.push_back(k);
    }
    std::stable_sort(list.begin(), list.end(), [](const Kind* a, const Kind* b) { return FWCompareUnits(a, b); });
    return list;
}

} // namespace

// Units() must run before sFirst is read, or the list would still be empty on the first call.
const FWUnit* FWUnit::First()
{
    Units();
    return sFirst;
}

const FWLengthUnit* FWGetDefaultLengthUnit()
{
    return Units().defaultLength;
}

const FWLengthUnit* FWGetInternalLengthUnit()
{
    return Units().internalLength;
}

// Makes unit the internal length unit for the whole process and rescales the length units; angle
// units keep their factors. Null changes nothing. Lengths computed earlier stay in the former
// internal unit.
void FWSetInternalLengthUnit(const FWLengthUnit* unit)
{
    if (!unit)
        return;
    Units().internalLength = unit;
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext()) {
        // The units are the process's own non-const singletons.
        FWLengthUnit* length = const_cast<FWLengthUnit*>(dynamic_cast<const FWLengthUnit*>(u));
        // Works from the meters per unit, not from the old factor, so repeated calls do not build
        // on each other. With an internal unit of 0.01 meters, a unit of 1 meter gets 1 / 0.01 =
        // 100.
        if (length)
            length->fFactor = length->fMetersPerUnit / unit->fMetersPerUnit;
    }
}

const FWLengthUnit* FWFindLengthUnitByCode(int16_t code)
{
    return FindByCode<FWLengthUnit>(code);
}

const FWLengthUnit* FWFindLengthUnit(const char* name)
{
    return FindByName<FWLengthUnit>(name);
}

// The floating inch is left out of this list but can still be found by its code.
std::vector<const FWLengthUnit*> FWListLengthUnits()
{
    return SortedList<FWLengthUnit>(&Units().floatingInch);
}

// A fixed number, like the smallest length below: neither follows a change of the internal unit.
double FWLargestLength()
{
    return 100000.0;
}

double FWSmallestLength()
{
    return 0.00001;
}

const FWAngleUnit* FWGetDefaultAngleUnit()
{
    return Units().defaultAngle;
}

const FWAngleUnit* FWGetInternalAngleUnit()
{
    return Units().internalAngle;
}

const FWAngleUnit* FWFindAngleUnitByCode(int16_t code)
{
    return FindByCode<FWAngleUnit>(code);
}

const FWAngleUnit* FWFindAngleUnit(const char* name)
{
    return FindByName<FWAngleUnit>(name);
}

std::vector<const FWAngleUnit*> FWListAngleUnits()
{
    return SortedList<FWAngleUnit>(nullptr);
}
