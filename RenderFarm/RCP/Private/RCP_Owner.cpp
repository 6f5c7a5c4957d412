/*
 * Keeps, under one mutex, the record of which master holds this slave and the two names of its
 * job. Acquire fills the record, the two release calls clear it, and the rest copy it out or
 * compare a sender with it. An answer describes the moment of the call only, since the lock is
 * gone on return.
 */
#include "RCP_Owner.h"

#include "FWDynamicString.h"

#include <mutex>

namespace {

// Asked by every file command, so it must be cheap to take: the system's mutex object costs
// a call into the system each way. Initialised before any code runs, so every thread finds
// it.
std::mutex gMutex;

using Lock = std::lock_guard<std::mutex>;

bool gOwned = false;
int32_t gId = 0;
uint32_t gPeer = 0;
FWDynamicString gJobFolderName;
FWDynamicString gJobDisplayName;

// Takes no lock: the caller already holds gMutex, which a thread must not lock twice. A cleared
// record equals id 0 with peer 0, so callers test gOwned as well.
bool IsSame(int32_t id, uint32_t peer)
{
    return gId == id && gPeer == peer;
}

} // namespace

bool RCP_Owner::Acquire(int32_t& id, uint32_t peer, FWString& jobFolderName,
                        FWString& jobDisplayName)
{
    Lock lock(gMutex);
    // The owner may acquire again, which replaces the names. While id 7 owns from one address, id
    // 8, or id 7 from another address, falls through and gets 7 and its names back.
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
    Lock lock(gMutex);
    gOwned = false;
    gId = 0;
    gPeer = 0;
    gJobFolderName.SetLength(0);
    gJobDisplayName.SetLength(0);
}

bool RCP_Owner::ReleaseIfOwnedBy(int32_t id, uint32_t peer)
{
    Lock lock(gMutex);
    // The test and the clearing share one lock, so no other master can become the owner in between
    // and lose its record here.
    if (!gOwned || !IsSame(id, peer))
        return false;
    gOwned = false;
    gId = 0;
    gPeer = 0;
    gJobFolderName.SetLength(0);
    gJobDisplayName.SetLength(0);
    return true;
}

int32_t RCP_Owner::GetId()
{
    Lock lock(gMutex);
    return gId;
}

uint32_t RCP_Owner::GetPeer()
{
    Lock lock(gMutex);
    return gPeer;
}

void RCP_Owner::GetName(FWString& jobDisplayName)
{
    Lock lock(gMutex);
    jobDisplayName.Set(gJobDisplayName);
}

void RCP_Owner::Get(int32_t& id, FWString& jobDisplayName, FWString& jobFolderName)
{
    Lock lock(gMutex);
    id = gId;
    jobDisplayName.Set(gJobDisplayName);
    jobFolderName.Set(gJobFolderName);
}

void RCP_Owner::Get(int32_t& id, uint32_t& peer, FWString& jobDisplayName,
                    FWString& jobFolderName)
{
    Lock lock(gMutex);
    id = gId;
    peer = gPeer;
    jobDisplayName.Set(gJobDisplayName);
    jobFolderName.Set(gJobFolderName);
}

bool RCP_Owner::IsOwnedByAnother(int32_t id, uint32_t peer)
{
    Lock lock(gMutex);
    // With no owner this is false, and so is IsOwnedBy: the two are not opposites.
    return gOwned && !IsSame(id, peer);
}

bool RCP_Owner::IsOwnedBy(int32_t id, uint32_t peer)
{
    Lock lock(gMutex);
    return gOwned && IsSame(id, peer);
}
