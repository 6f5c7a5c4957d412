#ifndef KEYBINDINGS_H
#define KEYBINDINGS_H

#include <cstdint>

// The preview's navigation keys, kept in the settings. Commands in record order: Pan, PanH,
// PanV, Zoom, Rotate; command k has the keys 3k, 3k + 1 and 3k + 2 (Windows virtual-key codes).
struct KeyBindings {
    int8_t keys[15];
    uint8_t useBuiltInKeys;  // non-zero: the built-in combinations apply, keys are ignored
    int32_t extraKeyMask;    // bit 2k: command k's second key counts; bit 2k + 1: its third
};

static_assert(sizeof(KeyBindings) == 20, "the key bindings are a 20-byte block of the settings");

constexpr int kKeyBindingCommands = 5;

void SetDefaultKeyBindings(KeyBindings& bindings);

#endif
