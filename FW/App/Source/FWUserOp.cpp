/*
 * Keeps user operations, each with a name, shortcut, pictures and callbacks, in a tree linked
 * through parent, next and previous pointers. A parent reaches its children through
 * FirstChildSlot, which is null for an operation that cannot hold any. Linking and unlinking keep
 * both neighbours and the parent's first-child pointer in step, and the searches walk the tree in
 * preorder, parents before children. Pictures loaded by Init are released by the operation, while
 * those taken from another operation are marked kBorrowedPictures and left to their owner.
 */
#include "FWUserOp.h"

#include "DiskImageCache.h"
#include "FWResourceFile.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kPictureType = FWResMakeType("PICT");
constexpr size_t kMaxPathLength = 511;

// ID 0 means no picture.
DiskImage* LoadPicture(int32_t id)
{
    return id != 0 ? GetDiskImage(id, kPictureType) : nullptr;
}

// Lengths are compared first, and a zero length never reaches memcmp, so text may be null when
// length is 0.
bool SameText(const FWString& name, const char* text, size_t length)
{
    return static_cast<size_t>(name.Length()) == length &&
           (length == 0 || std::memcmp(name.CStr(), text, length) == 0);
}

}  // namespace

FWUserOp::FWUserOp(const char* name, int32_t commandID, uint32_t flags, int32_t pictureID,
                   int32_t altPictureID, int8_t key, uint16_t modifiers, FWUserOpProc update,
                   FWUserOpProc command, FWUserOpProc aux)
    : fName(name)
{
    Init(commandID, flags, pictureID, altPictureID, key, modifiers, update, command, aux);
}

FWUserOp::FWUserOp(const FWString& name, int32_t commandID, uint32_t flags, int32_t pictureID,
                   int32_t altPictureID, int8_t key, uint16_t modifiers, FWUserOpProc update,
                   FWUserOpProc command, FWUserOpProc aux)
    : fName(name)
{
    Init(commandID, flags, pictureID, altPictureID, key, modifiers, update, command, aux);
}

// The copy shares the picture pointers without owning them, so the pictures' owner must keep them
// for as long as the copy uses them. It starts outside any tree, whatever the position of the
// original.
FWUserOp::FWUserOp(const FWUserOp& other)
    : fName(other.fName),
      fCommandID(other.fCommandID),
      fFlags(other.fFlags | kBorrowedPictures),
      fPictureID(other.fPictureID),
      fPicture(other.fPicture),
      fAltPictureID(other.fAltPictureID),
      fAltPicture(other.fAltPicture),
      fKey(other.fKey),
      fModifiers(other.fModifiers),
      fUpdateProc(other.fUpdateProc),
      fCommandProc(other.fCommandProc),
      fAuxProc(other.fAuxProc),
      fParent(nullptr),
      fNext(nullptr),
      fPrevious(nullptr),
      fRect(other.fRect),
      fValue(other.fValue),
      fUpdateContext(other.fUpdateContext)
{
}

void FWUserOp::Init(int32_t commandID, uint32_t flags, int32_t pictureID, int32_t altPictureID,
                    int8_t key, uint16_t modifiers, FWUserOpProc update, FWUserOpProc command,
                    FWUserOpProc aux)
{
    fCommandID = commandID;
    fFlags = flags;
    // A separator is disabled from the start, even when the caller did not ask for it.
    if (flags & kSeparator)
        fFlags |= kDisabled;
    fPictureID = pictureID;
    fPicture = LoadPicture(pictureID);
    fAltPictureID = altPictureID;
    fAltPicture = LoadPicture(altPictureID);
    fKey = key;
    fModifiers = modifiers;
    fUpdateProc = update;
    fCommandProc = command;
    fAuxProc = aux;
    fParent = nullptr;
    fNext = nullptr;
    fPrevious = nullptr;
    fValue = 0;
    fUpdateContext = 0;
}

FWUserOp::~FWUserOp()
{
    // Joins the neighbours to each other first, so that no sibling or parent keeps a pointer to
    // this operation.
    Unlink();
    ReleasePictures();
}

void FWUserOp::ReleasePictures()
{
    if (!(fFlags & kBorrowedPictures)) {
        ReleaseDiskImage(fPicture);
        ReleaseDiskImage(fAltPicture);
    }
    // Cleared so that a second call cannot release the same pictures twice.
    fPicture = nullptr;
    fAltPicture = nullptr;
}

void FWUserOp::Update()
{
    if (fUpdateProc)
        fUpdateProc(this);
}

void FWUserOp::Perform()
{
    if (fCommandProc)
        fCommandProc(this);
}

void FWUserOp::InvokeAux()
{
    if (fAuxProc)
        fAuxProc(this);
}

