/*
 * Builds leaf operations: the field and descriptor constructors hand their values to FWUserOp,
 * while copies go through CopyFrom, which clears kHasSubMenu.
 */
#include "FWOpItem.h"

#include "FWUserOpDesc.h"

FWOpItem::FWOpItem(const char* name, int32_t commandID, uint32_t flags, int32_t pictureID,
                   int32_t altPictureID, FWUserOpProc update, FWUserOpProc command,
                   FWUserOpProc aux, int8_t key, uint16_t modifiers)
    : FWUserOp(name, commandID, flags, pictureID, altPictureID, key, modifiers, update, command,
               aux)
{
}

FWOpItem::FWOpItem(const FWString& name, int32_t commandID, uint32_t flags, int32_t pictureID,
                   int32_t altPictureID, FWUserOpProc update, FWUserOpProc command,
                   FWUserOpProc aux, int8_t key, uint16_t modifiers)
    : FWUserOp(name, commandID, flags, pictureID, altPictureID, key, modifiers, update, command,
               aux)
{
}

FWOpItem::FWOpItem(const FWUserOp& other) : FWUserOp(static_cast<const char*>(nullptr))
{
    // Within the constructor this reaches FWOpItem's own CopyFrom, even when the object being
    // built is of a subclass that overrides it.
    CopyFrom(other);
}

// The cast picks the FWUserOp constructor; without it the delegation would name this same
// constructor.
FWOpItem::FWOpItem(const FWOpItem& other) : FWOpItem(static_cast<const FWUserOp&>(other))
{
}

FWOpItem::FWOpItem(const FWUserOpDesc& desc)
    : FWUserOp(desc.name, desc.commandID, desc.flags, desc.pictureID, desc.altPictureID,
               desc.key, desc.modifiers, desc.update, desc.command, desc.aux)
{
}

// The name is a Pascal string: byte 0 is the length and the text follows. A null name is passed as
// length 0.
FWOpItem::FWOpItem(const FWUserOpPDesc& desc)
    : FWUserOp(FWDynamicString(desc.name ? desc.name[0] : 0, desc.name ? desc.name + 1 : nullptr),
               desc.commandID, desc.flags, desc.pictureID, desc.altPictureID, desc.key,
               desc.modifiers, desc.update, desc.command, desc.aux)
{
}

void FWOpItem::CopyFrom(const FWUserOp& other)
{
    FWUserOp::CopyFrom(other);
    ClearFlags(kHasSubMenu);
}
