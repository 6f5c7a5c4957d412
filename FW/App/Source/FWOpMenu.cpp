/*
 * Keeps a menu's children in a linked list reached from fFirstChild, and builds whole trees from
 * descriptor tables. BuildChildren goes through AppendFromDescriptors, which makes an FWOpMenu for
 * a descriptor with sub-descriptors, and that constructor calls BuildChildren again for the level
 * below. Children leave the list through their own destructor, so deleting an item is enough to
 * remove it. The calls that enable, check or delete first look the operation up by position or
 * command id and do nothing when there is none.
 */
#include "FWOpMenu.h"

#include "FWOpItem.h"
#include "FWUserOpDesc.h"

namespace {

// Converts a Pascal string: the bytes 4, F, i, l, e give the four characters after the length;
// null gives length 0.
FWDynamicString PName(const unsigned char* name)
{
    return FWDynamicString(name ? name[0] : 0, name ? name + 1 : nullptr);
}

void SetOrClear(FWUserOp* op, uint32_t flag, bool set)
{
    if (!op)
        return;
    if (set)
        op->SetFlags(flag);
    else
        op->ClearFlags(flag);
}

}  // namespace

FWOpMenu::FWOpMenu(const char* name, int32_t commandID, uint32_t flags, int32_t pictureID,
                   int32_t altPictureID, FWUserOpProc update, FWUserOpProc command,
                   FWUserOpProc aux, const FWUserOpDesc* descs, int32_t count)
    : FWUserOp(name, commandID, flags | kHasSubMenu, pictureID, altPictureID, 0, 0, update,
               command, aux),
      fFirstChild(nullptr)
{
    BuildChildren(descs, count);
}

FWOpMenu::FWOpMenu(const FWString& name, int32_t commandID, uint32_t flags, int32_t pictureID,
                   int32_t altPictureID, FWUserOpProc update, FWUserOpProc command,
                   FWUserOpProc aux, const FWUserOpDesc* descs, int32_t count)
    : FWUserOp(name, commandID, flags | kHasSubMenu, pictureID, altPictureID, 0, 0, update,
               command, aux),
      fFirstChild(nullptr)
{
    BuildChildren(descs, count);
}

FWOpMenu::FWOpMenu(int32_t commandID, const FWUserOpPDesc* descs, int32_t count)
    : FWUserOp(static_cast<const char*>(nullptr), commandID, kHasSubMenu), fFirstChild(nullptr)
{
    BuildChildren(descs, count);
}

FWOpMenu::FWOpMenu(const FWUserOpDesc& desc)
    : FWUserOp(desc.name, desc.commandID, desc.flags | kHasSubMenu, desc.pictureID,
               desc.altPictureID, desc.key, desc.modifiers, desc.update, desc.command,
               desc.aux),
      fFirstChild(nullptr)
{
    BuildChildren(desc.subDescs, desc.subCount);
}

FWOpMenu::FWOpMenu(const FWUserOpPDesc& desc)
    : FWUserOp(PName(desc.name), desc.commandID, desc.flags | kHasSubMenu, desc.pictureID,
               desc.altPictureID, desc.key, desc.modifiers, desc.update, desc.command,
               desc.aux),
      fFirstChild(nullptr)
{
    BuildChildren(desc.subDescs, desc.subCount);
}

FWOpMenu::FWOpMenu(const FWUserOp& other)
    : FWUserOp(static_cast<const char*>(nullptr)), fFirstChild(nullptr)
{
    // CopyFrom comes before the appending because it deletes this menu's children. The flag is set
    // again since other may be an item without it.
    CopyFrom(other);
    SetFlags(kHasSubMenu);
    for (FWUserOp* child = other.FirstChild(); child; child = child->Next())
        AppendItem(new FWOpItem(*child));
}

FWOpMenu::FWOpMenu(const FWOpMenu& other) : FWOpMenu(static_cast<const FWUserOp&>(other))
{
}

FWOpMenu::~FWOpMenu()
{
    // Done here rather than left to the base: once this destructor ends, fFirstChild and the
    // FirstChildSlot override that exposes it are gone.
    DeleteChildren();
}

