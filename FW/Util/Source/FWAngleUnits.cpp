#include "FWAngleUnits.h"

#include "FWUnitTokenAction.h"

// Radians per unit, code, name, suffix, the pattern after the signed number, and the action.
FWRadian::FWRadian()
    : FWTabledUnit(1.0, kFWRadianCode, "radian", "rad", "%? r(ad)%.?)%", FWNewUnitAction<FWRadianAction>)
{
}

FWDegree::FWDegree()
    : FWTabledUnit(kFWUnitPi / 180, kFWDegreeCode, "degree", "deg", "%? d(eg)%.?)%", FWNewUnitAction<FWDegreeAction>)
{
}

// The word forms of minutes and seconds stand outside the number part and take no number:
// "5'" is five minutes of arc, "min" alone a minute word without a number.
FWMinuteArc::FWMinuteArc()
    : FWTabledUnit(kFWUnitPi / 10800, kFWMinuteArcCode, "minute of arc", "'", "%? ' | m(in.)%)%",
                   FWNewUnitAction<FWMinuteArcAction>)
{
}

FWSecondArc::FWSecondArc()
    : FWTabledUnit(kFWUnitPi / 648000, kFWSecondArcCode, "second of arc", "\"", "%? \" | s(ec.)%)%",
                   FWNewUnitAction<FWSecondArcAction>)
{
}
