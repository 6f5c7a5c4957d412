#include "Rs_Listener.h"

#include "Rs_SlaveEventStatus.h"

#include "Comm_EventQueue.h"
#include "Net_Address.h"
#include "Net_ExceptionX.h"
#include "RCP_Dispatcher.h"
#include "RTP_Server.h"
#include "Rs_SlavePrefs.h"
#include "Thds_Time.h"

using namespace Quarrix;

namespace {

// The longest wait for a connection before the owner and the ended transactions are looked
// after again; a stop ends the wait within one poll of the socket (100 ms).
constexpr uint32_t kAcceptSlice = 200;
// How long a master's new connection waits for its old ones to end.
constexpr uint32_t kOlderEndWait = 5000;

} // namespace

Rs_Listener::Rs_Listener(Comm_EventQueue& queue, Rs_ControlBlock& block,
                         const Rs_SlaveSettings& settings)
    : fQueue(queue),
      fBlock(block),
      fSettings(settings),
      fPort(settings.port != 0 ? settings.port : Rs_ReadSlavePort()),
      fSlot(block, settings.letGoWait),
      fWatching(false),
      fWatchedId(0),
      fWatchedPeer(0),
      fLastHeard(0)
{
    fListening.Listen(Net_Address(0u, fPort));
    fPort = fListening.GetBoundPort();
}

Rs_Listener::~Rs_Listener()
{
    RequestTerminate();
    Join();
    StopAll();
}

void Rs_Listener::RequestTerminate()
{
    Thds_Thread::RequestTerminate();
    fListening.Abort();
}

int32_t Rs_Listener::Run()
{
    try {
        for (;;) {
            CheckTerminate();
            Reap();
            WatchOwner();
            Net_Address peer;
            std::unique_ptr<Net_Connection> connection;
            try {
                connection = fListening.Accept(peer, kAcceptSlice);
            } catch (const Net_TimeOutX&) {
                continue;
            }
            if (!connection)
                break;
            // With no place to be had the connection is closed at once: the peer sees it end.
            if (CountRunning() >= fSettings.maxConnections && !FreePlace())
                continue;
            auto server = std::make_unique<RTP_Server>(std::move(connection));
            auto transaction = std::make_shared<Rs_SlaveTransaction>(
                fQueue, std::move(server), peer.GetAddress(), fBlock,
                static_cast<Rs_TransactionRoster&>(*this));
            {
                std::lock_guard<std::mutex> lock(fMutex);
                fTransactions.push_back(transaction);
            }
            if (!transaction->Start()) {
                std::lock_guard<std::mutex> lock(fMutex);
                fTransactions.pop_back();
            }
        }
    } catch (...) {
        // The stop asked for, or a socket failure: no more connections.
    }
    StopAll();
    return 0;
}

int32_t Rs_Listener::CountTransactions()
{
    std::lock_guard<std::mutex> lock(fMutex);
    return static_cast<int32_t>(fTransactions.size());
}

int32_t Rs_Listener::CountRunning()
{
    std::lock_guard<std::mutex> lock(fMutex);
    int32_t running = 0;
    for (const Transaction& t : fTransactions)
        running += !t->IsFinished();
    return running;
}

void Rs_Listener::Reap()
{
    std::vector<Transaction> ended;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        for (auto it = fTransactions.begin(); it != fTransactions.end();) {
            if ((*it)->IsFinished()) {
                ended.push_back(*it);
                it = fTransactions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Transaction& t : ended) {
        t->RequestTerminate();
        t->Join();
    }
}

bool Rs_Listener::FreePlace()
{
    Transaction idlest;
    uint32_t longest = 0;
    const uint32_t now = Thds_CurrentMilliseconds();
    {
        std::lock_guard<std::mutex> lock(fMutex);
        for (const Transaction& t : fTransactions) {
            uint32_t since;
            if (t->IsFinished() || !t->IsWaiting(since) || t->IsOwners())
                continue;
            if (!idlest || now - since > longest) {
                idlest = t;
                longest = now - since;
            }
        }
    }
    if (!idlest)
        return false;
    // Its wait ends at once; the place is free when it has ended.
    idlest->RequestTerminate();
    idlest->Join(kOlderEndWait);
    return idlest->IsFinished();
}

void Rs_Listener::HeardFrom(int32_t masterId, uint32_t peerAddress)
{
    if (RCP_IsOwner(masterId, peerAddress))
        fLastHeard = Thds_CurrentMilliseconds();
}

void Rs_Listener::WatchOwner()
{
    const int32_t id = RCP_GetOwnerId();
    const uint32_t peer = RCP_GetOwnerAddress();
    const uint32_t now = Thds_CurrentMilliseconds();
    if (id == 0) {
        fWatching = false;
        return;
    }
    if (!fWatching || id != fWatchedId || peer != fWatchedPeer) {
        // A new claim: its acquire has just been heard.
        fWatching = true;
        fWatchedId = id;
        fWatchedPeer = peer;
        fLastHeard = now;
        return;
    }
    // The clock's difference stays right across its wrap; a request heard after now was
    // read (a transaction's store is not ordered with this look) counts as now.
    const uint32_t heard = fLastHeard.load();
    if (int32_t(now - heard) < 0 || now - heard < fSettings.releaseTimeOut)
        return;
    fWatching = false;
    if (RCP_ReleaseOwner(id, peer)) {
        fQueue.Post(new Rs_SlaveEventStatus(Rs_SlaveTransaction::kNone, Rs_SlaveTransaction::kNone,
                                            Rs_SlaveTransaction::kReleased));
    }
}

void Rs_Listener::EndOlderTransactions(Rs_SlaveTransaction& newer, int32_t masterId,
                                       uint32_t peerAddress)
{
    std::vector<Transaction> older;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        for (const Transaction& t : fTransactions) {
            if (t.get() == &newer)
                break;
            int32_t master;
            if (!t->IsFinished() && t->GetPeerAddress() == peerAddress && t->GetMaster(master) &&
                master == masterId)
                older.push_back(t);
        }
    }
    for (const Transaction& t : older)
        t->RequestTerminate();
    for (const Transaction& t : older)
        t->Join(kOlderEndWait);
}

void Rs_Listener::StopAll()
{
    std::vector<Transaction> all;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        all.swap(fTransactions);
    }
    for (const Transaction& t : all)
        t->RequestTerminate();
    for (const Transaction& t : all)
        t->Join();
}
