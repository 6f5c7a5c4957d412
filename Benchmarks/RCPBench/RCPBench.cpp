// Measures a file transfer through the render control protocol against the same bytes over
// a plain TCP socket pair, both over 127.0.0.1 in one process. The protocol's runs are the
// master's SendFile and ReceiveFile to and from a slave dispatcher: with the chunks in flight
// that the master's render threads keep, and one chunk at a time; the slave writes every
// chunk into its job folder and reads it from there. The plain run sends the bytes from
// memory and the receiver discards them, so it is the ceiling of what the loopback
// connection carries. Two more tell where a chunk's time goes: the plain sockets in the
// protocol's rhythm (one chunk and then a short answer), and the chunks through the transport
// alone (a request per chunk, answered at once, with the render threads' window). Prints
// every round, then the median of each over the rounds, their shares of the streaming
// socket's rate, and last the render thread's share.
//
//   RCPBench [MiB] [rounds]

#include <winsock2.h>
#include <windows.h>
// The system headers rename these.
#undef SetPort
#undef GetMessage

#include "Env_ExceptionX.h"
#include "FS_DateTime.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Package.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "Net_Connection.h"
#include "RCP_Codec.h"
#include "RCP_Dispatcher.h"
#include "RCP_Package.h"
#include "RCP_RenderControl.h"
#include "RCP_SlaveFiles.h"
#include "RTP_Connection.h"
#include "RTP_Request.h"
#include "RTP_Response.h"
#include "RTP_Server.h"
#include "RTP_TimeLimit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Quarrix;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double MiBPerSecond(uint64_t bytes, double seconds)
{
    return seconds > 0 ? double(bytes) / (1024.0 * 1024.0) / seconds : 0;
}

// The slave: one listener, one transaction per connection, each request handed to the
// dispatcher.
class Slave {
public:
    Slave()
    {
        fListener.Listen(Net_Address(0u, uint16_t(0)));
        fThread = std::thread([this] { Run(); });
    }
    ~Slave()
    {
        fListener.Abort();
        for (RTP_Server* server : fServers)
            server->Abort();
        fThread.join();
        for (std::thread& thread : fTransactions)
            thread.join();
        for (RTP_Server* server : fServers)
            delete server;
    }
    Net_Address GetAddress() const
    {
        return Net_Address(Net_Address::kLoopback, fListener.GetBoundPort());
    }
    // For the connections accepted from now on.
    void SetBatching(bool on) { fBatching = on; }

private:
    void Run()
    {
        for (;;) {
            Net_Address peer;
            std::unique_ptr<Net_Connection> connection;
            try {
                connection = fListener.Accept(peer);
            } catch (...) {
                return;
            }
            if (!connection)
                return;
            RTP_Server* server = new RTP_Server(std::move(connection));
            server->SetBatching(fBatching);
            fServers.push_back(server);
            const uint32_t address = peer.GetAddress();
            fTransactions.emplace_back([server, address] { Serve(*server, address); });
        }
    }

    static void Serve(RTP_Server& server, uint32_t peer)
    {
        try {
            for (;;) {
                std::unique_ptr<RTP_Request> request = server.ReceiveRequest();
                int32_t masterId;
                FWDynamicString folderName;
                FWDynamicString displayName;
                uint32_t position;
                const uint8_t code =
                    RCP_ParseCommand(*request, masterId, folderName, displayName, position);
                RCP_DispatchCommand(server, *request, code, masterId, folderName, displayName,
                                    peer);
            }
        } catch (...) {
            // The master left.
        }
    }

    mutable Net_Connection fListener;
    std::atomic<bool> fBatching{true};
    std::thread fThread;
    std::vector<RTP_Server*> fServers;
    std::vector<std::thread> fTransactions;
};

class QuietMaster : public RCP_RenderControl {
public:
    explicit QuietMaster(const Net_Address& slave) : RCP_RenderControl(slave) {}
    void Progress(const char*, bool, int32_t, int32_t) override { ++fCalls; }
    int32_t fCalls = 0;
};

