#ifndef PERSISTENTOBJ_H
#define PERSISTENTOBJ_H

#include <cstdint>

class FWStream;
class IFFDispatcher;

// Base of every object that is written to a file together with references to other
// objects. A reference field of pointer width holds either a pointer or, between reading
// and resolution, the raw id read from the file: ids are odd and object addresses even,
// so an odd value is an unresolved id (PersistentRegistry::IsRegistryID).
class PersistentObj
{
public:
    PersistentObj();
    // A copy is a different object: it never shares the original's id.
    PersistentObj(const PersistentObj& other);
    virtual ~PersistentObj();

    // Copies nothing, so each object keeps its own id.
    PersistentObj& operator=(const PersistentObj& other);

    // Turns every reference field that still holds an id back into a pointer; fields that
    // already hold pointers are left alone, so resolving twice changes nothing.
    virtual void ResolveReferences();

    // The object's id; an object without one is registered first.
    uint32_t GetID();
    uint32_t ID() { return GetID(); }
    bool HasID() const { return fID != 0; }
    // Stores the id without touching the registry.
    void SetID(uint32_t id) { fID = id; }

    // The object's id as an 'oid1' block (registering the object when needed).
    void WriteID(FWStream& stream, IFFDispatcher& dispatcher);
    // Reads an 'oid1' block, moves it into this process's range and registers the object.
    void ReadID(FWStream& stream, IFFDispatcher& dispatcher);

private:
    uint32_t fID;
};

#include "PersistentRegistry.h"

#endif
