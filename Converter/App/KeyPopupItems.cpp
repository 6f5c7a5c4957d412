/*
 * Holds the popup's keys in one table built at compile time and looks them up in both directions.
 * Input outside the list gets a fixed fallback answer instead of an error.
 */
#include "KeyPopupItems.h"

namespace {

constexpr uint8_t kLeftButton = 1;

struct KeyList {
    uint8_t codes[kKeyPopupItemCount];

    // The parts add up to 5 + 26 + 9 + 1 + 12 = 53 entries and have to match kKeyPopupItemCount;
    // since kKeys is constexpr, writing past the array would not compile.
    constexpr KeyList() : codes()
    {
        int32_t at = 0;
        codes[at++] = 17;   // Ctrl
        codes[at++] = 18;   // Alt
        codes[at++] = 112;  // F1, or the right button
        codes[at++] = 16;   // Shift
        codes[at++] = 32;   // Space
        for (uint8_t letter = 'A'; letter <= 'Z'; ++letter)
            codes[at++] = letter;
        for (uint8_t pad = 97; pad <= 105; ++pad)  // keypad 1 to 9
            codes[at++] = pad;
        codes[at++] = 96;  // keypad 0
        for (uint8_t function = 112; function <= 123; ++function)
            codes[at++] = function;
    }
};

constexpr KeyList kKeys;
static_assert(kKeys.codes[kKeyPopupItemCount - 1] == 123, "the list ends with F12");

}  // namespace

uint8_t KeyCodeForPopupIndex(uint32_t index)
{
    return index < uint32_t(kKeyPopupItemCount) ? kKeys.codes[index] : kLeftButton;
}

int32_t PopupIndexForKeyCode(uint8_t code)
{
    for (int32_t i = 0; i < kKeyPopupItemCount; ++i)
        if (kKeys.codes[i] == code)
            return i;
    return 0;
}
