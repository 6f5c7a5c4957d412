#ifndef KEYPOPUPITEMS_H
#define KEYPOPUPITEMS_H

#include <cstdint>

// The keys that the Preferences dialog's key popups offer, in their item order: Ctrl, Alt,
// F1 (which also counts while the right button is down), Shift, Space, A to Z, keypad 1 to
// 9, keypad 0, F1 to F12. Items 2 and 41 both stand for F1.
constexpr int32_t kKeyPopupItemCount = 53;

// The item's Windows virtual-key code; 1 (the left button) for an index past the list,
// which a negative index is too.
uint8_t KeyCodeForPopupIndex(uint32_t index);
// The first item with that code, so F1 always shows as item 2; item 0 for a code that is
// not in the list.
int32_t PopupIndexForKeyCode(uint8_t code);

#endif
