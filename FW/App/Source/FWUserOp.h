#ifndef FWUSEROP_H
#define FWUSEROP_H

#include "FWDynamicString.h"
#include "FWRect.h"

#include <cstdint>

class DiskImage;
class FWUserOp;

typedef void (*FWUserOpProc)(FWUserOp* op);

// A command the user can choose: a named operation with a command id, a flag word, an
// optional shortcut, up to two pictures and three procedures. Operations form trees:
// FWOpMenu holds an ordered list of children, each an FWOpItem (a leaf) or another FWOpMenu.
// A menu owns its children; an operation owns its pictures (through the image cache) unless
// they are borrowed (kBorrowedPictures). The searches walk the tree below any operation.
class FWUserOp {
public:
    enum : uint32_t {
        kCheckable = 4,           // performing toggles kChecked
        kSeparator = 8,           // a separator line, always disabled
        kDisabled = 16,
        kHighlighted = 32,        // in an open pop-up menu
        kChecked = 64,
        kHasSubMenu = 128,        // every FWOpMenu
        kKeepsShownItem = 1024,   // a pop-up button keeps showing its current item
        kNameChanged = 4096,      // the platform menu must relabel the item
        kNoPictures = 8192,       // (menus) no child has a picture
        kBorrowedPictures = 32768 // the pictures belong to another operation
    };

    // The modifier bits a shortcut is compared on.
    static constexpr uint16_t kShortcutModifierMask = 0x1F00;

    // A null name gives an empty name. A separator is also disabled. Non-zero picture ids
    // are loaded at once (as 'PICT' images).
    FWUserOp(const char* name, int32_t commandID = 0, uint32_t flags = 0, int32_t pictureID = 0,
             int32_t altPictureID = 0, int8_t key = 0, uint16_t modifiers = 0,
             FWUserOpProc update = nullptr, FWUserOpProc command = nullptr,
             FWUserOpProc aux = nullptr);
    FWUserOp(const FWString& name, int32_t commandID = 0, uint32_t flags = 0,
             int32_t pictureID = 0, int32_t altPictureID = 0, int8_t key = 0,
             uint16_t modifiers = 0, FWUserOpProc update = nullptr,
             FWUserOpProc command = nullptr, FWUserOpProc aux = nullptr);
    // Every field but the links (the copy starts free); the pictures are shared and
    // borrowed by the copy.
    FWUserOp(const FWUserOp& other);
    FWUserOp& operator=(const FWUserOp&) = delete;
    // Unlinks the operation and releases the pictures it owns.
    virtual ~FWUserOp();

    virtual FWUserOp* FirstChild() const { return nullptr; }
    virtual int32_t CountChildren() const { return 0; }
    virtual void Update();
    virtual void Perform();
    virtual void InvokeAux();
    // Takes the other's name, id, flags, shortcut, procedures, rectangle and value; its
    // pictures are borrowed. This operation is unlinked from any tree first.
    virtual void CopyFrom(const FWUserOp& other);

    // As CopyFrom for the name, the pictures and the id; a procedure only when the other
    // has one. Flags and shortcut stay.
    void UpdateFrom(const FWUserOp& other);

    const FWDynamicString& GetName() const { return fName; }
    // A different text marks the operation kNameChanged; the same text changes nothing.
    void SetName(const char* text);
    void SetName(const FWString& text);

    int32_t CommandID() const { return fCommandID; }
    int8_t KeyChar() const { return fKey; }
    uint16_t KeyModifiers() const { return fModifiers; }
    DiskImage* Picture() const { return fPicture; }
    int32_t PictureID() const { return fPictureID; }
    DiskImage* AltPicture() const { return fAltPicture; }
    int32_t AltPictureID() const { return fAltPictureID; }
    FWUserOpProc UpdateProc() const { return fUpdateProc; }
    FWUserOpProc CommandProc() const { return fCommandProc; }
    FWUserOpProc AuxProc() const { return fAuxProc; }
    FWUserOp* Parent() const { return fParent; }
    FWUserOp* Next() const { return fNext; }
    FWUserOp* Previous() const { return fPrevious; }
    // Carried along by copying; the framework reads them nowhere else.
    const FWRect& GetRect() const { return fRect; }
    void SetRect(const FWRect& rect) { fRect = rect; }
    int32_t GetValue() const { return fValue; }
    void SetValue(int32_t value) { fValue = value; }
    int16_t GetUpdateContext() const { return fUpdateContext; }
    void SetUpdateContext(int16_t context) { fUpdateContext = context; }

