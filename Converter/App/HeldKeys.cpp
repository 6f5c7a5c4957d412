/*
 * Tells whether a navigation command's keys are all down, from the fixed table or the user's
 * bindings. Other keys held at the same time do not matter, so Space with X satisfies both Pan and
 * PanH, and the order in which a caller asks decides which one wins.
 */
#include "HeldKeys.h"

#include "KeyBindings.h"
#include "Win32_FWUtils.h"

#include <cstdint>

namespace {

// The values index the rows of kBuiltIn and the key triples of the bindings, so their order has to
// match both.
enum Command { kPan = 0, kPanH, kPanV, kZoom, kRotate };

constexpr uint8_t kCtrlKey = 17;
constexpr uint8_t kSpaceKey = 32;

// The combinations used while useBuiltInKeys is set, in the order they are asked; 0 ends
// a combination.
constexpr uint8_t kBuiltIn[kKeyBindingCommands][3] = {
    {kSpaceKey, 0, 0},         // Pan
    {kSpaceKey, 'X', 0},       // PanH
    {kSpaceKey, 'Y', 0},       // PanV
    {kSpaceKey, kCtrlKey, 0},  // Zoom
    {'O', 0, 0},               // Rotate
};

bool CommandKeysDown(const KeyBindings& bindings, int k)
{
    if (bindings.useBuiltInKeys) {
        for (uint8_t key : kBuiltIn[k]) {
            if (key == 0)
                break;
            if (!FWIsKeyDown(key))
                return false;
        }
        return true;
    }
    if (!FWIsKeyDown(uint8_t(bindings.keys[3 * k])))
        return false;
    // Each command owns two mask bits: Zoom (k = 3) has its keys at 9 to 11, and bits 6 and 7 make
    // keys 10 and 11 required.
    if ((bindings.extraKeyMask & (1 << (2 * k))) && !FWIsKeyDown(uint8_t(bindings.keys[3 * k + 1])))
        return false;
    if ((bindings.extraKeyMask & (1 << (2 * k + 1))) &&
        !FWIsKeyDown(uint8_t(bindings.keys[3 * k + 2])))
        return false;
    return true;
}

}  // namespace

bool IsPanKeyDown(const KeyBindings& bindings)
{
    return CommandKeysDown(bindings, kPan);
}

bool IsPanHKeyDown(const KeyBindings& bindings)
{
    return CommandKeysDown(bindings, kPanH);
}

bool IsPanVKeyDown(const KeyBindings& bindings)
{
    return CommandKeysDown(bindings, kPanV);
}

bool IsZoomKeyDown(const KeyBindings& bindings)
{
    return CommandKeysDown(bindings, kZoom);
}

bool IsRotateKeyDown(const KeyBindings& bindings)
{
    return CommandKeysDown(bindings, kRotate);
}
