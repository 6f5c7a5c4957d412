#include "Dependable.h"

#include "FWAssertion.h"
#include "PreorderTraversal.h"
#include "ReferenceLink.h"

namespace {

// The module name that the assertion reports of the dependency graph carry.
const char kAssertFile[] = "Dependancy";

bool IsUnresolved(const Dependable* object)
{
    return PersistentRegistry::IsRegistryID(object);
}

bool IsReal(const Dependable* object)
{
    return object && !IsUnresolved(object);
}

// Whether target is reached in a preorder walk of object's dependants (object itself
// excluded). Unresolved dependants are seen but not entered.
bool DependsOn(Dependable* object, const Dependable* target)
{
    PreorderTraversal<DNode> walk(&object->RootNode(), false);
    walk.First();
    for (DNode* node = walk.Next(); node; node = walk.Next())
        if (node->Object() == target)
            return true;
    return false;
}

bool IsDirectDependant(const Dependable& object, const Dependable* receiver)
{
    for (DNode* child = object.RootNode().TreeNode<DNode>::FirstChild(); child; child = child->NextPeer())
        if (child->Object() == receiver)
            return true;
    return false;
}

void DeleteNode(DNode* node)
{
    node->Detach();
    delete node;
}

} // namespace

Dependable::Dependable() : fName("Dependable"), fRoot(this), fReferences(nullptr), fBroadcasting(false)
{
}

Dependable::Dependable(const Dependable& other)
    : PersistentObj(other), fName(other.fName), fRoot(this), fReferences(nullptr), fBroadcasting(false)
{
}

Dependable& Dependable::operator=(const Dependable& other)
{
    PersistentObj::operator=(other);
    fName = other.fName;
    return *this;
}

Dependable::~Dependable()
{
    if (fRoot.TreeNode<DNode>::FirstChild()) {
        FWAssertionFailure("Must send 'IsBeingDeleted' message before deleting a dependable.",
                           kAssertFile, __LINE__);
        // The links are this object's own: free them so the report is the only harm.
        while (DNode* child = fRoot.TreeNode<DNode>::FirstChild())
            DeleteNode(child);
    }
}

bool Dependable::Notify(Dependable* sender, int32_t message)
{
    if (message == Changed)
        NotifyChange();
    else if (message == IsBeingDeleted && sender == this)
        AnnounceDeletion();
    return true;
}

void Dependable::NotifyChange()
{
    if (!fRoot.FirstChild())
        return;
    PreorderTraversal<DNode> walk(&fRoot, false);
    walk.First();  // the root stands for this object, which is not told
    for (DNode* node = walk.Next(); node; node = walk.Next()) {
        Dependable* dependant = node->Object();
        Dependable* source = node->Parent() ? node->Parent()->Object() : nullptr;
        // An id not yet resolved names no object to tell, and its node lends no children.
        if (!IsReal(dependant)) {
            walk.SkipChildren();
            continue;
        }
        if (!dependant->Notify(source, Changed))
            walk.SkipChildren();
    }
}

void Dependable::AnnounceDeletion()
{
    for (ReferenceLink* link = fReferences; link;) {
        ReferenceLink* next = link->NextLink();
        link->Message(this, IsBeingDeleted);
        link = next;
    }
    // A dependant answers by breaking its dependency, which removes its node. One that
    // does not would be told again and again, so its node is removed for it.
    while (DNode* child = fRoot.TreeNode<DNode>::FirstChild()) {
        Dependable* dependant = child->Object();
        if (IsReal(dependant))
            dependant->Notify(this, IsBeingDeleted);
        if (fRoot.TreeNode<DNode>::FirstChild() == child)
            DeleteNode(child);
    }
}

bool Dependable::EstablishDependancy(Dependable* receiver)
{
    if (!receiver) {
        FWAssertionFailure("Tried to 'EstablishDependancy' with a NULL receiver object", kAssertFile, __LINE__);
        return false;
    }
    // The dependants of an unresolved id are not known yet, so no cycle can be seen there.
    if (!IsUnresolved(receiver) && DependsOn(receiver, this)) {
        FWAssertionFailure("Tried to establish a cyclic dependancy.", kAssertFile, __LINE__);
        return false;
    }
    if (IsDirectDependant(*this, receiver)) {
        FWAssertionFailure("Tried to establish a dependancy twice.", kAssertFile, __LINE__);
        return false;
    }
    if (receiver == this) {
        FWAssertionFailure("Tried to make \"this\" depend on itself.", kAssertFile, __LINE__);
        return false;
    }
    fRoot.AppendChild(new DNode(receiver));
    return true;
}

void Dependable::BreakDependancy(Dependable* source, Dependable* dependant)
{
    if (!source || IsUnresolved(source) || IsUnresolved(dependant))
        return;
    for (DNode* child = source->fRoot.TreeNode<DNode>::FirstChild(); child; child = child->NextPeer()) {
        if (IsUnresolved(child->Object()))
            return;
        if (child->Object() == dependant) {
            DeleteNode(child);
            return;
        }
    }
}

void Dependable::Broadcast(Dependable* object, int32_t message)
{
    if (!IsReal(object) || object->fBroadcasting)
        return;
    // Cleared on the way out even when a dependant throws: a flag left set would drop
    // every later broadcast of this object.
    struct FlagGuard {
        bool& flag;
        explicit FlagGuard(bool& f) : flag(f) { flag = true; }
        ~FlagGuard() { flag = false; }
    } guard(object->fBroadcasting);
    object->Notify(object, message);
}

void Dependable::AddReference(ReferenceLink* link)
{
    if (!link)
        return;
    if (!fReferences) {
        link->SetNextLink(nullptr);
        fReferences = link;
        return;
    }
    ReferenceLink* last = fReferences;
    for (;;) {
        if (last == link)
            return;
        if (!last->NextLink())
            break;
        last = last->NextLink();
    }
    link->SetNextLink(nullptr);
    last->SetNextLink(link);
}
