/*
 * Checks that SetDefaultKeyBindings writes the fifteen key slots, the built-in-keys switch and the
 * extra mask.
 */
#include "KeyBindings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KeyBindingsTest, TheDefaultsUseTheBuiltInKeysAndBindEachCommand)
{
    KeyBindings bindings;
    // With 0x55 in the bytes beforehand, a checked field the call leaves unwritten fails its
    // comparison.
    std::memset(&bindings, 0x55, sizeof bindings);
    SetDefaultKeyBindings(bindings);
    const int8_t space = 32, ctrl = 17, shift = 16;
    const int8_t expected[15] = {
        space, space, space,  // Pan
        space, 'X', space,    // PanH
        space, 'Y', space,    // PanV
        space, ctrl, space,   // Zoom
        'O', ctrl, shift,     // Rotate
    };
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(bindings.keys[i], expected[i]) << "key " << i;
    EXPECT_EQ(bindings.useBuiltInKeys, 1);
    EXPECT_EQ(bindings.extraKeyMask, 0);
}

}  // namespace
