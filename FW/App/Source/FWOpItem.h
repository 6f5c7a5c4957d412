/*
 * Declares the childless node of an operation tree, built from single fields, from a descriptor or
 * as a copy of another operation.
 */
#ifndef FWOPITEM_H
#define FWOPITEM_H

#include "FWUserOp.h"

struct FWUserOpDesc;
struct FWUserOpPDesc;

// A leaf command of an operation tree.
class FWOpItem : public FWUserOp {
public:
    // Only the name is required and the constructor is not explicit, so a plain string converts to
    // an item.
    FWOpItem(const char* name, int32_t commandID = 0, uint32_t flags = 0, int32_t pictureID = 0,
             int32_t altPictureID = 0, FWUserOpProc update = nullptr,
             FWUserOpProc command = nullptr, FWUserOpProc aux = nullptr, int8_t key = 0,
             uint16_t modifiers = 0);
    FWOpItem(const FWString& name, int32_t commandID = 0, uint32_t flags = 0,
             int32_t pictureID = 0, int32_t altPictureID = 0, FWUserOpProc update = nullptr,
             FWUserOpProc command = nullptr, FWUserOpProc aux = nullptr, int8_t key = 0,
             uint16_t modifiers = 0);
    // A copy through CopyFrom: never a sub-menu, pictures borrowed.
    explicit FWOpItem(const FWUserOp& other);
    // Spelled out because the FWUserOp constructor above is no copy constructor; a generated one
    // would not go through CopyFrom.
    FWOpItem(const FWOpItem& other);
    explicit FWOpItem(const FWUserOpDesc& desc);
    explicit FWOpItem(const FWUserOpPDesc& desc);

    // Then clears kHasSubMenu.
    void CopyFrom(const FWUserOp& other) override;
};

#endif
