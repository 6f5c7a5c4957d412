#ifndef FWMENUMGR_H
#define FWMENUMGR_H

#include <cstdint>

class FWOpMenu;
class FWString;
class FWUserOp;
struct FWUserOpDesc;
struct HWND__;

// The single owner of the application's menu bar: a tree of user operations under a root
// menu named "Root". It installs trees, runs commands by name, adds and deletes items,
// toggles check marks and enables the top-level menus; after every change of the tree it
// has the platform's menu bar rebuilt. The platform half (the Windows menu bar, its ids
// and handles, the menu messages, shortcut keys and the Help menu) has Win32 bodies.
//
// Made on first use (the frame window asks for it when it is created) and destroyed by
// the application when it ends, or at program exit.
class FWMenuMgr {
public:
    static FWMenuMgr& Instance();
    static bool Exists();
    static void Destroy();

    // Destroys the platform menu bar, then the tree.
    virtual ~FWMenuMgr();

    FWOpMenu* GetMenu() const { return mRoot; }
    // Takes the tree (the old one is deleted) and rebuilds the menu bar; the current root
    // or null changes nothing.
    void SetMenu(FWOpMenu* menu);

    // After the enable callbacks: finds the operation by its name path ("File:Save") and,
    // unless it is disabled, toggles its check mark and runs its command. True when an
    // enabled operation was found.
    bool DoCommandByName(const char* name);
    // A new item from the record, linked after the last item of the top-level menu of that
    // name (as its first item when the menu has none); null, and nothing made, when no
    // top-level menu has that name.
    FWUserOp* AddItemToMenu(const char* menuName, const FWUserOpDesc& record);
    // The first operation below the root with that command id is unlinked and deleted.
    bool DeleteItem(int32_t commandID);
    // A checkable operation that is not disabled flips its check mark.
    void ToggleCheckMark(FWUserOp* op);
    // Every top-level menu enabled or disabled (their items keep their own flags); then
    // the enable callbacks run. The menu bar is not rebuilt.
    void EnableTopLevel(bool enable);

    // The platform half.
    void BuildPlatformMenuBar();
    void DestroyPlatformMenus();
    // The frame window offers every message here first; true when it was handled, with
    // the window procedure's result.
    bool HandleMenuMessage(HWND__* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                           intptr_t& result);
    bool HandleCommand(uintptr_t wParam, intptr_t& result);
    bool PrepareMenu(uintptr_t wParam, intptr_t lParam, intptr_t& result);
    // A key typed with Ctrl: the operation with that shortcut (a lower-case letter matches
    // its upper case) runs unless it is disabled. True when one ran.
    bool DoCommandKey(int8_t character, uint16_t modifiers);
    // Every operation's enable callback, the root first, with the context stored in it.
    void RunEnableCallbacks(int16_t context);
    void UpdateMenus(int16_t context) { RunEnableCallbacks(context); }
    void HiliteMenu(int32_t index, bool on);
    // A copy of the operation at the end of the Help menu, which is made ("Help", command
    // id 103) after the last top-level menu when the tree has none. Answers 0.
    int32_t AddHelpItem(FWUserOp* op);

private:
    FWMenuMgr();
    FWMenuMgr(const FWMenuMgr&) = delete;
    FWMenuMgr& operator=(const FWMenuMgr&) = delete;

    FWOpMenu* mRoot;
};

// The item's text in the Windows menu: its name and, for a shortcut with Ctrl, a tab and
// "Ctrl+" ("Alt+", "Shift+") and the key; Escape shows "\tEsc". Answers out's text.
const char* FWMenuItemLabel(FWUserOp* op, FWString& out);
// A disabled operation shows greyed unless it is a top-level menu; an enabled one shows
// greyed when its menu is disabled.
bool FWIsOpDisabled(FWUserOp* op);

#endif
