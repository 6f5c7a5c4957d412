/*
 * Moves the preferences between a TranslationState and the dialog's controls. The constructor
 * opens the layout and fills the controls, Accept reads them back into the same state, and
 * PreferencesCommand writes the file only after that. The state is held by pointer, so it has to
 * outlive the dialog.
 */
#include "PreferencesDlg.h"

#include "CarrowindPreferences.h"
#include "CheckBox.h"
#include "EditText.h"
#include "FWFilePath.h"
#include "FWViewMngr.h"
#include "KeyPopupItems.h"
#include "Popup.h"
#include "RadioButtonSet.h"
#include "TranslationState.h"

#include <algorithm>

namespace {

// The second key's popup for Zoom (command 3, offset 1) is control 28 + 6 * 3 + 1 = 47.
int32_t KeyControl(int32_t command, int32_t offset)
{
    return PreferencesDlg::kFirstKeyControl + PreferencesDlg::kKeyControlStep * command + offset;
}

// The controls of command k's keys, from its base control: the key 1, 2, 3 popups and the
// check boxes of keys 2 and 3.
constexpr int32_t kKeyPopupOffsets[3] = {0, 1, 3};
constexpr int32_t kSecondKeyBox = 2;
constexpr int32_t kThirdKeyBox = 4;

// Serves the settings whose stored value is the button's index itself, converted to the field's
// own type.
template <class Field>
void StoreRadio(FWWindow* window, int32_t id, Field& field)
{
    // A set without a selection keeps the setting it had.
    const int32_t button = RadioButtonSet::GGetButton(window, id, nullptr);
    if (button >= 0)
        field = static_cast<Field>(button);
}

}  // namespace

PreferencesDlg::PreferencesDlg(FWWindow*, TranslationState* state) : fState(state), fOpen(false)
{
    SetTitle("Preferences", false);
    // Opening the window is not enough: a layout that lacks the OK button also counts as not open,
    // and DoModal then returns false at once.
    fOpen = OpenWithDefaultRect(nullptr, kInterfaceID) && ViewMngr().FindViewByID(kOKButton) != nullptr;
    if (!fOpen)
        return;
    FillControls();
    Show();
}

PreferencesDlg::~PreferencesDlg() = default;

void PreferencesDlg::FillControls()
{
    const TranslationState& s = *fState;
    CheckBox::GSetState(this, kSubdivisionOverride, s.overrideSubdivision, nullptr);
    RadioButtonSet::GSetButton(this, kSubdivisionStyle, s.subdivisionMethod, nullptr);
    GSetLong(this, kSubdivisionU, s.subdivisionU);
    GSetLong(this, kSubdivisionV, s.subdivisionV);
    // The tolerance passes through float in both directions, so an accepted dialog keeps it to
    // float precision only.
    GSetFloat(this, kSubdivisionTolerance, static_cast<float>(s.subdivisionTolerance));
    RadioButtonSet::GSetButton(this, kDXFGrouping, s.dxfGrouping, nullptr);
    RadioButtonSet::GSetButton(this, kDXFPolylineMode, s.dxfPolylineMode, nullptr);
    CheckBox::GSetState(this, kDXFSwapYZ, s.dxfSwapYZ, nullptr);
    GSetLong(this, kSketchSmoothness, s.curveSegments);
    RadioButtonSet::GSetButton(this, kDXFLineEnds, s.dxfPlatform, nullptr);
    RadioButtonSet::GSetButton(this, kDXFPolygonForm, s.dxfFaceMode, nullptr);
    GSetLong(this, kDXFDecimals, s.dxfPrecision);
    CheckBox::GSetState(this, kDXFExportSwapYZ, s.dxfTransformGroups, nullptr);

    const KeyBindings& keys = s.keyBindings;
    for (int32_t k = 0; k < kKeyBindingCommands; ++k) {
        // The popups are filled even when the mask leaves the second or third key out, so a key
        // choice is kept behind an unticked box.
        for (int32_t i = 0; i < 3; ++i)
            Popup::GSetItemSelected(this, KeyControl(k, kKeyPopupOffsets[i]),
                                    PopupIndexForKeyCode(static_cast<uint8_t>(keys.keys[3 * k + i])));
        // For PanH (k = 1) the second key's box shows bit 2 of the mask and the third key's box
        // shows bit 3.
        CheckBox::GSetState(this, KeyControl(k, kSecondKeyBox), (keys.extraKeyMask >> (2 * k)) & 1, nullptr);
        CheckBox::GSetState(this, KeyControl(k, kThirdKeyBox), (keys.extraKeyMask >> (2 * k + 1)) & 1, nullptr);
    }
    CheckBox::GSetState(this, kUseBuiltInKeys, keys.useBuiltInKeys, nullptr);
    GSetLong(this, kMemorySize, s.memorySize);
}

