/*
 * Moves a text field's settings into the dialog and back. The constructor calls FillSettings
 * before the window is shown, and StoreSettings reads the controls back into the field. Both
 * switch on the number kind to choose between whole and decimal auto values, but the first uses
 * the field's kind and the second the one chosen in the dialog, so a change to the kinds must be
 * made in both.
 */
#include "EditTextDlg.h"

#include "CheckedAccessors.h"
#include "EditText.h"
#include "FWDynamicString.h"
#include "FWNumberParsing.h"
#include "FWStr.h"

#include <cmath>
#include <limits>

const SettingsDialogKind EditTextDlg::kKind = {111, "EditText (ID:", 13, 6, 255};

namespace {

// The number kinds the dialog offers, as the buttons of its kind set; a field of a later
// kind opens on the last button.
enum Kind : int32_t { kUnsignedInteger = 0, kSignedInteger, kUnsignedFloat, kSignedFloat, kBoolean };

// An unsigned field keeps the size of a negative number; the most negative one has no
// positive counterpart in 32 bits and becomes the largest.
int32_t Magnitude(int32_t value)
{
    // For example -7 gives 7, and -2147483648 gives 2147483647, as negating that one would
    // overflow a signed integer, which is undefined.
    if (value >= 0)
        return value;
    return value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -value;
}

// A negative zero shows without its sign as well.
float Magnitude(float value)
{
    return std::fabs(value);
}

}  // namespace

EditTextDlg::EditTextDlg(FWDocument* owner, EditText* field)
    : SettingsDialogFrame(owner, field, kKind), mField(field)
{
    if (!HasLayout())
        return;
    FillSettings();
    Show();
}

EditTextDlg::~EditTextDlg() = default;

void EditTextDlg::FillSettings()
{
    EditText& field = *mField;
    // The accessor gives a pointer to the field's own string, which StoreSettings later writes
    // through directly.
    Checked::GSetString(this, kSecondTextField, *field.GetSecondString());
    Checked::GSetString(this, kLabelField, field.GetLabel());
    Checked::GSetState(this, kFilterBox, field.IsNumberEntry() ? 1 : 0);
    Checked::GSetState(this, kOperatorBox, field.IsRelativeEntry() ? 1 : 0);
    Checked::GSetButton(this, kKindSet, field.GetNumberKind());
    // The box says "show" while the field keeps "hide", so the value is turned round here and
    // again when stored.
    Checked::GSetState(this, kShowControlsBox, field.GetHideControls() ? 0 : 1);
    Checked::GSetState(this, kEventHandlingBox, field.GetEventHandling() ? 1 : 0);
    for (int32_t i = 0; i < EditText::kAutoValueCount; ++i) {
        const int32_t id = kFirstAutoValueField + i;
        switch (field.GetNumberKind()) {
        case kUnsignedInteger:
            Checked::GSetLong(this, id, Magnitude(field.GetAutoValue(i)));
            break;
        case kSignedInteger:
            Checked::GSetLong(this, id, field.GetAutoValue(i));
            break;
        case kUnsignedFloat:
            Checked::GSetFloat(this, id, Magnitude(field.GetDecimalAutoValue(i)));
            break;
        case kSignedFloat:
            Checked::GSetFloat(this, id, field.GetDecimalAutoValue(i));
            break;
        // "Boolean" and kinds outside the enum have no auto values, so their three fields are not
        // filled.
        default:
            break;
        }
    }
}

void EditTextDlg::StoreSettings()
{
    EditText& field = *mField;
    Checked::GGetString(this, kSecondTextField, field.GetSecondString());
    FWStr<31> label;
    Checked::GGetString(this, kLabelField, &label);
    const bool filter = Checked::GGetState(this, kFilterBox) != 0;
    const bool withOperators = Checked::GGetState(this, kOperatorBox) != 0;
    // The chosen button's index is used directly as the number kind, so the order of the buttons
    // in the layout must match the Kind values.
    const int32_t kind = Checked::GGetButton(this, kKindSet);
    field.SetNumberEntry(filter, kind, withOperators);
    // Without the filter the field takes any text, whatever kind it keeps.
    field.SetInputPattern(filter ? FWGetNumberPattern(static_cast<int16_t>(kind), withOperators) : nullptr, false);
    field.SetHideControls(Checked::GGetState(this, kShowControlsBox) == 0);
    field.SetEventHandling(Checked::GGetState(this, kEventHandlingBox) != 0);
    for (int32_t i = 0; i < EditText::kAutoValueCount; ++i) {
        const int32_t id = kFirstAutoValueField + i;
        switch (kind) {
        // Only the values of the chosen kind are set: picking a float kind makes no call that
        // changes the whole-number ones, and "Boolean" sets neither.
        case kUnsignedInteger:
            field.SetAutoValue(i, Magnitude(Checked::GGetLong(this, id)));
            break;
        case kSignedInteger:
            field.SetAutoValue(i, Checked::GGetLong(this, id));
            break;
        case kUnsignedFloat:
            field.SetDecimalAutoValue(i, Magnitude(Checked::GGetFloat(this, id)));
            break;
        case kSignedFloat:
            field.SetDecimalAutoValue(i, Checked::GGetFloat(this, id));
            break;
        default:
            break;
        }
    }
    // The label goes in last, when the field already has its new kind, pattern and control flags.
    field.SetTextAndLayout(label);
}
