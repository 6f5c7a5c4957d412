/*
 * Fills a binding record from a table of three keys per command; the built-in flag is set with it,
 * so the table is ignored until that flag is cleared.
 */
#include "KeyBindings.h"

namespace {

// Windows virtual-key codes.
constexpr int8_t kShift = 16;
constexpr int8_t kCtrl = 17;
constexpr int8_t kSpace = 32;
constexpr int8_t kO = 'O';
constexpr int8_t kX = 'X';
constexpr int8_t kY = 'Y';

constexpr int8_t kDefaultKeys[15] = {
    kSpace, kSpace, kSpace,  // Pan
    kSpace, kX, kSpace,      // PanH
    kSpace, kY, kSpace,      // PanV
    kSpace, kCtrl, kSpace,   // Zoom
    kO, kCtrl, kShift,       // Rotate
};

}  // namespace

void SetDefaultKeyBindings(KeyBindings& bindings)
{
    for (int i = 0; i < 15; ++i)
        bindings.keys[i] = kDefaultKeys[i];
    bindings.useBuiltInKeys = 1;
    // With no bit set only first keys count: Zoom would be Space alone, without Ctrl.
    bindings.extraKeyMask = 0;
}