    uint32_t GetFlags() const { return fFlags; }
    // True only when every bit of the mask is set.
    bool TestFlags(uint32_t mask) const { return (fFlags & mask) == mask; }
    void SetFlags(uint32_t mask) { fFlags |= mask; }
    void ClearFlags(uint32_t mask) { fFlags &= ~mask; }

    // Releases the pictures this operation owns (but not one that is handed back in) and
    // takes the given ones as borrowed.
    void SetPictures(int32_t pictureID, DiskImage* picture, int32_t altPictureID,
                     DiskImage* altPicture);

    // Links this operation next to op, under op's parent; a linked operation is unlinked
    // first. Null is ignored, as is op when it is this operation or lies below it.
    void InsertAfter(FWUserOp* op);
    void InsertBefore(FWUserOp* op);
    // Takes the operation out of its tree, joining its neighbours.
    void Unlink();

    // The depth-first successor of this operation within root, or null. The depth, when
    // given, goes up by one on entering a child and down by one per level climbed.
    FWUserOp* NextInTree(const FWUserOp* root, int32_t* depth = nullptr) const;

    // Searches depth-first from this operation (the root) itself. The index, when given,
    // ends as the position of the root's child under which the result lies (-1 for the
    // root itself or no result before the first child).
    // A key of 0 or -1 (no shortcut) matches nothing; modifiers are compared on
    // kShortcutModifierMask.
    FWUserOp* FindByShortcut(int8_t key, uint16_t modifiers, int32_t* index = nullptr);
    FWUserOp* FindByID(int32_t commandID, int32_t* index = nullptr);
    // A path of names separated by ':' (empty components are skipped; only the first 511
    // characters count). Each name is looked for further along the same walk.
    FWUserOp* FindByPath(const char* path, int32_t* index = nullptr);
    // The first operation below this one with the same command procedure and picture.
    FWUserOp* FindSameCommand();

    // True when op is this operation or lies below it.
    bool IsAncestorOrSelf(const FWUserOp* op) const;

protected:
    // The first-child slot of a menu; null for an operation that has none.
    virtual FWUserOp** FirstChildSlot() { return nullptr; }
    // Links op after the last child (unlinking it from where it was). Null, this operation
    // and its ancestors are ignored, as is every op for an operation without children.
    void AppendChild(FWUserOp* op);

private:
    void Init(int32_t commandID, uint32_t flags, int32_t pictureID, int32_t altPictureID,
              int8_t key, uint16_t modifiers, FWUserOpProc update, FWUserOpProc command,
              FWUserOpProc aux);
    void ReleasePictures();
    void LinkBetween(FWUserOp* parent, FWUserOp* previous, FWUserOp* next);
    template <typename Match>
    FWUserOp* FindFirst(Match match, int32_t* index);

    FWDynamicString fName;
    int32_t fCommandID;
    uint32_t fFlags;
    int32_t fPictureID;
    DiskImage* fPicture;
    int32_t fAltPictureID;
    DiskImage* fAltPicture;
    int8_t fKey;
    uint16_t fModifiers;
    FWUserOpProc fUpdateProc;
    FWUserOpProc fCommandProc;
    FWUserOpProc fAuxProc;
    FWUserOp* fParent;
    FWUserOp* fNext;
    FWUserOp* fPrevious;
    FWRect fRect;
    int32_t fValue;
    int16_t fUpdateContext;
};

#endif
