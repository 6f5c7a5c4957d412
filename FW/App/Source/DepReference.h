#ifndef DEPREFERENCE_H
#define DEPREFERENCE_H

#include "Dependable.h"
#include "PersistentRegistry.h"
#include "ReferenceLink.h"

#include <cstdint>

// The untyped half of DepReference: a reference from an owner to a target that lets go
// when the target announces its deletion. With the depend flag the owner is made a
// dependant of the target, so that it hears that announcement.
class DepReferenceBase : public ReferenceLink {
public:
    // Appends the link to the owner's reference chain.
    DepReferenceBase(Dependable* owner, bool depend);
    ~DepReferenceBase() override;

    // Passes the message to the target (a false answer stops it there); IsBeingDeleted
    // from the target clears the reference.
    bool Message(Dependable* sender, int32_t message) override;
    bool OwnsTarget() const override { return false; }

    Dependable* Owner() const { return fOwner; }
    bool Depends() const { return fDepend != 0; }
    // The target as the dependable it is; lets an owner tell whether a sender is its
    // target when the target's class is only declared.
    Dependable* TargetDependable() const { return fTarget; }

protected:
    // target may be an unresolved persistent id (an odd value): it is then stored without
    // touching the dependency graph.
    void SetTarget(Dependable* target, void* typed);
    void* TypedTarget() const { return fTyped; }

private:
    Dependable* fOwner;
    uint8_t fDepend;
    Dependable* fTarget;
    void* fTyped;   // the target as the typed pointer it was given as
};

// A reference to a T (a Dependable). The typed operations need T complete only where they
// are used, so a class can hold a reference to a type it only declares.
template <class T>
class DepReference : public DepReferenceBase {
public:
    DepReference(Dependable* owner, bool depend) : DepReferenceBase(owner, depend) {}

    T* Get() const { return static_cast<T*>(TypedTarget()); }
    void Set(T* target)
    {
        if (!target)
            SetTarget(nullptr, nullptr);
        else if (PersistentRegistry::IsRegistryID(target))
            SetTarget(reinterpret_cast<Dependable*>(target), target);
        else
            SetTarget(target, target);
    }
    void Clear() { SetTarget(nullptr, nullptr); }
};

#endif
