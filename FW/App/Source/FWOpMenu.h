#ifndef FWOPMENU_H
#define FWOPMENU_H

#include "FWUserOp.h"

struct FWUserOpDesc;
struct FWUserOpPDesc;

// An operation with an ordered list of children (a menu or a sub-menu). Every constructor
// adds kHasSubMenu. The menu owns its children: deleting it deletes them, the last first.
class FWOpMenu : public FWUserOp {
public:
    // Key and modifiers are 0. Children come from the descriptors when there are any; then,
    // unless kNoPictures was given, the picture flag is brought up to date.
    FWOpMenu(const char* name, int32_t commandID = 0, uint32_t flags = 0, int32_t pictureID = 0,
             int32_t altPictureID = 0, FWUserOpProc update = nullptr,
             FWUserOpProc command = nullptr, FWUserOpProc aux = nullptr,
             const FWUserOpDesc* descs = nullptr, int32_t count = 0);
    FWOpMenu(const FWString& name, int32_t commandID = 0, uint32_t flags = 0,
             int32_t pictureID = 0, int32_t altPictureID = 0, FWUserOpProc update = nullptr,
             FWUserOpProc command = nullptr, FWUserOpProc aux = nullptr,
             const FWUserOpDesc* descs = nullptr, int32_t count = 0);
    // No name; children from the descriptors.
    FWOpMenu(int32_t commandID, const FWUserOpPDesc* descs, int32_t count);
    // The menu one descriptor describes, with its sub-descriptors as children.
    explicit FWOpMenu(const FWUserOpDesc& desc);
    explicit FWOpMenu(const FWUserOpPDesc& desc);
    // The other's fields (pictures borrowed) and a copy of each of its children as a plain
    // FWOpItem (a child sub-menu becomes an item without children).
    explicit FWOpMenu(const FWUserOp& other);
    FWOpMenu(const FWOpMenu& other);
    ~FWOpMenu() override;

    FWUserOp* FirstChild() const override { return fFirstChild; }
    int32_t CountChildren() const override;
    // Then deletes the children this menu had.
    void CopyFrom(const FWUserOp& other) override;

    // Links op after the last child (unlinking it from where it was). Null, this menu and
    // its ancestors are ignored.
    void AppendItem(FWUserOp* op);
    void AppendFromDescriptors(const FWUserOpDesc* descs, int32_t count);
    void AppendFromDescriptors(const FWUserOpPDesc* descs, int32_t count);
    // Sets kNoPictures when no child has a picture; never clears it.
    void UpdatePictureFlag();

    // By 0-based position among the children; nothing past the end.
    FWUserOp* GetItem(int32_t index) const;
    void DeleteItem(int32_t index);
    void EnableItemAt(int32_t index, bool enable);
    void CheckItemAt(int32_t index, bool check);
    // By command id: the first operation depth-first below this menu, sub-menus included.
    FWUserOp* FindItemByID(int32_t commandID);
    void EnableItem(int32_t commandID, bool enable);
    void CheckItem(int32_t commandID, bool check);
    void DeleteItemByID(int32_t commandID);

protected:
    FWUserOp** FirstChildSlot() override { return &fFirstChild; }

private:
    void BuildChildren(const FWUserOpDesc* descs, int32_t count);
    void BuildChildren(const FWUserOpPDesc* descs, int32_t count);
    void DeleteChildren();

    FWUserOp* fFirstChild;
};

#endif
