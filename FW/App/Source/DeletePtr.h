#ifndef DELETEPTR_H
#define DELETEPTR_H

#include "DeleteEntry.h"

// Deletes one object (through its virtual destructor) at the next idle pass; null does
// nothing.
template <class T>
class DeletePtr : public DeleteEntry {
public:
    explicit DeletePtr(T* object) : fObject(object) {}
    void RunDeletion() override
    {
        T* object = fObject;
        fObject = nullptr;
        delete object;
    }

private:
    T* fObject;
};

#endif