void FWOpMenu::DeleteChildren()
{
    // The last child first; each child's destructor unlinks it from this menu.
    FWUserOp* last = fFirstChild;
    while (last && last->Next())
        last = last->Next();
    while (last) {
        // Read before the delete, as last cannot be asked afterwards.
        FWUserOp* previous = last->Previous();
        delete last;
        last = previous;
    }
    fFirstChild = nullptr;
}

void FWOpMenu::BuildChildren(const FWUserOpDesc* descs, int32_t count)
{
    if (!descs || count <= 0)
        return;
    AppendFromDescriptors(descs, count);
    // Runs after the children are in place, since it looks at their pictures.
    if (!TestFlags(kNoPictures))
        UpdatePictureFlag();
}

void FWOpMenu::BuildChildren(const FWUserOpPDesc* descs, int32_t count)
{
    if (!descs || count <= 0)
        return;
    AppendFromDescriptors(descs, count);
    if (!TestFlags(kNoPictures))
        UpdatePictureFlag();
}

int32_t FWOpMenu::CountChildren() const
{
    int32_t count = 0;
    for (FWUserOp* child = fFirstChild; child; child = child->Next())
        ++count;
    return count;
}

void FWOpMenu::CopyFrom(const FWUserOp& other)
{
    // Copying a menu onto itself would otherwise delete its children.
    if (&other == this)
        return;
    FWUserOp::CopyFrom(other);
    // The children were this menu's own; left linked without a first child they would
    // simply be lost.
    DeleteChildren();
}

void FWOpMenu::AppendItem(FWUserOp* op)
{
    AppendChild(op);
}

void FWOpMenu::AppendFromDescriptors(const FWUserOpDesc* descs, int32_t count)
{
    if (!descs)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const FWUserOpDesc& desc = descs[i];
        // Both are needed for a sub-menu: a table with a count of 0 gives a plain item.
        if (desc.subDescs && desc.subCount > 0)
            AppendItem(new FWOpMenu(desc));
        else
            AppendItem(new FWOpItem(desc));
    }
}

void FWOpMenu::AppendFromDescriptors(const FWUserOpPDesc* descs, int32_t count)
{
    if (!descs)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const FWUserOpPDesc& desc = descs[i];
        if (desc.subDescs && desc.subCount > 0)
            AppendItem(new FWOpMenu(desc));
        else
            AppendItem(new FWOpItem(desc));
    }
}

void FWOpMenu::UpdatePictureFlag()
{
    // Only direct children count; a picture deeper in a sub-menu does not keep the flag from being
    // set.
    for (FWUserOp* child = fFirstChild; child; child = child->Next())
        if (child->Picture())
            return;
    SetFlags(kNoPictures);
}

FWUserOp* FWOpMenu::GetItem(int32_t index) const
{
    if (index < 0)
        return nullptr;
    FWUserOp* child = fFirstChild;
    // With three children, index 2 gives the last one and index 3 runs off the list to null.
    for (int32_t i = 0; child && i < index; ++i)
        child = child->Next();
    return child;
}

void FWOpMenu::DeleteItem(int32_t index)
{
    // Deleting null does nothing, so a position past the end has no effect.
    delete GetItem(index);
}

void FWOpMenu::EnableItemAt(int32_t index, bool enable)
{
    // The flag is the opposite of the argument: enabling clears kDisabled.
    SetOrClear(GetItem(index), kDisabled, !enable);
}

void FWOpMenu::CheckItemAt(int32_t index, bool check)
{
    SetOrClear(GetItem(index), kChecked, check);
}

FWUserOp* FWOpMenu::FindItemByID(int32_t commandID)
{
    // Starts below this menu, so its own id is not considered; with duplicate ids only the first
    // is found.
    for (FWUserOp* op = NextInTree(this); op; op = op->NextInTree(this))
        if (op->CommandID() == commandID)
            return op;
    return nullptr;
}

void FWOpMenu::EnableItem(int32_t commandID, bool enable)
{
    SetOrClear(FindItemByID(commandID), kDisabled, !enable);
}

void FWOpMenu::CheckItem(int32_t commandID, bool check)
{
    SetOrClear(FindItemByID(commandID), kChecked, check);
}

void FWOpMenu::DeleteItemByID(int32_t commandID)
{
    // Takes only the first match; when that is a sub-menu, its children are deleted with it.
    delete FindItemByID(commandID);
}
