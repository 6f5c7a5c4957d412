#ifndef FWUNITFIELDS_H
#define FWUNITFIELDS_H

#include <cstdint>

class FWAngleUnit;
class FWLengthUnit;
class FWWindow;

// Measured values in a window's text fields. Setting shows the value in its unit's format
// (the default unit without one; values are in the internal unit) and makes the field
// take sequences of length (angle) terms such as "5ft 3in". Parsing reads the field's text
// term by term into the value and the unit of its first term; a text that cannot be read
// whole leaves what was read before the fault. A view of another class, or no view with
// that ID, is left alone (and the value and unit too).
void FWSetLengthField(FWWindow* window, int32_t id, double value, const FWLengthUnit* unit);
void FWSetAngleField(FWWindow* window, int32_t id, double value, const FWAngleUnit* unit);
void FWParseLengthField(FWWindow* window, int32_t id, double& value, const FWLengthUnit*& unit);
void FWParseAngleField(FWWindow* window, int32_t id, double& value, const FWAngleUnit*& unit);

#endif
