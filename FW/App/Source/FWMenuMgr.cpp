/*
 * Keeps the tree of menu operations and runs the commands in it, leaving the display to the
 * platform functions. A command arrives by name or by shortcut key; either way the enable
 * callbacks run first, then the operation is looked up, its check mark flipped and its command
 * performed. Adding, deleting or replacing operations ends in a rebuilt menu bar, and whatever
 * leaves the tree is reported to FWForgetHelpMenu before it is deleted.
 */
#include "FWMenuMgr.h"

#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWString.h"
#include "FWUserOpDesc.h"

#include <cstdlib>

// The platform half forgets the Help menu when the tree it lives in changes.
void FWForgetHelpMenu(FWUserOp* removed);

namespace {

FWMenuMgr* gManager = nullptr;
bool gExitHookSet = false;

constexpr uint16_t kControl = 0x100;
constexpr uint16_t kShift = 0x200;
constexpr uint16_t kAlt = 0x800;
constexpr int8_t kEscape = 27;

void DestroyAtExit()
{
    FWMenuMgr::Destroy();
}

} // namespace

FWMenuMgr& FWMenuMgr::Instance()
{
    if (!gManager) {
        gManager = new FWMenuMgr;
        // The hook is registered once per run. Instance may make a new manager after Destroy, and
        // the hook serves that one too, since it deletes whichever is current.
        if (!gExitHookSet) {
            gExitHookSet = true;
            std::atexit(DestroyAtExit);
        }
    }
    return *gManager;
}

bool FWMenuMgr::Exists()
{
    return gManager != nullptr;
}

void FWMenuMgr::Destroy()
{
    FWMenuMgr* manager = gManager;
    // Cleared before the delete, so Exists already answers false while the destructor runs.
    gManager = nullptr;
    delete manager;
}

FWMenuMgr::FWMenuMgr() : mRoot(new FWOpMenu("Root", 0, FWUserOp::kHasSubMenu)) {}

FWMenuMgr::~FWMenuMgr()
{
    DestroyPlatformMenus();
    FWForgetHelpMenu(mRoot);
    delete mRoot;
    mRoot = nullptr;
}

void FWMenuMgr::SetMenu(FWOpMenu* menu)
{
    if (!menu || menu == mRoot)
        return;
    FWOpMenu* old = mRoot;
    mRoot = menu;
    // The menu bar still shows the old tree's items: it goes before they do.
    DestroyPlatformMenus();
    FWForgetHelpMenu(old);
    delete old;
    BuildPlatformMenuBar();
}

bool FWMenuMgr::DoCommandByName(const char* name)
{
    if (!mRoot)
        return false;
    // The callbacks get their chance to change the disabled flag before it is tested below.
    RunEnableCallbacks(0);
    int32_t index = -1;
    FWUserOp* op = mRoot->FindByPath(name, &index);
    if (!op || op->TestFlags(FWUserOp::kDisabled))
        return false;
    // Flipped before the command runs, so the command finds the new state. An enabled operation
    // without a command still gets this far and answers true.
    ToggleCheckMark(op);
    if (op->CommandProc()) {
        op->SetUpdateContext(0);
        HiliteMenu(index, true);
        op->Perform();
        HiliteMenu(index, false);
    }
    return true;
}

FWUserOp* FWMenuMgr::AddItemToMenu(const char* menuName, const FWUserOpDesc& record)
{
    FWOpMenu* menu = nullptr;
    if (mRoot && menuName) {
        for (FWUserOp* op = mRoot->FirstChild(); op; op = op->Next()) {
            if (op->GetName() == menuName) {
                // The search ends at the first child of that name, even when it is no FWOpMenu;
                // the cast then gives null and no item is made.
                menu = dynamic_cast<FWOpMenu*>(op);
                break;
            }
        }
    }
    if (!menu)
        return nullptr;
    // A menu without items takes the new one as its first.
    FWOpItem* item = new FWOpItem(record);
    menu->AppendItem(item);
    BuildPlatformMenuBar();
    return item;
}

