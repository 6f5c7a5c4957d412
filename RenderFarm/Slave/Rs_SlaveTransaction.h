#ifndef RS_SLAVETRANSACTION_H
#define RS_SLAVETRANSACTION_H

#include "Thds_Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class Comm_EventQueue;
class FWString;
class RTP_Request;
class RTP_Server;
class Rs_ControlBlock;
class Rs_RenderSlot;
class Rs_SlaveTransaction;
struct Rs_SlaveSettings;

// What a transaction needs of the listener that made it.
class Rs_TransactionRoster {
public:
    // Stops the still-running transactions that came before this one from the same master
    // (id and address) and waits for them to end, a few seconds at most.
    virtual void EndOlderTransactions(Rs_SlaveTransaction& newer, int32_t masterId,
                                      uint32_t peerAddress) = 0;
    // A request came from this master: when it owns the slave, its claim is renewed.
    virtual void HeardFrom(int32_t masterId, uint32_t peerAddress) = 0;
    // The renderer's frame, shared by all transactions.
    virtual Rs_RenderSlot& GetRenderSlot() = 0;
    virtual const Rs_SlaveSettings& GetSettings() const = 0;

protected:
    ~Rs_TransactionRoster() = default;
};

// One master connection of the slave, served on a thread of its own: reads the master's
// requests one after the other and answers each. Commands 6 (render) and 7 (status) are
// answered here, through the control block shared with the renderer; the others go to the
// protocol's dispatcher. After each command the slave's window is told what happened, through
// an Rs_SlaveEventStatus posted to the application's queue.
//
// A master is the id its requests declare and the address its connection comes from. What
// the window is told follows one look at the owner per request, taken before the request is
// served.
//
// Every wait for a request is bounded: a connection that is not the owner's must bring a
// whole request within the settings' idle time-out (seconds), the owner's within its request
// time-out; a connection that does not is closed.
class Rs_SlaveTransaction : public Quarrix::Thds_Thread {
public:
    // The texts of the state line that come from here.
    static const char kAcquired[];        // "Acquired by a master"
    static const char kReleased[];        // "Released from last master"
    static const char kRendering[];       // "Rendering"
    static const char kRenderFailed[];    // "Error while commencing/continuing rendering"
    static const char kNone[];            // "None"

    // peerAddress: where the connection comes from.
    Rs_SlaveTransaction(Comm_EventQueue& queue, std::unique_ptr<RTP_Server> connection,
                        uint32_t peerAddress, Rs_ControlBlock& block,
                        Rs_TransactionRoster& roster);
    // Closes the connection; the owner joins the thread first.
    ~Rs_SlaveTransaction() override;

    // Serves the connection until the master releases, is refused, aborts, disconnects or
    // fails, or a stop is asked; then closes any file that a transfer left open. Returns 0.
    int32_t Run() override;
    // Also ends the connection's wait, so that a master that keeps silent does not keep the
    // transaction (and the slave's quitting) waiting.
    void RequestTerminate() override;

    bool IsFinished() const { return fFinished.load(); }
    uint32_t GetPeerAddress() const { return fPeer; }
    // The master that the last request came from; false before the first request.
    bool GetMaster(int32_t& masterId) const;
    // Waiting for the next request (not serving one), and since when (the millisecond
    // clock).
    bool IsWaiting(uint32_t& since) const;
    // The connection's last request came from the master that owns the slave now.
    bool IsOwners() const;

    void HandleRender(RTP_Server& server, const RTP_Request& request, int32_t masterId);
    void HandleStatus(RTP_Server& server, const RTP_Request& request);

    // The master line's text of a master id: its four bytes in dotted decimal, the most
    // significant first.
    static std::string DottedMaster(int32_t masterId);

    Rs_SlaveTransaction(const Rs_SlaveTransaction&) = delete;
    Rs_SlaveTransaction& operator=(const Rs_SlaveTransaction&) = delete;

private:
    // False when the transaction ends after this request.
    bool Serve(const RTP_Request& request, uint8_t code, int32_t masterId,
               const FWString& jobFolderName, const FWString& jobDisplayName, bool wasOwner);
    void Post(const std::string& master, const std::string& job, const std::string& state);
    // The bound of the wait for the next request, in seconds.
    int32_t RequestWait() const;

    Comm_EventQueue& fQueue;
    std::unique_ptr<RTP_Server> fServer;
    uint32_t fPeer;
    Rs_ControlBlock& fBlock;
    Rs_TransactionRoster& fRoster;
    std::atomic<bool> fFinished;
    std::atomic<bool> fWaiting;
    std::atomic<uint32_t> fWaitingSince;
    std::atomic<bool> fHasMaster;
    std::atomic<int32_t> fMasterId;
};

#endif
