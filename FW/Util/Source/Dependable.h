#ifndef DEPENDABLE_H
#define DEPENDABLE_H

#include "DNode.h"
#include "FWStr.h"
#include "PersistentObj.h"

#include <cstdint>

class ReferenceLink;

// An object that others follow. It keeps a tree of its dependants and tells them, depth
// first and their own dependants included, when it changes; before it is destroyed it
// announces IsBeingDeleted so that its dependants and its references let go of it.
//
// Deleting one takes three steps: BroadcastMessage(IsBeingDeleted), which makes every
// dependant break its dependency; then the references have let go; then delete.
//
// The graph is used on the user-interface thread only.
class Dependable : public PersistentObj {
public:
    static constexpr int32_t Changed = 0;
    static constexpr int32_t IsBeingDeleted = 1;

    Dependable();
    // A copy starts without dependants and without references: they follow the original.
    Dependable(const Dependable& other);
    ~Dependable() override;
    // Keeps this object's own dependants and references.
    Dependable& operator=(const Dependable& other);

    // Subclasses handle the messages they care about and call this one, which passes a
    // change on to the dependants and, for IsBeingDeleted sent by this object itself,
    // tells the references and then every dependant. Answers whether the message may
    // travel on below this object (the base always answers true).
    virtual bool Notify(Dependable* sender, int32_t message);

    // Makes receiver a dependant of this object. Answers false, after reporting the
    // assertion, for a null receiver, a link that would close a cycle, a second link to
    // the same receiver and a link to this object itself.
    virtual bool EstablishDependancy(Dependable* receiver);

    // Removes the first link of source's tree that stands for dependant. Nothing happens
    // when either is an unresolved persistent id.
    static void BreakDependancy(Dependable* source, Dependable* dependant);

    // Has object notify itself (and so its dependants) of the message. Dropped for an
    // unresolved id and while object is already broadcasting.
    static void Broadcast(Dependable* object, int32_t message);
    void BroadcastMessage(int32_t message) { Broadcast(this, message); }

    // Appends link to the chain of references this object owns; the link stays owned by
    // whoever made it. A link already in the chain is not added again.
    void AddReference(ReferenceLink* link);
    ReferenceLink* FirstReference() const { return fReferences; }

    DNode& RootNode() { return fRoot; }
    const DNode& RootNode() const { return fRoot; }

    bool IsBroadcasting() const { return fBroadcasting; }

    // The class name, "Dependable" unless a subclass sets its own.
    const FWString& DependableName() const { return fName; }
    void SetDependableName(const char* name) { fName = name; }

private:
    void NotifyChange();
    void AnnounceDeletion();

    FWStr<31> fName;
    DNode fRoot;
    ReferenceLink* fReferences;
    bool fBroadcasting;
};

#endif
