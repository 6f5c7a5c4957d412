#ifndef RENDERFARM_RCP_OWNER_H
#define RENDERFARM_RCP_OWNER_H

#include <cstdint>

class FWString;

// The master that owns this slave, one record per process. A master is the id that its
// commands declare together with the address its connection comes from: a request that
// declares the owner's id from another address is another master. Every operation holds the
// record's mutex for its whole body.
class RCP_Owner {
public:
    // When nobody owns the slave, or the same master does, records the master with both
    // names and answers true. Otherwise answers false and fills id and the names with the
    // owner's.
    static bool Acquire(int32_t& id, uint32_t peer, FWString& jobFolderName,
                        FWString& jobDisplayName);
    static void Release();
    // Releases the slave only when this master owns it; answers whether it did.
    static bool ReleaseIfOwnedBy(int32_t id, uint32_t peer);

    // 0 and empty names when nobody owns the slave.
    static int32_t GetId();
    static uint32_t GetPeer();
    static void GetName(FWString& jobDisplayName);
    static void Get(int32_t& id, FWString& jobDisplayName, FWString& jobFolderName);
    static void Get(int32_t& id, uint32_t& peer, FWString& jobDisplayName,
                    FWString& jobFolderName);

    // Someone owns the slave and it is not this master.
    static bool IsOwnedByAnother(int32_t id, uint32_t peer);
    // This master owns the slave.
    static bool IsOwnedBy(int32_t id, uint32_t peer);

    RCP_Owner() = delete;
};

#endif
