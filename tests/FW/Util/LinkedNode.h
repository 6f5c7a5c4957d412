#ifndef LINKEDNODE_H
#define LINKEDNODE_H

// A persistent object with one reference to another of its kind, for the tests that write
// and read objects: its block begins with its own id, then the id of the node it refers to
// (0 for none). The tests derive their own nodes from it.

#include "IFFPersistentBlocks.h"
#include "PersistentObj.h"
#include "PersistentRegistry.h"

class LinkedNode : public PersistentObj {
public:
    LinkedNode* fLink = nullptr;

    void ResolveReferences() override
    {
        if (PersistentRegistry::IsRegistryID(fLink))
            fLink = dynamic_cast<LinkedNode*>(PersistentRegistry::Lookup(PersistentRegistry::PointerAsID(fLink)));
    }

    void WriteIDAndLink(FWStream& stream, IFFDispatcher& dispatcher)
    {
        WriteID(stream, dispatcher);
        IFFWriteObjectID(stream, dispatcher, fLink != nullptr ? fLink->GetID() : 0);
    }

    void ReadIDAndLink(FWStream& stream, IFFDispatcher& dispatcher)
    {
        ReadID(stream, dispatcher);
        fLink = PersistentRegistry::IDAsPointer<LinkedNode>(IFFReadObjectID(stream, dispatcher));
    }
};

#endif
