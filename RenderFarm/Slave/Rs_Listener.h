#ifndef RS_LISTENER_H
#define RS_LISTENER_H

#include "Rs_RenderSlot.h"
#include "Rs_SlaveSettings.h"
#include "Rs_SlaveTransaction.h"

#include "Net_Connection.h"
#include "Thds_Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Comm_EventQueue;
class Rs_ControlBlock;

// The slave's accepting thread: listens on the slave port, serves every master connection
// with an Rs_SlaveTransaction of its own, deletes the transactions that have ended, and when
// it is stopped, stops them all and waits for them.
//
// At most the settings' number of connections are served at once. When all places are
// taken, a new connection takes the place of the one that has waited longest for a request
// and is not the owner's; when there is none such, the new one is closed. So connections
// that hold places without speaking never lock the owner, or a master that comes to claim a
// free slave, out.
//
// Between waits for a connection it also looks after the owner: a master that owns the
// slave and has sent no request for the release time-out has vanished without releasing
// it, and the slave is let go, with the window told as for a release. Only the owner's own
// requests renew its claim: connections from its address that do not speak for it do not.
class Rs_Listener : public Quarrix::Thds_Thread, private Rs_TransactionRoster {
public:
    // Listens on every local address at the settings' port (the preferences' port when 0),
    // backlog 5. A port in use throws Net_BindAddressUnavailableX: there is no listener.
    Rs_Listener(Comm_EventQueue& queue, Rs_ControlBlock& block,
                const Rs_SlaveSettings& settings = Rs_SlaveSettings());
    // Stops and waits for a thread that still runs.
    ~Rs_Listener() override;

    // The accept loop; returns 0 once every transaction has ended.
    int32_t Run() override;
    // Ends a pending wait for a connection at once.
    void RequestTerminate() override;

    uint16_t GetPort() const { return fPort; }
    // The transactions in the list, those that have ended and wait to be deleted included.
    int32_t CountTransactions();

    Rs_Listener(const Rs_Listener&) = delete;
    Rs_Listener& operator=(const Rs_Listener&) = delete;

private:
    using Transaction = std::shared_ptr<Rs_SlaveTransaction>;

    void EndOlderTransactions(Rs_SlaveTransaction& newer, int32_t masterId,
                              uint32_t peerAddress) override;
    void HeardFrom(int32_t masterId, uint32_t peerAddress) override;
    Rs_RenderSlot& GetRenderSlot() override { return fSlot; }
    const Rs_SlaveSettings& GetSettings() const override { return fSettings; }
    void Reap();
    void WatchOwner();
    int32_t CountRunning();
    // Ends the connection that has waited longest for a request among those that are not
    // the owner's; false when there is none.
    bool FreePlace();
    void StopAll();

    Comm_EventQueue& fQueue;
    Rs_ControlBlock& fBlock;
    Rs_SlaveSettings fSettings;
    Net_Connection fListening;
    uint16_t fPort;
    std::mutex fMutex;
    std::vector<Transaction> fTransactions;
    Rs_RenderSlot fSlot;
    // The owner being watched, and when a request of it last came (the millisecond clock).
    bool fWatching;
    int32_t fWatchedId;
    uint32_t fWatchedPeer;
    std::atomic<uint32_t> fLastHeard;
};

#endif
