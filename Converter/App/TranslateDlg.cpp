/*
 * Shows the import options in a modal dialog and writes them back when it is accepted. The tables
 * pair control ids with members of TranslationState, and the constructor and Accept walk the same
 * tables, so a plain option needs just one entry. The weld tolerance, the import type and the
 * inverted normals box are handled separately.
 */
#include "TranslateDlg.h"

#include "CheckBox.h"
#include "EditText.h"
#include "Popup.h"
#include "TranslationState.h"

namespace {

// The check boxes that show their field as it is, in the order they are filled and stored.
struct Box {
    int32_t id;
    uint8_t TranslationState::*field;
};

// Ids must match the controls of the dialog's interface, and the fields hold 0 or 1 after Accept.
const Box kFirstBoxes[] = {
    {13, &TranslationState::largePolygonNormals},
    {5, &TranslationState::singleGroup},
    {6, &TranslationState::removeDuplicates},
    {7, &TranslationState::shareCoordinates},
    {12, &TranslationState::fixCones},
    {17, &TranslationState::smoothing},
    {22, &TranslationState::mergeSameColourOnly},
    {23, &TranslationState::mergeSkipAngleTest},
    {24, &TranslationState::mergeCoplanar},
    {27, &TranslationState::removeDegenerate},
};

const Box kLastBoxes[] = {
    {14, &TranslationState::alwaysRecomputeNormals},
    {16, &TranslationState::orientPolygons},
};

// Box 19 shows the normal fixes that are made: the opposite of the skip flag.
constexpr int32_t kNormalFixesBox = 19;
constexpr int32_t kTypePopup = 3;
constexpr int32_t kToleranceField = 8;

struct Number {
    int32_t id;
    double TranslationState::*field;
};

const Number kAngles[] = {
    {10, &TranslationState::collinearAngle},
    {18, &TranslationState::smoothingAngle},
    {21, &TranslationState::coplanarAngle},
};

} // namespace

void ApplyWeldTolerance(TranslationState& state, double tolerance)
{
    state.weldTolerance = tolerance;
    // Only exactly 0 selects exact matching; weldScale then keeps its former value, which avoids
    // dividing by zero. A tolerance of 0.01 gives a scale of 100.
    if (tolerance == 0.0) {
        state.exactMatching = 1;
    } else {
        state.exactMatching = 0;
        state.weldScale = 1.0 / tolerance;
    }
}

// The state is borrowed, not owned: it must stay alive until the last Accept, which writes through
// the pointer.
TranslateDlg::TranslateDlg(FWWindow* behind, TranslationState* state) : fState(state)
{
    (void)behind;
    SetTitle("Import Model settings", false);
    OpenWithDefaultRect(nullptr, kInterfaceID);
    Popup::GSetItemSelected(this, kTypePopup, 0);
    for (const Box& box : kFirstBoxes)
        CheckBox::GSetState(this, box.id, fState->*box.field, nullptr);
    // Narrowed to float for the control, so a stored double can lose its last digits on the way
    // through the dialog.
    GSetFloat(this, kToleranceField, static_cast<float>(fState->weldTolerance));
    for (const Number& number : kAngles)
        GSetFloat(this, number.id, static_cast<float>(fState->*number.field));
    for (const Box& box : kLastBoxes)
        CheckBox::GSetState(this, box.id, fState->*box.field, nullptr);
    // Inverted here and again in Accept; both must change together.
    CheckBox::GSetState(this, kNormalFixesBox, fState->skipNormals ? 0 : 1, nullptr);
}

TranslateDlg::~TranslateDlg() = default;

bool TranslateDlg::Accept(FWView*)
{
    const int32_t item = Popup::GItemSelected(this, kTypePopup);
    // A negative item, meaning no selection, falls back to 0, the item the dialog opens with.
    fState->chosenImportType = static_cast<int16_t>(item < 0 ? 0 : item);
    for (const Box& box : kFirstBoxes)
        fState->*box.field = CheckBox::GGetState(this, box.id, nullptr) ? 1 : 0;
    // Goes through the rule instead of setting the field, so that exactMatching and weldScale
    // follow the new tolerance.
    ApplyWeldTolerance(*fState, GGetFloat(this, kToleranceField));
    for (const Number& number : kAngles)
        fState->*number.field = GGetFloat(this, number.id);
    for (const Box& box : kLastBoxes)
        fState->*box.field = CheckBox::GGetState(this, box.id, nullptr) ? 1 : 0;
    fState->skipNormals = CheckBox::GGetState(this, kNormalFixesBox, nullptr) ? 0 : 1;
    return true;
}
