#include "PersistentObj.h"

#include "IFFExceptions.h"
#include "IFFPersistentBlocks.h"

PersistentObj::PersistentObj() : fID(0) {}

PersistentObj::PersistentObj(const PersistentObj&) : fID(0) {}

PersistentObj::~PersistentObj()
{
    PersistentRegistry::Unregister(this);
}

PersistentObj& PersistentObj::operator=(const PersistentObj&)
{
    return *this;
}

void PersistentObj::ResolveReferences() {}

uint32_t PersistentObj::GetID()
{
    if (fID == 0)
        PersistentRegistry::Register(this);
    return fID;
}

void PersistentObj::WriteID(FWStream& stream, IFFDispatcher& dispatcher)
{
    IFFWriteObjectID(stream, dispatcher, GetID());
}

void PersistentObj::ReadID(FWStream& stream, IFFDispatcher& dispatcher)
{
    const uint32_t raw = IFFReadObjectID(stream, dispatcher);
    // An object's own id is never 0, and two objects of one file never share an id: taking
    // over the entry of a live object would point its references at this one.
    if (raw == 0)
        throw IFFUnexpectedIFF();
    const uint32_t id = raw + PersistentRegistry::GetOffset();
    const PersistentObj* holder = PersistentRegistry::Lookup(raw);
    if (holder != nullptr && holder != this)
        throw IFFUnexpectedIFF();
    PersistentRegistry::ReplaceID(this, id);
}
