#include "DepReference.h"

DepReferenceBase::DepReferenceBase(Dependable* owner, bool depend)
    : fOwner(owner), fDepend(depend ? 1 : 0), fTarget(nullptr), fTyped(nullptr)
{
    if (fOwner)
        fOwner->AddReference(this);
}

// The chain is the owner's: ending the link object leaves it to the owner.
DepReferenceBase::~DepReferenceBase() = default;

bool DepReferenceBase::Message(Dependable* sender, int32_t message)
{
    if (!fTarget)
        return true;
    // An id not yet resolved names no object to pass the message to.
    if (!PersistentRegistry::IsRegistryID(fTarget) && !fTarget->Notify(sender, message))
        return false;
    if (message == Dependable::IsBeingDeleted && sender == fTarget)
        SetTarget(nullptr, nullptr);
    return true;
}

void DepReferenceBase::SetTarget(Dependable* target, void* typed)
{
    if (fOwner && fDepend) {
        if (fTarget && !PersistentRegistry::IsRegistryID(fTarget))
            Dependable::BreakDependancy(fTarget, fOwner);
        fTarget = target;
        fTyped = typed;
        if (fTarget && !PersistentRegistry::IsRegistryID(fTarget))
            fTarget->EstablishDependancy(fOwner);
        return;
    }
    fTarget = target;
    fTyped = typed;
}
