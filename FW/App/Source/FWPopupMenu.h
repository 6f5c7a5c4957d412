#ifndef FWPOPUPMENU_H
#define FWPOPUPMENU_H

#include "FWPoint.h"

#include <cstdint>

class FWIdleTimer;
class FWOpMenu;
class FWString;
class FWUserOp;
class FWWindow;

// A pop-up menu the framework draws itself: a tree of user operations shown in windows of
// its own, one per open level, tracked in a loop of its own with cascading sub-menus,
// scrolling of levels that do not fit on the display, a click-to-open mode (a quick
// release in place keeps the menu open), a grace period for moving into a sub-menu and a
// closing blink of the chosen item.
class FWPopupMenu {
public:
    // How the first level lies at the point given to Track: its left edge there (and the
    // initial item's top), centred on it, or its right edge there.
    enum Placement : int32_t { kLeftEdgeAtPoint = 0, kCentredOnPoint = 1, kRightEdgeAtPoint = 2 };

    // With ownsMenu the pop-up menu deletes the menu (here and in SetMenu).
    FWPopupMenu(FWOpMenu* menu, bool ownsMenu);
    virtual ~FWPopupMenu();

    FWOpMenu* GetMenu() const { return fMenu; }
    void SetMenu(FWOpMenu* menu, bool ownsMenu);
    bool OwnsMenu() const { return fOwnsMenu; }
    void SetPlacement(int32_t placement) { fPlacement = placement; }
    int32_t GetPlacement() const { return fPlacement; }
    // The first level's size (widest item, at least 10; the items' heights, at least 4),
    // not fitted to a display.
    void GetSize(int32_t& width, int32_t& height) const;
    // Shows the menu at a point of the frame window with the initial item (-1: none)
    // marked and follows the mouse until a choice; answers the chosen item's index in its
    // own menu and the operation, or -1 and null.
    int32_t Track(const FWPoint& point, int32_t initialIndex, FWUserOp** chosen);

private:
    FWPopupMenu(const FWPopupMenu&) = delete;
    FWPopupMenu& operator=(const FWPopupMenu&) = delete;

    FWOpMenu* fMenu;
    bool fOwnsMenu;
    int32_t fPlacement;
};

// Whether other windows' repaints go on while a menu is tracked (off: they are blanked and
// repainted when it closes).
void FWPopupMenuSetPassUpdates(bool pass);
bool FWPopupMenuIsShowing();

// "Cmd-", "Opt-" with 0x800, "Shift-" with 0x200, then the key.
void FWPopupShortcutLabel(int8_t key, uint16_t modifiers, FWString& label);

// What a tracked menu shows, for programs that drive one (a recorder, a test): the open
// levels (0 the first) with their windows, the visible items and the highlighted one.
struct FWPopupLevelState {
    FWWindow* window;
    int32_t firstVisible;   // item indices in the level's menu
    int32_t lastVisible;
    int32_t current;        // -1: none; -2 to -5 a scroll zone
    int32_t scrollMode;
    bool opensLeft;
};
int32_t FWPopupMenuLevelCount();
bool FWPopupMenuLevelState(int32_t level, FWPopupLevelState& state);
// Where an item of an open level lies, in frame-window coordinates; false when it is not
// shown.
bool FWPopupMenuItemPoint(int32_t level, int32_t index, FWPoint& centre);

// The menus' timers, which a driver may fire early instead of waiting them out.
enum FWPopupTimerKind : int32_t {
    kFWPopupOneShotTimer = 0,
    kFWPopupMouseStoppedTimer = 1,
    kFWPopupSubMenuTimer = 2,
    kFWPopupParentTrackingTimer = 3,
    kFWPopupScrollingTimer = 4
};
FWIdleTimer* FWPopupMenuTimer(FWPopupTimerKind kind);
// The scrolling timer's period while a level scrolls (30 or 300 ms), else 0.
int32_t FWPopupMenuScrollInterval();

#endif
