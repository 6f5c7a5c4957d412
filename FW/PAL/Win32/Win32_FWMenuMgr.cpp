// The Windows half of the menu manager: a Windows menu bar on the frame window built from
// the operation tree, command ids tied to operations, menus prepared as they open, and the
// Help menu.

#include "FWMenuMgr.h"

#include "FWEventDispatcher.h"
#include "FWModalDialog.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWStr.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

#include <map>
#include <vector>

// Mirrors the operation tree as a Windows menu bar on the frame window and routes menu messages
// back to the operations. One process-wide record ties the two sides together: command ids index a
// list of operations, and popup handles map to the operations whose children they show. A rebuild
// discards the old bar and both tables before walking the tree again. The frame's window procedure
// passes messages in: a command performs its operation, and an opening popup has its items
// refreshed first.
void FWForgetHelpMenu(FWUserOp* removed);

namespace {

// Tested on the menu's own operation, so one flag greys all its items while a modal dialog is the
// target window.
constexpr uint32_t kGreyedUnderModal = 8192;
constexpr int32_t kHelpCommandID = 103;

// Built before the program's main code runs; one menu bar per process.
struct MenuBarState {
    HMENU bar = nullptr;
    // A command's Windows id is its index here; every rebuild numbers from 0 again.
    std::vector<FWUserOp*> commands;
    std::map<HMENU, FWUserOp*> menus;
    FWUserOp* help = nullptr;
    bool helpLookedFor = false;
};

MenuBarState& State()
{
    static MenuBarState state;
    return state;
}

// Works depth first. The IsMenu test makes a null or already destroyed handle a no-op.
void DestroyMenuTree(HMENU menu)
{
    if (!menu || !IsMenu(menu))
        return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i))
            DestroyMenuTree(sub);
    }
    DestroyMenu(menu);
}

} // namespace

void FWDestroyMenuTree(HMENU menu)
{
    DestroyMenuTree(menu);
}

// Null means the whole tree goes. Otherwise the Help menu is forgotten only if it is the removed
// operation or lies beneath it.
void FWForgetHelpMenu(FWUserOp* removed)
{
    MenuBarState& state = State();
    // The Help menu goes with the tree (or the branch) that held it; it is looked for
    // again in the next one.
    if (state.help && (!removed || removed->IsAncestorOrSelf(state.help))) {
        state.help = nullptr;
        state.helpLookedFor = false;
    }
}

void FWMenuMgr::DestroyPlatformMenus()
{
    MenuBarState& state = State();
    state.commands.clear();
    state.menus.clear();
    if (state.bar) {
        // A window destroys the menu it shows: detach ours first.
        HWND frame = Win32_Private::Instance().GetFrameHWND();
        // Only our own bar is detached; a different menu on the frame stays in place.
        if (frame && IsWindow(frame) && ::GetMenu(frame) == state.bar)
            ::SetMenu(frame, nullptr);
        DestroyMenuTree(state.bar);
        state.bar = nullptr;
    }
}

void FWMenuMgr::BuildPlatformMenuBar()
{
    DestroyPlatformMenus();
    MenuBarState& state = State();
    state.bar = CreateMenu();
    if (!state.bar || !mRoot)
        return;
    state.menus[state.bar] = mRoot;

    // parents[d] is the Windows menu of the operation being filled at depth d + 1.
    std::vector<HMENU> parents(1, state.bar);
    int32_t depth = 0;
    for (FWUserOp* op = mRoot->NextInTree(mRoot, &depth); op; op = op->NextInTree(mRoot, &depth)) {
        if (depth < 1)
            break;
        // Returning to a shallower level drops the deeper entries. An item at depth 2 resizes this
        // to 3 and goes into parents[1]; the next one at depth 1 shrinks it to 2 and goes into
        // parents[0], the bar.
        parents.resize(static_cast<size_t>(depth) + 1, nullptr);
        HMENU parent = parents[static_cast<size_t>(depth) - 1];
        parents[static_cast<size_t>(depth)] = nullptr;
        // Below a menu that could not be made there is nowhere to put an item.
        if (!parent)
            continue;
        UINT flags = 0;
        // Only plain commands are pushed to the list, so after five commands a separator and the
        // command following it both get 5. The separator is disabled and sends no command.
        UINT_PTR id = state.commands.size();
        FWStr<255> text(op->GetName());
        if (FWIsOpDisabled(op))
            flags |= MF_GRAYED;
        if (op->TestFlags(FWUserOp::kHasSubMenu)) {
            HMENU popup = CreatePopupMenu();
            if (!popup)
                continue;
            parents[static_cast<size_t>(depth)] = popup;
            state.menus[popup] = op;
            flags |= MF_POPUP;
            // With MF_POPUP, AppendMenu expects the submenu's handle in place of a command id.
            id = reinterpret_cast<UINT_PTR>(popup);
        } else if (op->TestFlags(FWUserOp::kSeparator)) {
            flags |= MF_SEPARATOR | MF_DISABLED;
        } else {
            FWMenuItemLabel(op, text);
            state.commands.push_back(op);
        }
        AppendMenuA(parent, flags, id, text.CStr());
    }

    if (HWND frame = Win32_Private::Instance().GetFrameHWND()) {
        ::SetMenu(frame, state.bar);
        DrawMenuBar(frame);
    }
}