void FWUserOp::CopyFrom(const FWUserOp& other)
{
    if (&other == this)
        return;
    // Clearing the links of an operation that sits in a tree would cut its siblings off
    // the tree; taking it out properly keeps the tree whole.
    Unlink();
    SetName(other.fName);
    // The pictures go first: whether this operation owns the ones it has is told by its own
    // flags, not by the other's. The copied flags then keep the mark of borrowed pictures.
    SetPictures(other.fPictureID, other.fPicture, other.fAltPictureID, other.fAltPicture);
    fCommandID = other.fCommandID;
    // Replaces all flags, including a kNameChanged just set by SetName: afterwards that mark is
    // whatever the other operation carries.
    fFlags = other.fFlags | kBorrowedPictures;
    fKey = other.fKey;
    fModifiers = other.fModifiers;
    fUpdateProc = other.fUpdateProc;
    fCommandProc = other.fCommandProc;
    fAuxProc = other.fAuxProc;
    fRect = other.fRect;
    fValue = other.fValue;
}

// A lighter update than CopyFrom: the place in the tree, shortcut, rectangle and value stay. Flags
// stay too, apart from the marks that SetName and SetPictures add.
void FWUserOp::UpdateFrom(const FWUserOp& other)
{
    if (&other == this)
        return;
    SetName(other.fName);
    SetPictures(other.fPictureID, other.fPicture, other.fAltPictureID, other.fAltPicture);
    fCommandID = other.fCommandID;
    // A callback is replaced only by one that exists, so a null in the other operation keeps the
    // present one.
    if (other.fUpdateProc)
        fUpdateProc = other.fUpdateProc;
    if (other.fCommandProc)
        fCommandProc = other.fCommandProc;
    if (other.fAuxProc)
        fAuxProc = other.fAuxProc;
}

void FWUserOp::SetName(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // Setting the same text again returns early, so kNameChanged marks a real difference.
    if (SameText(fName, text, length))
        return;
    fFlags |= kNameChanged;
    fName.Set(text);
}

void FWUserOp::SetName(const FWString& text)
{
    if (SameText(fName, text.CStr(), static_cast<size_t>(text.Length())))
        return;
    fFlags |= kNameChanged;
    fName.Set(text);
}

void FWUserOp::SetPictures(int32_t pictureID, DiskImage* picture, int32_t altPictureID,
                           DiskImage* altPicture)
{
    if (!(fFlags & kBorrowedPictures)) {
        // A picture handed back in (copying from an operation that borrowed it from this
        // one) must outlive the call: releasing it could delete it under both.
        auto release = [&](DiskImage* owned) {
            if (owned && owned != picture && owned != altPicture)
                ReleaseDiskImage(owned);
        };
        release(fPicture);
        release(fAltPicture);
    }
    fPictureID = pictureID;
    fPicture = picture;
    fAltPictureID = altPictureID;
    fAltPicture = altPicture;
    // From here on this operation releases neither picture, even if it owned its earlier ones.
    fFlags |= kBorrowedPictures;
}

bool FWUserOp::IsAncestorOrSelf(const FWUserOp* op) const
{
    for (; op; op = op->fParent)
        if (op == this)
            return true;
    return false;
}

// Expects this operation to be unlinked already, and previous and next to be neighbours under
// parent, or null at either end. Without a previous one it becomes the parent's first child.
void FWUserOp::LinkBetween(FWUserOp* parent, FWUserOp* previous, FWUserOp* next)
{
    fParent = parent;
    fPrevious = previous;
    fNext = next;
    if (previous) {
        previous->fNext = this;
    } else if (parent) {
        if (FWUserOp** first = parent->FirstChildSlot())
            *first = this;
    }
    if (next)
        next->fPrevious = this;
}

void FWUserOp::AppendChild(FWUserOp* op)
{
    FWUserOp** first = FirstChildSlot();
    // The ancestor test refuses to put an operation under itself or its own descendant, which
    // would close a loop.
    if (!first || !op || op->IsAncestorOrSelf(this))
        return;
    FWUserOp* last = *first;
    while (last && last->fNext)
        last = last->fNext;
    // Already the last child, so there is nothing to move. Going on would link the operation to
    // itself, since last was found before the unlinking.
    if (last == op)
        return;
    op->Unlink();
    op->LinkBetween(this, last, nullptr);
}

void FWUserOp::InsertAfter(FWUserOp* op)
{
    // Linking next to itself or into its own subtree would make a cycle.
    if (!op || IsAncestorOrSelf(op))
        return;
    // Unlinking comes before op's links are read, because it may change them. With siblings A and
    // B, moving B after A would otherwise pass B as its own next.
    Unlink();
    LinkBetween(op->fParent, op, op->fNext);
}

void FWUserOp::InsertBefore(FWUserOp* op)
{
    if (!op || IsAncestorOrSelf(op))
        return;
    Unlink();
    LinkBetween(op->fParent, op->fPrevious, op);
}