bool WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Sends the bytes from one blocking socket to another over 127.0.0.1 in pieces of the
// protocol's chunk size. Streaming, the receiver answers one byte when it has them all;
// in lock-step it answers every chunk with as many bytes as a result header has, and the
// sender waits for that before it sends the next, as the protocol does. Answers the seconds
// from connecting to the last answer, or a negative number on failure.
double PlainTransfer(const std::vector<char>& bytes, bool lockStep)
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = 0;
    int length = sizeof local;
    if (listener == INVALID_SOCKET ||
        bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return -1;

    std::atomic<bool> received{false};
    std::thread receiver([&] {
        SOCKET s = accept(listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        std::vector<char> buffer(kRCP_ChunkSize);
        const char answer[kRCP_ResultDataOffset] = {};
        size_t total = 0;
        size_t inChunk = 0;
        while (total < bytes.size()) {
            const size_t left = bytes.size() - total;
            const size_t want = lockStep ? std::min<size_t>(left, kRCP_ChunkSize - inChunk)
                                         : std::min<size_t>(left, buffer.size());
            const int n = recv(s, buffer.data(), int(want), 0);
            if (n <= 0)
                break;
            total += size_t(n);
            inChunk += size_t(n);
            if (lockStep && (inChunk == kRCP_ChunkSize || total == bytes.size())) {
                send(s, answer, int(sizeof answer), 0);
                inChunk = 0;
            }
        }
        received = total == bytes.size();
        if (!lockStep)
            send(s, answer, 1, 0);
        closesocket(s);
    });

    const Clock::time_point start = Clock::now();
    SOCKET sender = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    bool ok = sender != INVALID_SOCKET &&
              connect(sender, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    auto receiveAnswer = [&](int length) {
        char answer[kRCP_ResultDataOffset];
        int got = 0;
        while (ok && got < length) {
            const int n = recv(sender, answer, length - got, 0);
            ok = n > 0;
            got += n;
        }
    };
    size_t sent = 0;
    while (ok && sent < bytes.size()) {
        const size_t piece = std::min<size_t>(bytes.size() - sent, kRCP_ChunkSize);
        size_t done = 0;
        while (ok && done < piece) {
            const int n = send(sender, bytes.data() + sent + done, int(piece - done), 0);
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
        sent += done;
        if (lockStep)
            receiveAnswer(int(kRCP_ResultDataOffset));
    }
    if (!lockStep)
        receiveAnswer(1);
    const double seconds = Seconds(start);
    if (sender != INVALID_SOCKET)
        closesocket(sender);
    receiver.join();
    closesocket(listener);
    return ok && received ? seconds : -1;
}

// Sends the bytes in chunk-sized requests through the transport's client to a server that
// answers each at once with a result header's worth of bytes. Answers the seconds, or a
// negative number on failure.
double TransportTransfer(const std::vector<char>& bytes, int32_t window = 1)
{
    Net_Connection listener;
    listener.Listen(Net_Address(0u, uint16_t(0)));
    std::thread server([&listener] {
        Net_Address peer;
        std::unique_ptr<Net_Connection> connection = listener.Accept(peer);
        if (!connection)
            return;
        RTP_Server transport(std::move(connection));
        const uint8_t answer[kRCP_ResultDataOffset] = {};
        try {
            for (;;) {
                std::unique_ptr<RTP_Request> request = transport.ReceiveRequest();
                transport.SendResponse(*request, answer, sizeof answer);
            }
        } catch (...) {
            // The client left.
        }
    });
    double seconds = -1;
    try {
        RTP_Connection client(Net_Address(Net_Address::kLoopback, listener.GetBoundPort()));
        const Clock::time_point start = Clock::now();
        if (window <= 1) {
            for (size_t sent = 0; sent < bytes.size(); sent += kRCP_ChunkSize) {
                const size_t piece = std::min<size_t>(bytes.size() - sent, kRCP_ChunkSize);
                client.Transact(bytes.data() + sent, uint32_t(piece));
            }
        } else {
            const RTP_TimeLimit limit(60);
            std::deque<int32_t> inFlight;
            for (size_t sent = 0; sent < bytes.size() || !inFlight.empty();) {
                if (sent < bytes.size() && inFlight.size() < size_t(window)) {
                    const size_t piece = std::min<size_t>(bytes.size() - sent, kRCP_ChunkSize);
                    inFlight.push_back(client.Post(bytes.data() + sent, uint32_t(piece), nullptr, 0, limit));
                    sent += piece;
                    continue;
                }
                client.Collect(inFlight.front(), limit);
                inFlight.pop_front();
            }
        }
        seconds = Seconds(start);
    } catch (const Env_ExceptionX& e) {
        std::fprintf(stderr, "transport run: %s\n", e.GetName());
    }
    // A server still waiting for its client (one that never came) stops waiting.
    listener.Abort();
    server.join();
    return seconds;
}

// The slave closes a file that it sent after its answer to the last chunk, so the master may
// come to delete the copy a moment before the slave lets go of it.
void DeleteSlaveCopy(const FS_Locator& copy)
{
    for (int attempt = 0;; ++attempt) {
        try {
            if (FS_FileExists(copy))
                FS_DeleteFile(copy);
            return;
        } catch (const Env_ExceptionX&) {
            if (attempt == 50)
                throw;
        }
        Sleep(20);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (mib == 0 || mib > 2047 || rounds < 1 || rounds > 100) {
        std::fprintf(stderr, "usage: RCPBench [MiB 1-2047] [rounds 1-100]\n");
        return 2;
    }
    const uint64_t size = mib * 1024 * 1024;

    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    FS_Package::Init();
    RCP_Package::Init();
    int status = 0;
    {
        std::vector<char> bytes(size);
        uint32_t state = 12345;
        for (char& b : bytes) {
            state = state * 1103515245u + 12345u;
            b = char(state >> 24);
        }
        char folder[MAX_PATH];
        GetCurrentDirectoryA(sizeof folder, folder);
        const std::string path = std::string(folder) + "\\rcpbench.dat";
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        FS_Locator file;
        FS_PathToLocator(file, path.c_str());
        FS_Locator back;
        FS_PathToLocator(back, (path + ".back").c_str());

        std::printf("RCPBench: %llu MiB over 127.0.0.1, chunks of %u bytes, %d rounds\n",
                    static_cast<unsigned long long>(mib), kRCP_ChunkSize, rounds);
        const double chunks = double((size + kRCP_ChunkSize - 1) / kRCP_ChunkSize);
        // Microseconds per chunk.
        auto perChunk = [chunks](double seconds) { return seconds * 1e6 / chunks; };
        const int32_t renderWindow = RCP_RenderControl::kRenderWindow;
        std::vector<double> threadRates, threadFetchRates, stopRates, stopFetchRates, plainRates,
            lockStepRates, transportRates;
        std::vector<double> stopTimes, lockStepTimes, transportTimes;
        // The render thread's send against the streaming socket of the same round: the two
        // run one after the other, so a machine whose speed drifts moves both alike.
        std::vector<double> threadShares, plainThreadRates, plainThreadShares;
        try {
            Slave slave;
            QuietMaster master(slave.GetAddress());
            master.Acquire("RCPBench20240101000000", "RCPBench");
            FS_Locator job;
            RCP_PrepareJobFolder(job);
            // Sends the file under the name with the window, fetches it back the same way, and
            // answers the seconds of each (negative when the copies are not whole).
            // Batching off on both ends: one socket call a packet, as before the transport
            // batched them; the bytes on the wire are the same.
            bool batching = true;
            auto sendAndFetch = [&](const std::string& name, int32_t window, double& fetchSeconds,
                                    bool batched = true) {
                if (batched != batching) {
                    // A fresh connection, served as the slave serves it from now on.
                    master.GetTransport().Drop();
                    slave.SetBatching(batched);
                    master.GetTransport().SetBatching(batched);
                    batching = batched;
                }
                master.SetWindow(window);
                const Clock::time_point start = Clock::now();
                master.SendFile(file, name.c_str());
                const double sendSeconds = Seconds(start);
                FS_Locator copy(job);
                copy.AppendComponent(name.c_str());
                const bool sent = FS_FileExists(copy) && FS_GetFileSize(copy) == size;
                const Clock::time_point fetchStart = Clock::now();
                if (sent)
                    master.ReceiveFile(back, name.c_str());
                fetchSeconds = Seconds(fetchStart);
                const bool fetched = sent && FS_GetFileSize(back) == size;
                DeleteSlaveCopy(copy);
                if (FS_FileExists(back))
                    FS_DeleteFile(back);
                return fetched ? sendSeconds : -1.0;
            };
            for (int round = 0; round < rounds; ++round) {
                // A name of its own each time: a copy the slave holds already is not sent.
                const std::string remote = "bench_" + std::to_string(round);
                double threadFetch = 0, stopFetch = 0, unbatchedFetch = 0;
                const double plainSeconds = PlainTransfer(bytes, false);
                const double threadSeconds = sendAndFetch(remote + "_thread", renderWindow, threadFetch);
                const double unbatchedSeconds =
                    sendAndFetch(remote + "_unbatched", renderWindow, unbatchedFetch, false);
                const double stopSeconds = sendAndFetch(remote + "_1", 1, stopFetch);
                const double lockStepSeconds = PlainTransfer(bytes, true);
                const double transportSeconds = TransportTransfer(bytes, renderWindow);
                if (threadSeconds < 0 || unbatchedSeconds < 0 || stopSeconds < 0 ||
                    transportSeconds < 0 ||
                    plainSeconds < 0 || lockStepSeconds < 0) {
                    std::fprintf(stderr, "round %d: a transfer failed\n", round + 1);
                    status = 1;
                    break;
                }
                plainRates.push_back(MiBPerSecond(size, plainSeconds));
                threadRates.push_back(MiBPerSecond(size, threadSeconds));
                threadFetchRates.push_back(MiBPerSecond(size, threadFetch));
                stopRates.push_back(MiBPerSecond(size, stopSeconds));
                stopFetchRates.push_back(MiBPerSecond(size, stopFetch));
                lockStepRates.push_back(MiBPerSecond(size, lockStepSeconds));
                transportRates.push_back(MiBPerSecond(size, transportSeconds));
                threadShares.push_back(100.0 * threadRates.back() / plainRates.back());
                plainThreadRates.push_back(MiBPerSecond(size, unbatchedSeconds));
                plainThreadShares.push_back(100.0 * plainThreadRates.back() / plainRates.back());
                stopTimes.push_back(perChunk(stopSeconds));
                lockStepTimes.push_back(perChunk(lockStepSeconds));
                transportTimes.push_back(perChunk(transportSeconds));
                std::printf("  round %d: streaming socket %7.1f MiB/s   render thread (%d in flight) "
                            "%6.1f MiB/s, fetch %6.1f MiB/s   one chunk at a time %6.1f MiB/s, "
                            "fetch %6.1f MiB/s   socket in lock-step %6.1f MiB/s   transport alone "
                            "(%d in flight) %6.1f MiB/s   render thread's send %.0f %% of the "
                            "streaming socket, %.0f %% without batching\n",
                            round + 1, plainRates.back(), int(renderWindow), threadRates.back(),
                            threadFetchRates.back(), stopRates.back(), stopFetchRates.back(),
                            lockStepRates.back(), int(renderWindow), transportRates.back(),
                            threadShares.back(), plainThreadShares.back());
            }
            master.Release();
            // The job folder's "Temp", the job folder and the master's folder, all empty now.
            FS_Locator folder(job);
            folder.AppendComponent("Temp");
            for (int level = 0; level < 3; ++level) {
                FS_RemoveFolder(folder);
                folder.RemoveLastComponent();
            }
        } catch (const Env_ExceptionX& e) {
            std::fprintf(stderr, "failed: %s\n", e.GetName());
            status = 1;
        }
        DeleteFileA(path.c_str());
        if (status == 0) {
            const double plain = Median(plainRates);
            auto share = [plain](double rate) { return plain > 0 ? 100.0 * rate / plain : 0.0; };
            const double thread = Median(threadRates);
            const double stop = Median(stopRates);
            const double lockStep = Median(lockStepRates);
            std::printf("median: streaming socket %.1f MiB/s\n", plain);
            std::printf("        render thread, %d chunks in flight: send %.1f MiB/s (%.1f %%), fetch "
                        "%.1f MiB/s (%.1f %%)\n",
                        int(renderWindow), thread, share(thread), Median(threadFetchRates),
                        share(Median(threadFetchRates)));
            std::printf("        one chunk at a time: send %.1f MiB/s (%.1f %%), fetch %.1f MiB/s "
                        "(%.1f %%)\n",
                        stop, share(stop), Median(stopFetchRates), share(Median(stopFetchRates)));
            std::printf("        socket in lock-step %.1f MiB/s (%.1f %%); transport alone, %d in "
                        "flight, %.1f MiB/s (%.1f %%)\n",
                        lockStep, share(lockStep), int(renderWindow), Median(transportRates),
                        share(Median(transportRates)));
            std::printf("        a chunk one at a time: %.0f us; in lock-step over the socket %.0f us; "
                        "through the transport alone with chunks in flight %.0f us\n",
                        Median(stopTimes), Median(lockStepTimes), Median(transportTimes));
            std::printf("        the render thread's send against the streaming socket of the same "
                        "round, median of the rounds: %.1f %% (median rates: %.1f %%); without "
                        "batching %.1f %% (%.1f MiB/s)\n",
                        Median(threadShares), share(thread), Median(plainThreadShares),
                        Median(plainThreadRates));
            std::printf("render thread: %.0f %% of the streaming socket\n", Median(threadShares));
        }
    }
    RCP_Package::CleanUp();
    FS_Package::CleanUp();
    WSACleanup();
    return status;
}