bool FWMenuMgr::DeleteItem(int32_t commandID)
{
    if (!mRoot)
        return false;
    // Never the root itself, which the manager owns.
    FWUserOp* found = nullptr;
    for (FWUserOp* op = mRoot->NextInTree(mRoot); op; op = op->NextInTree(mRoot)) {
        if (op->CommandID() == commandID) {
            found = op;
            break;
        }
    }
    if (!found)
        return false;
    // Unlinked first, so that the bar is rebuilt from a tree without the operation; the object
    // itself goes only after that.
    found->Unlink();
    FWForgetHelpMenu(found);
    BuildPlatformMenuBar();
    delete found;
    return true;
}

void FWMenuMgr::ToggleCheckMark(FWUserOp* op)
{
    if (!op || !op->TestFlags(FWUserOp::kCheckable) || op->TestFlags(FWUserOp::kDisabled))
        return;
    if (op->TestFlags(FWUserOp::kChecked))
        op->ClearFlags(FWUserOp::kChecked);
    else
        op->SetFlags(FWUserOp::kChecked);
}

void FWMenuMgr::EnableTopLevel(bool enable)
{
    if (!mRoot)
        return;
    int32_t depth = 0;
    for (FWUserOp* op = mRoot->NextInTree(mRoot, &depth); op; op = op->NextInTree(mRoot, &depth)) {
        // Depth counts from the root at 0, so 1 means a direct child of the root; deeper items are
        // walked over untouched.
        if (depth != 1)
            continue;
        if (enable)
            op->ClearFlags(FWUserOp::kDisabled);
        else
            op->SetFlags(FWUserOp::kDisabled);
    }
    RunEnableCallbacks(0);
}

void FWMenuMgr::RunEnableCallbacks(int16_t context)
{
    if (!mRoot)
        return;
    for (FWUserOp* op = mRoot; op; op = op->NextInTree(mRoot)) {
        // Stored before Update, so that the context is in place when the operation updates itself.
        op->SetUpdateContext(context);
        op->Update();
    }
}

bool FWMenuMgr::DoCommandKey(int8_t character, uint16_t modifiers)
{
    if (!mRoot)
        return false;
    RunEnableCallbacks(0);
    // Shortcuts are looked up in upper case: 's' (115) becomes 'S' (83).
    if (character >= 'a' && character <= 'z')
        character = static_cast<int8_t>(character - 32);
    int32_t index = -1;
    FWUserOp* op = mRoot->FindByShortcut(character, modifiers, &index);
    if (!op || op->TestFlags(FWUserOp::kDisabled))
        return false;
    ToggleCheckMark(op);
    if (op->CommandProc()) {
        HiliteMenu(index, true);
        op->Perform();
        HiliteMenu(index, false);
    }
    return true;
}

void FWMenuMgr::HiliteMenu(int32_t, bool) {}

const char* FWMenuItemLabel(FWUserOp* op, FWString& out)
{
    out.Set(op ? op->GetName().CStr() : "");
    if (!op)
        return out.CStr();
    const int8_t key = op->KeyChar();
    const uint16_t modifiers = op->KeyModifiers();
    // Alt and Shift are shown only along with Ctrl. A name "Save As" with key 'S' and modifiers
    // 0x300 gives "Save As", a tab and "Ctrl+Shift+S".
    if (key != 0 && (modifiers & kControl)) {
        out.Append("\tCtrl+");
        if (modifiers & kAlt)
            out.Append("Alt+");
        if (modifiers & kShift)
            out.Append("Shift+");
        out.Append(static_cast<char>(key));
    } else if (key == kEscape) {
        out.Append("\tEsc");
    }
    return out.CStr();
}

bool FWIsOpDisabled(FWUserOp* op)
{
    if (!op)
        return false;
    FWUserOp* parent = op->Parent();
    // A grandparent exists only below the top level: a disabled item under File has the root as
    // its grandparent and greys, while File itself, whose parent is the root, does not.
    if (op->TestFlags(FWUserOp::kDisabled))
        return parent && parent->Parent();
    return parent && parent->TestFlags(FWUserOp::kDisabled);
}
