// The FWView record: the base block every view class's record carries, and the fix-up that
// turns its stored references into views once a whole record has been read.

#include "FWView.h"

#include "DNode.h"
#include "FWStreamExceptions.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "PersistentRegistry.h"
#include "PreorderTraversal.h"
#include "SerialStream.h"

namespace {

constexpr char kViewVersion = 1;
constexpr char kTreeNodeVersion = 1;
constexpr char kDependableVersion = 1;

const char kViewClass[] = "FWView";
const char kTreeNodeClass[] = "TreeNode";
const char kDependableClass[] = "Dependable";

bool IsStoredReference(const void* value)
{
    return PersistentRegistry::IsRegistryID(value);
}

// Whether target is among the dependants of object, or theirs. The graph below a view
// holds no cycle (every link the fix-up makes is checked), so the walk ends.
bool ReachesDependant(Dependable* object, const Dependable* target)
{
    PreorderTraversal<DNode> walk(&object->RootNode(), false);
    walk.First();
    for (DNode* node = walk.Next(); node; node = walk.Next())
        if (node->Object() == target)
            return true;
    return false;
}

void RemoveNode(DNode* node)
{
    node->Detach();
    delete node;
}

FWEventHandler* HandlerPart(FWWindow* window)
{
    return window ? static_cast<FWEventHandler*>(window) : nullptr;
}

}  // namespace

void FWView::Write(SerialStream& stream)
{
    stream.WriteVersion(kViewClass, kViewVersion);
    stream.WriteVersion(kTreeNodeClass, kTreeNodeVersion);
    if (fDependencyStamp != stream.GetGeneration()) {
        fDependencyStamp = stream.GetGeneration();
        stream.WriteVersion(kDependableClass, kDependableVersion);
        stream.Register(this);
        stream.WriteLong(fSerialIndex);
        const int32_t countPosition = stream.GetPosition();
        stream.WriteLong(0);
        int32_t count = 0;
        for (DNode* node = RootNode().TreeNode<DNode>::FirstChild(); node; node = node->NextPeer()) {
            Dependable* dependant = node->Object();
            // Only views are named in a view record; anything else is stored as none.
            FWView* view = dependant && !IsStoredReference(dependant) ? dynamic_cast<FWView*>(dependant)
                                                                      : nullptr;
            stream.WriteReference(view);
            ++count;
        }
        stream.PatchLong(countPosition, count);
        stream.EndClass(kDependableClass, nullptr, 0);
    }
    stream.WriteReference(Parent());
    stream.WriteReference(FirstChild());
    stream.WriteReference(PreviousPeer());
    stream.WriteReference(NextPeer());
    stream.EndClass(kTreeNodeClass, nullptr, 0);

    stream.WriteChar(static_cast<char>(fDisabled));
    stream.WriteShort(fChildOrigin.v);
    stream.WriteShort(fChildOrigin.h);
    stream.WriteShort(fRect.top);
    stream.WriteShort(fRect.left);
    stream.WriteShort(fRect.bottom);
    stream.WriteShort(fRect.right);
    stream.WriteChar(static_cast<char>(fDefault));
    stream.WriteChar(static_cast<char>(fCancel));
    stream.WriteChar(static_cast<char>(fVisible));
    stream.WriteString(fName);
    stream.WriteLong(fID);
    stream.WriteLong(fTabOrder);
    stream.WriteChar(static_cast<char>(fTabStop));
    stream.EndClass(kViewClass, nullptr, 0);
}

