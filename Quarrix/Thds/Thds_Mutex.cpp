/*
 * Forwards lock calls to a platform mutex checked at construction.
 */
#include "Thds_Mutex.h"

#include "Thds_ExceptionX.h"
#include "Thds_MutexPAC.h"

namespace Quarrix {

Thds_Mutex::Thds_Mutex() : fMutex(std::make_unique<Thds_MutexPAC>())
{
    if (!fMutex->IsValid())
        throw Thds_MutexX();
}

// Defaulted here, where the type that fMutex deletes is complete.
Thds_Mutex::~Thds_Mutex() = default;

void Thds_Mutex::Lock()
{
    fMutex->Lock();
}

void Thds_Mutex::Unlock()
{
    fMutex->Unlock();
}

} // namespace Quarrix
