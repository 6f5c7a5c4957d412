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
      fWatching(false),
      fWatchedId(0),
      fWatchedPeer(0),
      fLastSeen(0)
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
            // Beyond the bound the connection is closed at once: the master sees it end.
            if (CountRunning() >= fSettings.maxConnections)
                continue;
            auto server = std::make_unique<RTP_Server>(std::move(connection));
            server->SetTimeOut(fSettings.requestTimeOut);
            auto transaction = std::make_shared<Rs_SlaveTransaction>(
                fQueue, std::move(server), peer.GetAddress(), fBlock,
                static_cast<Rs_TransactionRoster*>(this));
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
        fWatching = true;
        fWatchedId = id;
        fWatchedPeer = peer;
        fLastSeen = now;
        return;
    }
    bool open = false;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        for (const Transaction& t : fTransactions) {
            int32_t master;
            // A connection from the owner's address that has not spoken yet may be the
            // owner's retry.
            if (!t->IsFinished() && t->GetPeerAddress() == peer &&
                (!t->GetMaster(master) || master == id)) {
                open = true;
                break;
            }
        }
    }
    if (open) {
        fLastSeen = now;
        return;
    }
    if (now - fLastSeen < fSettings.releaseTimeOut)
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