void FWView::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kViewClass);
    fWindow = FWViewMngr::LoadingWindow();
    SetEventHandler(HandlerPart(fWindow));

    stream.ReadVersion(kTreeNodeClass);
    if (fDependencyStamp != stream.GetGeneration()) {
        fDependencyStamp = stream.GetGeneration();
        stream.ReadVersion(kDependableClass);
        fSerialIndex = stream.ReadLong();
        stream.Register(this);
        const int32_t count = stream.ReadLong();
        for (int32_t i = 0; i < count; ++i) {
            FWView* stored = stream.ReadReference();
            // A dependant stored as none (it was not a view) comes back as none.
            if (stored)
                RootNode().AppendChild(new DNode(reinterpret_cast<Dependable*>(stored)));
        }
        stream.EndClass(kDependableClass, this, 0);
    }
    for (FWView*& link : fStoredLinks)
        link = stream.ReadReference();
    stream.EndClass(kTreeNodeClass, this, 0);

    if (version == kViewVersion) {
        fDisabled = stream.ReadChar() != 0 ? 1 : 0;
        fChildOrigin.v = stream.ReadShort();
        fChildOrigin.h = stream.ReadShort();
        fRect.top = stream.ReadShort();
        fRect.left = stream.ReadShort();
        fRect.bottom = stream.ReadShort();
        fRect.right = stream.ReadShort();
        fDefault = stream.ReadChar() != 0 ? 1 : 0;
        fCancel = stream.ReadChar() != 0 ? 1 : 0;
        stream.ReadChar();   // the stored visible flag: a read view is always visible
        stream.ReadCString(fName);
        fID = stream.ReadLong();
        fTabOrder = stream.ReadLong();
        fTabStop = stream.ReadChar() != 0 ? 1 : 0;
    }

    fVisible = 1;
    fCustomHandler = nullptr;
    delete fInfoText;
    fInfoText = nullptr;
    if (fActionHook) {
        fActionHook->Release();
        fActionHook = nullptr;
    }
    fHandles = 0;

    fWindow = FWViewMngr::LoadingWindow();
    if (fWindow && fTabStop)
        fWindow->ViewMngr().FocusList().Append(&fFocusNode, this);
    stream.EndClass(kViewClass, this, sizeof(FWView));
}

void FWView::ReadFixUp(SerialStream& stream)
{
    DNode& root = RootNode();
    for (DNode* node = root.TreeNode<DNode>::FirstChild(); node;) {
        DNode* next = node->NextPeer();
        Dependable* stored = node->Object();
        if (stored && stream.IsUnresolved(stored)) {
            FWView* view = stream.Resolve(stored);
            Dependable* dependant = view;
            // A link that would make the graph loop (or name this view itself, or a view
            // already named) is dropped with the links that name nothing.
            bool keep = view && dependant != this && !ReachesDependant(view, this);
            for (DNode* other = root.TreeNode<DNode>::FirstChild(); keep && other; other = other->NextPeer())
                if (other != node && other->Object() == dependant)
                    keep = false;
            if (keep)
                node->SetObject(dependant);
            else
                RemoveNode(node);
        }
        node = next;
    }

    // The tree's shape is the chain of first child and next peers (the stored parent and
    // previous peer say the same again). A view is linked below this one only when it is
    // in no tree yet and is not this view or one of its ancestors, so no record, however
    // damaged, makes the tree loop; every append links one more view, so the chain ends.
    FWView* stored = fStoredLinks[kStoredFirstChild];
    FWView* child = stored && stream.IsUnresolved(stored) ? stream.Resolve(stored) : nullptr;
    while (child && !child->Parent()) {
        bool ancestor = false;
        for (const FWView* up = this; up && !ancestor; up = up->Parent())
            ancestor = up == child;
        if (ancestor)
            break;
        AppendChild(child);
        FWView* nextStored = child->fStoredLinks[kStoredNext];
        child = nextStored && stream.IsUnresolved(nextStored) ? stream.Resolve(nextStored) : nullptr;
    }
    // The stored links stay until the whole record is fixed up: a parent fixed up later
    // follows its children's stored next peers.
    SetEventHandler(HandlerPart(fWindow));
}

void FWView::DiscardStoredReferences()
{
    DNode& root = RootNode();
    for (DNode* node = root.TreeNode<DNode>::FirstChild(); node;) {
        DNode* next = node->NextPeer();
        if (IsStoredReference(node->Object()))
            RemoveNode(node);
        node = next;
    }
    for (FWView*& link : fStoredLinks)
        link = nullptr;
}