// Children stay attached to the operation taken out. Calling this on an operation that is in no
// tree changes nothing.
void FWUserOp::Unlink()
{
    if (fPrevious) {
        fPrevious->fNext = fNext;
    } else if (fParent) {
        FWUserOp** first = fParent->FirstChildSlot();
        if (first && *first == this)
            *first = fNext;
    }
    if (fNext)
        fNext->fPrevious = fPrevious;
    fParent = nullptr;
    fNext = nullptr;
    fPrevious = nullptr;
}

// The preorder step: first child, else next sibling, else the next sibling of the nearest ancestor
// below root that has one. depth goes up by one on entering a child and down by one for each level
// climbed.
FWUserOp* FWUserOp::NextInTree(const FWUserOp* root, int32_t* depth) const
{
    if (FWUserOp* child = FirstChild()) {
        if (depth)
            ++*depth;
        return child;
    }
    // The root's own siblings lie outside the tree.
    for (const FWUserOp* op = this; op && op != root; op = op->fParent) {
        if (op->fNext)
            return op->fNext;
        if (depth)
            --*depth;
    }
    return nullptr;
}

// The index tells which direct child of this operation holds the match, counted from 0. A match in
// the second child's subtree gives 1, and a match on this operation itself gives -1. Without a
// match it is the index of the last direct child, or -1 when there are none.
template <typename Match>
FWUserOp* FWUserOp::FindFirst(Match match, int32_t* index)
{
    int32_t depth = 0;
    int32_t position = -1;
    FWUserOp* found = nullptr;
    for (FWUserOp* op = this; op; op = op->NextInTree(this, &depth)) {
        if (depth == 1)
            ++position;
        if (match(op)) {
            found = op;
            break;
        }
    }
    if (index)
        *index = position;
    return found;
}

FWUserOp* FWUserOp::FindByShortcut(int8_t key, uint16_t modifiers, int32_t* index)
{
    // Operations without a shortcut carry these keys; a search for them must not hit one.
    const bool noShortcut = key == 0 || key == -1;
    // The modifiers searched for are masked, so other bits in them do not prevent a match. The
    // operation's own modifiers are compared as stored.
    const uint16_t wanted = modifiers & kShortcutModifierMask;
    return FindFirst(
        [&](const FWUserOp* op) {
            return !noShortcut && op->fKey == key && op->fModifiers == wanted;
        },
        index);
}

FWUserOp* FWUserOp::FindByID(int32_t commandID, int32_t* index)
{
    return FindFirst([&](const FWUserOp* op) { return op->fCommandID == commandID; }, index);
}

// Starts below this operation, so it never finds itself. Both the command callback and the picture
// must be equal, and two missing pictures count as equal.
FWUserOp* FWUserOp::FindSameCommand()
{
    for (FWUserOp* op = NextInTree(this); op; op = op->NextInTree(this))
        if (op->fCommandProc == fCommandProc && op->fPicture == fPicture)
            return op;
    return nullptr;
}

// Looks up names separated by colons; leading, repeated and trailing colons are skipped. With File
// (holding Open) and Edit under the root, "File:Open" answers Open with index 0, and "Edit"
// answers Edit with index 1. The index is that of the last direct child entered, also when the
// search fails.
FWUserOp* FWUserOp::FindByPath(const char* path, int32_t* index)
{
    if (index)
        *index = -1;
    if (!path || !*path)
        return nullptr;
    // A longer path is cut to its first 511 characters.
    const size_t length = strnlen(path, kMaxPathLength);

    int32_t position = -1;
    // Holds the operations entered whose next siblings are still to be tried. It is kept between
    // names, so each name continues the walk where the previous one stopped.
    std::vector<FWUserOp*> stack;
    FWUserOp* matched = nullptr;
    size_t at = 0;
    while (true) {
        while (at < length && path[at] == ':')
            ++at;
        if (at == length)
            break;
        size_t end = at;
        while (end < length && path[end] != ':')
            ++end;
        const char* component = path + at;
        const size_t componentLength = end - at;
        at = end;

        // The first name is looked for from the root; each further one from the operation
        // the previous one matched, which is already on the stack and is compared first.
        FWUserOp* current = matched ? matched : this;
        bool entered = matched != nullptr;
        matched = nullptr;
        while (!matched) {
            if (current) {
                if (!entered) {
                    // Counts an operation once, on entering it, and only when it is a direct child
                    // of the root.
                    if (current->fParent == this && current != this)
                        ++position;
                    stack.push_back(current);
                }
                entered = false;
                if (SameText(current->fName, component, componentLength))
                    matched = current;
                else
                    current = current->FirstChild();
            } else {
                if (stack.empty())
                    break;
                // Nothing lies deeper, so go back to the latest operation entered and try its next
                // sibling. A name not found below the previous match is thus looked for further on
                // in the tree.
                FWUserOp* popped = stack.back();
                stack.pop_back();
                // The root's siblings lie outside the search.
                if (popped == this)
                    break;
                current = popped->fNext;
            }
        }
        if (!matched)
            break;
    }
    if (index)
        *index = position;
    return matched;
}
