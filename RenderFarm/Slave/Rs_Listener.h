#ifndef RS_LISTENER_H
#define RS_LISTENER_H

#include "Rs_SlaveSettings.h"
#include "Rs_SlaveTransaction.h"

#include "Net_Connection.h"
#include "Thds_Thread.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Comm_EventQueue;
class Rs_ControlBlock;

// The slave's accepting thread: listens on the slave port, serves every master connection
// with an Rs_SlaveTransaction of its own (at most the settings' number at once; more are
// closed as they come), deletes the transactions that have ended, and when it is stopped,
// stops them all and waits for them.
//
// Between waits for a connection it also looks after the owner: a master that owns the
// slave and has had no connection open for the release time-out has vanished without
// releasing it, and the slave is let go, with the window told as for a release.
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
    void Reap();
    void WatchOwner();
    int32_t CountRunning();
    void StopAll();

    Comm_EventQueue& fQueue;
    Rs_ControlBlock& fBlock;
    Rs_SlaveSettings fSettings;
    Net_Connection fListening;
    uint16_t fPort;
    std::mutex fMutex;
    std::vector<Transaction> fTransactions;
    // The owner being watched, and when a connection of it was last seen open.
    bool fWatching;
    int32_t fWatchedId;
    uint32_t fWatchedPeer;
    uint32_t fLastSeen;
};

#endif