bool PreferencesDlg::DoModal()
{
    return fOpen && FWModalDialog::DoModal();
}

bool PreferencesDlg::Accept(FWView*)
{
    TranslationState& s = *fState;
    s.overrideSubdivision = CheckBox::GGetState(this, kSubdivisionOverride, nullptr);
    s.dxfSwapYZ = CheckBox::GGetState(this, kDXFSwapYZ, nullptr);
    s.dxfTransformGroups = CheckBox::GGetState(this, kDXFExportSwapYZ, nullptr);
    s.keyBindings.useBuiltInKeys = CheckBox::GGetState(this, kUseBuiltInKeys, nullptr);

    const int32_t style = RadioButtonSet::GGetButton(this, kSubdivisionStyle, nullptr);
    // Does not go through StoreRadio because any button other than the first is stored as 1; no
    // selection keeps the old value.
    if (style >= 0)
        s.subdivisionMethod = style != 0 ? 1 : 0;
    StoreRadio(this, kDXFGrouping, s.dxfGrouping);
    StoreRadio(this, kDXFPolylineMode, s.dxfPolylineMode);
    StoreRadio(this, kDXFLineEnds, s.dxfPlatform);
    StoreRadio(this, kDXFPolygonForm, s.dxfFaceMode);

    s.subdivisionU = GGetLong(this, kSubdivisionU);
    s.subdivisionV = GGetLong(this, kSubdivisionV);
    s.curveSegments = GGetLong(this, kSketchSmoothness);
    s.dxfPrecision = static_cast<int16_t>(GGetLong(this, kDXFDecimals));
    s.subdivisionTolerance = static_cast<double>(GGetFloat(this, kSubdivisionTolerance));
    // Below the floor no model fits; above the largest block nothing can be allocated.
    s.memorySize = std::clamp(GGetLong(this, kMemorySize), kMinimumMemorySize, kLargestMemorySize);

    KeyBindings& keys = s.keyBindings;
    for (int32_t k = 0; k < kKeyBindingCommands; ++k) {
        for (int32_t i = 0; i < 3; ++i) {
            // A popup without a selection keeps its key.
            const int32_t item = Popup::GItemSelected(this, KeyControl(k, kKeyPopupOffsets[i]));
            if (item >= 0)
                keys.keys[3 * k + i] = static_cast<int8_t>(KeyCodeForPopupIndex(static_cast<uint32_t>(item)));
        }
        // Bits 10 and up are no command's and stay as they are.
        const int32_t second = 1 << (2 * k);
        const int32_t third = 1 << (2 * k + 1);
        // Both bits are cleared first, so that an unticked box takes its key out. For Rotate (k =
        // 4) they are 256 and 512, bits 8 and 9.
        keys.extraKeyMask &= ~(second | third);
        if (CheckBox::GGetState(this, KeyControl(k, kSecondKeyBox), nullptr))
            keys.extraKeyMask |= second;
        if (CheckBox::GGetState(this, KeyControl(k, kThirdKeyBox), nullptr))
            keys.extraKeyMask |= third;
    }
    return true;
}

// Finds the usual preferences file and leaves the work to the other overload, which accepts any
// path.
bool PreferencesCommand(TranslationState& state)
{
    FWFilePath path;
    GetPreferencesFilePath(path);
    return PreferencesCommand(state, path);
}

bool PreferencesCommand(TranslationState& state, const FWFilePath& preferencesFile)
{
    PreferencesDlg dialog(nullptr, &state);
    if (!dialog.DoModal())
        return false;
    // Reached only once the dialog is accepted, so the state already holds the new values that are
    // written here.
    SavePreferences(preferencesFile, state);
    return true;
}
