/*
 * Moves lengths and angles between text fields and values held in the internal unit. Both setters
 * share one template that finds the field, restricts its input and writes the formatted value. The
 * parsers go the other way, passing the caller's value and unit by reference, so both stay as they
 * were when the field is not found.
 */
#include "FWUnitFields.h"

#include "EditText.h"
#include "FWAngleUnit.h"
#include "FWDynamicString.h"
#include "FWLengthUnit.h"
#include "FWNumberParsing.h"
#include "WidgetSupport.h"

namespace {

// Works for any unit type with FromInternal and Format. When there is neither a given nor a
// default unit, the field keeps its text and its input pattern.
template <class Unit>
void ShowValue(FWWindow* window, int32_t id, double value, const Unit* unit, RETokenizer* tokenizer)
{
    EditText* field = Widget::Find<EditText>(window, id);
    if (!field || !unit)
        return;
    field->SetInputPattern(tokenizer, true);
    FWDynamicString text;
    unit->Format(unit->FromInternal(value), text);
    field->SetString(text);
}

}  // namespace

void FWSetLengthField(FWWindow* window, int32_t id, double value, const FWLengthUnit* unit)
{
    ShowValue(window, id, value, unit ? unit : FWGetDefaultLengthUnit(), FWGetLengthTokenizer());
}

void FWSetAngleField(FWWindow* window, int32_t id, double value, const FWAngleUnit* unit)
{
    ShowValue(window, id, value, unit ? unit : FWGetDefaultAngleUnit(), FWGetAngleTokenizer());
}

void FWParseLengthField(FWWindow* window, int32_t id, double& value, const FWLengthUnit*& unit)
{
    EditText* field = Widget::Find<EditText>(window, id);
    if (!field)
        return;
    FWDynamicString text;
    field->GetString(text);
    FWParseLength(text, value, unit);
}

void FWParseAngleField(FWWindow* window, int32_t id, double& value, const FWAngleUnit*& unit)
{
    EditText* field = Widget::Find<EditText>(window, id);
    if (!field)
        return;
    FWDynamicString text;
    field->GetString(text);
    FWParseAngle(text, value, unit);
}