// True means the message is consumed and result is the window procedure's answer; false lets the
// frame procedure carry on with it.
bool FWMenuMgr::HandleMenuMessage(HWND__*, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  intptr_t& result)
{
    switch (message) {
    case WM_COMMAND: return HandleCommand(wParam, result);
    case WM_INITMENUPOPUP: return PrepareMenu(wParam, lParam, result);
    default: return false;
    }
}

bool FWMenuMgr::HandleCommand(uintptr_t wParam, intptr_t& result)
{
    MenuBarState& state = State();
    const int16_t id = static_cast<int16_t>(LOWORD(wParam));
    // The id is read as signed 16 bits, so 40000 becomes -25536 and is refused here, as is an
    // index past the list.
    if (id < 0 || static_cast<size_t>(id) >= state.commands.size())
        return false;
    FWUserOp* op = state.commands[static_cast<size_t>(id)];
    ToggleCheckMark(op);
    op->Perform();
    result = 0;
    return true;
}

bool FWMenuMgr::PrepareMenu(uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    // A nonzero high word marks the window (system) menu, which is left to default handling.
    if (HIWORD(lParam) != 0)
        return false;
    MenuBarState& state = State();
    HMENU menu = reinterpret_cast<HMENU>(wParam);
    auto found = state.menus.find(menu);
    if (found == state.menus.end()) {
        result = 0;
        return true;
    }
    FWUserOp* menuOp = found->second;
    const bool modal =
        dynamic_cast<FWModalDialog*>(FWEventDispatcher::Instance().GetTargetWindow()) != nullptr;
    // Runs before the loop, so that changes the callbacks make to the operations show in this
    // opening.
    RunEnableCallbacks(0);
    const int count = GetMenuItemCount(menu);
    FWUserOp* op = menuOp->FirstChild();
    // Items and children are paired by position, so the Windows menu must keep the order of the
    // operation's children. The shorter of the two ends the walk.
    for (int i = 0; i < count && op; ++i, op = op->Next()) {
        const bool greyed = (modal && menuOp->TestFlags(kGreyedUnderModal)) || FWIsOpDisabled(op);
        EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (greyed ? MF_GRAYED : MF_ENABLED));
        if (op->TestFlags(FWUserOp::kCheckable)) {
            CheckMenuItem(menu, static_cast<UINT>(i),
                          MF_BYPOSITION | (op->TestFlags(FWUserOp::kChecked) ? MF_CHECKED : MF_UNCHECKED));
        }
        if (op->TestFlags(FWUserOp::kNameChanged)) {
            FWStr<255> label;
            FWMenuItemLabel(op, label);
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STRING;
            // The structure wants a non-const pointer, but setting the text only reads it.
            info.dwTypeData = const_cast<char*>(label.CStr());
            SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
            op->ClearFlags(FWUserOp::kNameChanged);
        }
    }
    result = 0;
    return true;
}

// Appends a copy of the operation, so the caller's own object is not linked into the tree. A null
// operation adds no item but still finds or makes the Help menu and rebuilds the bar.
int32_t FWMenuMgr::AddHelpItem(FWUserOp* op)
{
    if (!mRoot)
        return 0;
    MenuBarState& state = State();
    // While the root has no children the search is put off, so a later call can still find a Help
    // menu added by then.
    if (!state.helpLookedFor && mRoot->FirstChild()) {
        state.help = mRoot->FindByPath("Help");
        if (!state.help) {
            FWOpMenu* help = new FWOpMenu("Help", kHelpCommandID, FWUserOp::kHasSubMenu);
            mRoot->AppendItem(help);
            state.help = help;
        }
        state.helpLookedFor = true;
    }
    if (op) {
        if (FWOpMenu* help = dynamic_cast<FWOpMenu*>(state.help))
            help->AppendItem(new FWOpItem(*op));
    }
    BuildPlatformMenuBar();
    return 0;
}
