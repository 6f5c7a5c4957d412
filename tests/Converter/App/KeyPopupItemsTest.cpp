// The key popups' items against the Windows virtual-key codes, both ways.

#include "KeyPopupItems.h"

#include <gtest/gtest.h>

TEST(KeyPopupItemsTest, EveryItemHasItsKeyAndUnknownPlacesFallBack)
{
    struct Case {
        uint32_t index;
        uint8_t code;
    } const items[] = {
        {0, 17}, {1, 18}, {2, 112}, {3, 16}, {4, 32}, {5, 'A'}, {30, 'Z'}, {31, 97}, {39, 105},
        {40, 96}, {41, 112}, {52, 123},
        // Past the list, and a negative index seen unsigned: the left button.
        {53, 1}, {uint32_t(-1), 1}, {1000, 1},
    };
    for (const Case& c : items)
        EXPECT_EQ(KeyCodeForPopupIndex(c.index), c.code) << c.index;

    EXPECT_EQ(PopupIndexForKeyCode(112), 2) << "F1 shows as the item that also means the right button";
    EXPECT_EQ(PopupIndexForKeyCode(113), 42);
    EXPECT_EQ(PopupIndexForKeyCode('O'), 19);
    EXPECT_EQ(PopupIndexForKeyCode(96), 40);
    // Keys the list does not offer: Caps Lock, a digit, Tab, Return, an arrow, the left button.
    for (uint8_t code : {uint8_t(20), uint8_t('5'), uint8_t(9), uint8_t(13), uint8_t(37), uint8_t(1), uint8_t(0)})
        EXPECT_EQ(PopupIndexForKeyCode(code), 0) << int(code);

    // Each item maps back to itself but the second F1.
    for (int32_t index = 0; index < kKeyPopupItemCount; ++index)
        EXPECT_EQ(PopupIndexForKeyCode(KeyCodeForPopupIndex(uint32_t(index))), index == 41 ? 2 : index) << index;
}
