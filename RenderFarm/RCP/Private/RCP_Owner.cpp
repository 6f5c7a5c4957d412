#include "RCP_Owner.h"

#include "FWDynamicString.h"
#include "Thds_Mutex.h"
#include "Thds_MutexLock.h"

using namespace Quarrix;

namespace {

// Made before the program's start-up code and gone at exit, so that every thread finds it.
Thds_Mutex gMutex;

bool gOwned = false;
int32_t gId = 0;
uint32_t gPeer = 0;
FWDynamicString gJobFolderName;
FWDynamicString gJobDisplayName;

bool IsSame(int32_t id, uint32_t peer)
{
    return gId == id && gPeer == peer;
}

} // namespace

bool RCP_Owner::Acquire(int32_t& id, uint32_t peer, FWString& jobFolderName,
                        FWString& jobDisplayName)
{
    Thds_MutexLock lock(gMutex);
    if (!gOwned || IsSame(id, peer)) {
        gOwned = true;
        gId = id;
        gPeer = peer;
        gJobFolderName = jobFolderName;
        gJobDisplayName = jobDisplayName;
        return true;
    }
    id = gId;
    jobFolderName.Set(gJobFolderName);
    jobDisplayName.Set(gJobDisplayName);
    return false;
}

void RCP_Owner::Release()
{
    Thds_MutexLock lock(gMutex);
    gOwned = false;
    gId = 0;
    gPeer = 0;
    gJobFolderName.SetLength(0);
    gJobDisplayName.SetLength(0);
}

int32_t RCP_Owner::GetId()
{
    Thds_MutexLock lock(gMutex);
    return gId;
}

uint32_t RCP_Owner::GetPeer()
{
    Thds_MutexLock lock(gMutex);
    return gPeer;
}

void RCP_Owner::GetName(FWString& jobDisplayName)
{
    Thds_MutexLock lock(gMutex);
    jobDisplayName.Set(gJobDisplayName);
}

void RCP_Owner::Get(int32_t& id, FWString& jobDisplayName, FWString& jobFolderName)
{
    Thds_MutexLock lock(gMutex);
    id = gId;
    jobDisplayName.Set(gJobDisplayName);
    jobFolderName.Set(gJobFolderName);
}

void RCP_Owner::Get(int32_t& id, uint32_t& peer, FWString& jobDisplayName,
                    FWString& jobFolderName)
{
    Thds_MutexLock lock(gMutex);
    id = gId;
    peer = gPeer;
    jobDisplayName.Set(gJobDisplayName);
    jobFolderName.Set(gJobFolderName);
}

bool RCP_Owner::IsOwnedByAnother(int32_t id, uint32_t peer)
{
    Thds_MutexLock lock(gMutex);
    return gOwned && !IsSame(id, peer);
}

bool RCP_Owner::IsOwnedBy(int32_t id, uint32_t peer)
{
    Thds_MutexLock lock(gMutex);
    return gOwned && IsSame(id, peer);
}
