#ifndef FWEVENT_H
#define FWEVENT_H

#include "FWPoint.h"

#include <cstdint>

class FWWindow;

// One user action or window request. The main loop reuses one record: before each message
// only the type is cleared, so members the translation does not set keep older values.
class FWEvent {
public:
    enum Type : int32_t {
        kNull = 0,
        kFrameClick = 1,     // mouse down in the title strip above the content
        kResize = 2,         // resized, or mouse down in the grow area
        kMove = 3,
        kClose = 4,
        kZoom = 5,
        kUpdate = 6,
        kActivate = 7,
        kMouseDown = 8,
        kMouseUp = 9,
        kMouseMoved = 10,    // only ends a wait for an event
        kKeyDown = 11,
        kKeyUp = 12,
        kAutoKey = 13,
        kCut = 14,
        kCopy = 15,
        kPaste = 16,
        kClear = 17,
        kSelectAll = 18,
        kSelectNone = 19
    };

    // Modifier bits (the Mac layout).
    enum : uint16_t {
        kSpaceKey = 0x0002,
        kCommandKey = 0x0100,      // Ctrl
        kShiftKey = 0x0200,
        kCapsLockKey = 0x0400,
        kOptionKey = 0x0800,       // Alt
        kControlClick = 0x1000     // F1 held, or a right-button press
    };

    // The key of a resize event that is a press in the grow area.
    static constexpr int32_t kGrowPress = 1;

    // Every member zero.
    FWEvent();
    FWEvent(int32_t eventType, FWWindow* eventWindow, uint16_t modifierWord);

    bool IsCommandDown() const { return (modifiers & kCommandKey) != 0; }
    bool IsShiftDown() const { return (modifiers & kShiftKey) != 0; }
    bool IsCapsLockDown() const { return (modifiers & kCapsLockKey) != 0; }
    bool IsOptionDown() const { return (modifiers & kOptionKey) != 0; }
    bool IsControlClick() const { return (modifiers & kControlClick) != 0; }
    // The character (bits 0-7 of the key) and the virtual-key code (bits 8-15).
    uint8_t GetChar() const { return static_cast<uint8_t>(key & 0xFF); }
    uint8_t GetKeyCode() const { return static_cast<uint8_t>((key >> 8) & 0xFF); }
    uint16_t GetModifierKeys() const { return static_cast<uint16_t>(modifiers & 0x1F00); }

    int32_t type;
    uint32_t when;         // ticks of 1/60 s
    FWWindow* window;      // for edit commands, the target window
    // Keys: character | virtual key << 8. Mouse down: 1 for a double click. Activation:
    // non-zero activates. Title-strip click: the part code the window found. Resize:
    // kGrowPress when the mouse went down in the grow area (the window tracks the resize),
    // 0 when the window has been resized already (the system did it).
    int32_t key;
    int32_t spare;
    FWPoint local;         // window content coordinates
    FWPoint global;        // frame-window coordinates, framework units
    FWPoint sparePoint;
    uint16_t modifiers;
};

#endif
