/*
 * Runs a render slave inside the test process and gives the tests small file helpers around it. An
 * acceptor thread takes connections and starts one thread per connection, which parses each
 * request, records its code, asks the fault hook and then either dispatches the command or
 * misbehaves as told. The connection threads, the acceptor and the test's own thread share the
 * lists of servers, masters and commands under one mutex. A slave must have ended before its owner
 * record and job folders are reset, and the packages must be up for as long as either is in use.
 */
#include "RCPTestSupport.h"
#include "SlaveFolders.h"

#include "RCP_Codec.h"
#include "RCP_Dispatcher.h"
#include "RCP_ExceptionX.h"
#include "RCP_Owner.h"
#include "RCP_Package.h"
#include "RCP_Results.h"

#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Package.h"
#include "FWDynamicString.h"
#include "Net_Connection.h"
#include "RTP_Connection.h"
#include "RTP_Request.h"
#include "RTP_Server.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <climits>
#include <thread>

using namespace Quarrix;

namespace {

// The programs bring these up before they touch a locator or a socket; so do the tests,
// once for the whole run, and take them down again so that the counters balance.
//
// The slave keeps its job folders beside the program, so two runs of this program at once
// (two test commands started side by side) would clear each other's folders and owner:
// a run waits until no other one holds the slave's folder.
class PackagesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // FALSE leaves the new mutex unowned, so ownership comes from the wait below. If a run
        // dies while holding it, Windows hands the mutex to the next waiter as abandoned, so a
        // crash does not block later runs.
        fRunLock = CreateMutexA(nullptr, FALSE, "RenderFarmRCPTests.SlaveFolder");
        if (fRunLock)
            WaitForSingleObject(fRunLock, 10 * 60 * 1000);
        FS_Package::Init();
        RCP_Package::Init();
        // As the render-farm programs register it: control files carry the extension "ccn".
        FS_RegisterFileType(0x48564443, FWDynamicString("ccn"), 0x48564152);
    }
    void TearDown() override
    {
        // Comes first because finding the program's folder needs the packages, and because the
        // folders may be touched only while this run still holds the mutex.
        ResetSlave();
        RCP_Package::CleanUp();
        FS_Package::CleanUp();
        if (fRunLock) {
            ReleaseMutex(fRunLock);
            CloseHandle(fRunLock);
        }
    }

private:
    HANDLE fRunLock = nullptr;
};

// The comma expression gives the constant a value, so the registration runs during static
// initialisation, before the tests start. GoogleTest takes ownership of the environment and
// deletes it.
const bool gEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new PackagesEnvironment), true);

} // namespace

std::string Bytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

std::string ProgramFolder()
{
    FS_Locator folder;
    FS_GetStandardFolder(kFS_ApplicationDirectoryID, folder);
    FWDynamicString path;
    FS_LocatorToPath(folder, path, true);
    return path.CStr();
}

int32_t PartialFilesBeside(const std::string& file)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((file + ".*.part").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFileA has already delivered the first match, so the loop counts before it asks for
    // the next one.
    int32_t count = 0;
    do {
        ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

bool PathIsFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test
    // a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), nullptr);
}

int64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A linear congruential generator: the same seed gives the same bytes, and a shorter result is a
// prefix of a longer one. Only the top byte of the state is used, because the low bits repeat
// after short periods. Seed 0 starts at state 1, steps to 1103527590, and its top byte 65 makes
// the first character 'A'.
std::string PatternBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

void ResetSlave()
{
    RCP_Owner::Release();
    RemoveSlaveFiles(ProgramFolder());
}

// A connection's slot is its index in fServers, fMasters and fThreads. The lists only grow, so a
// slot stays valid; a connection that has ended leaves a null server behind.
class TestSlaveImp {
public:
    TestSlaveImp()
    {
        fListener.Listen(Net_Address(0u, uint16_t(0)));
        // Port 0 lets the system choose, so the real port is known only after Listen. The thread
        // starts last because it uses the other members at once.
        fPort = fListener.GetBoundPort();
        fAcceptor = std::thread([this] { AcceptLoop(); });
    }

    ~TestSlaveImp()
    {
        fStopping = true;
        fListener.Abort();
        // Once the acceptor is joined no connection can be added, so the loops below reach all of
        // them.
        fAcceptor.join();
        {
            std::lock_guard<std::mutex> lock(fMutex);
            for (RTP_Server* server : fServers) {
                if (server)
                    server->Abort();
            }
        }
        // Joined without the mutex, because each connection thread takes it once more on its way
        // out and would otherwise deadlock.
        for (std::thread& thread : fThreads)
            thread.join();
    }

    void AcceptLoop()
    {
        while (!fStopping) {
            Net_Address peer;
            std::unique_ptr<Net_Connection> connection;
            try {
                connection = fListener.Accept(peer);
            } catch (...) {
                return;
            }
            if (!connection)
                return;
            // Read once, so the test for 0 and the use see the same value even if a test changes
            // it in between. The address then holds for the connection's whole life.
            const uint32_t override = fPeerOverride;
            const uint32_t address = override != 0 ? override : peer.GetAddress();
            // Held until the thread is stored. The new thread takes the same mutex first, so it
            // cannot look at its slot before all the lists are filled.
            std::lock_guard<std::mutex> lock(fMutex);
            const size_t slot = fServers.size();
            fServers.push_back(new RTP_Server(std::move(connection)));
            fServers.back()->SetBatching(fBatching);
            fMasters.push_back(kNoMaster);
            fThreads.emplace_back([this, slot, address] { Serve(slot, address); });
        }
    }

    void Serve(size_t slot, uint32_t peer)
    {
        RTP_Server* server;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            // The pointer is copied under the lock because a push_back may move the list's
            // storage. The server itself lives until this thread deletes it.
            server = fServers[slot];
        }
        // A stuck test fails instead of hanging.
        server->SetTimeOut(30);
        try {
            for (bool first = true;; first = false) {
                std::unique_ptr<RTP_Request> request = server->ReceiveRequest();
                int32_t masterId;
                FWDynamicString folderName;
                FWDynamicString displayName;
                uint32_t position;
                const uint8_t code =
                    RCP_ParseCommand(*request, masterId, folderName, displayName, position);
                // The key holds the id in the upper half and the address in the lower: id
                // 0x0A000001 from address 5 gives 0x0A00000100000005.
                if (first)
                    EndOlderConnections(slot, (int64_t(uint32_t(masterId)) << 32) | peer);
                SlaveFaultHook hook;
                {
                    // The code is recorded before the fault is chosen, so commands that are cut or
                    // left unanswered count too. The hook is copied and then called without the
                    // lock, so a slow hook does not hold up other connections.
                    std::lock_guard<std::mutex> lock(fMutex);
                    fCommands.push_back(code);
                    hook = fFault;
                }
                const SlaveFault fault = hook ? hook(code, *request) : SlaveFault();
                if (fault.kind == SlaveFault::kCut)
                    break;
                if (fault.kind == SlaveFault::kSilent)
                    continue;
                if (fault.kind == SlaveFault::kStatus) {
                    RCP_SendStatusResult(*server, *request, fault.rendering, fault.done, false,
                                         false);
                    continue;
                }
                if (fault.kind == SlaveFault::kResultCode) {
                    RCP_SendResult(*server, *request, fault.code);
                    continue;
                }
                if (fault.kind == SlaveFault::kForeignNumber) {
                    // The command is still carried out with the same body; only the sequence
                    // number is off, so request 2 is answered as 9.
                    RTP_Request foreign(request->GetConnectionId(), request->GetSequence() + 7,
                                        request->GetSize());
                    foreign.GetBody() = request->GetBody();
                    RCP_DispatchCommand(*server, foreign, code, masterId, folderName, displayName,
                                        peer);
                    continue;
                }
                RCP_DispatchCommand(*server, *request, code, masterId, folderName, displayName,
                                    peer);
            }
        } catch (...) {
            // The peer left, or sent what cannot be answered: the transaction ends.
        }
        // Deleting and clearing under the lock keeps the other threads from aborting a deleted
        // server. The null pointer is also what EndOlderConnections waits for.
        std::lock_guard<std::mutex> lock(fMutex);
        delete fServers[slot];
        fServers[slot] = nullptr;
        ++fEnded;
    }

    // As the real slave does: a master's first request on a new connection ends the older
    // connections of that master (its id from the same address) and waits for them to end,
    // so that a file an older one still holds open is closed before the newer one reaches it.
    void EndOlderConnections(size_t slot, int64_t master)
    {
        std::vector<size_t> older;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            // Entering this master and searching for older ones happen under one lock. Otherwise
            // two new connections of one master could each find and abort the other.
            fMasters[slot] = master;
            for (size_t i = 0; i < fServers.size(); ++i) {
                if (i != slot && fServers[i] && fMasters[i] == master) {
                    fServers[i]->Abort();
                    older.push_back(i);
                }
            }
        }
        // The 5 seconds cover all older connections together. When they run out, the new request
        // is served anyway.
        const uint32_t start = Thds_CurrentMilliseconds();
        for (size_t i : older) {
            for (;;) {
                {
                    // Locked only for the look at the slot, since the older thread needs the mutex
                    // to clear it.
                    std::lock_guard<std::mutex> lock(fMutex);
                    if (!fServers[i])
                        break;
                }
                if (Thds_CurrentMilliseconds() - start > 5000)
                    return;
                Thds_Sleep(2);
            }
        }
    }

    // Marks a connection whose first request has not come yet. Only id 0x80000000 from address 0
    // would build the same key.
    static constexpr int64_t kNoMaster = INT64_MIN;

    Net_Connection fListener;
    uint16_t fPort = 0;
    std::atomic<bool> fStopping{false};
    std::atomic<uint32_t> fPeerOverride{0};
    std::atomic<bool> fBatching{true};
    std::thread fAcceptor;
    mutable std::mutex fMutex;
    std::vector<RTP_Server*> fServers;
    std::vector<int64_t> fMasters;  // each connection's master: id and address of its first request
    std::vector<std::thread> fThreads;
    std::vector<uint8_t> fCommands;
    SlaveFaultHook fFault;
    int32_t fEnded = 0;
};

TestSlave::TestSlave() : fImp(std::make_unique<TestSlaveImp>())
{
}

// Defined here because unique_ptr can delete TestSlaveImp only where the type is complete.
TestSlave::~TestSlave() = default;

uint16_t TestSlave::GetPort() const
{
    return fImp->fPort;
}

Net_Address TestSlave::GetAddress() const
{
    return Net_Address(Net_Address::kLoopback, fImp->fPort);
}

void TestSlave::SetBatching(bool on)
{
    fImp->fBatching = on;
}

void TestSlave::SetPeerOverride(uint32_t address)
{
    fImp->fPeerOverride = address;
}

std::vector<uint8_t> TestSlave::GetCommands() const
{
    // The caller gets a copy, which it can walk while connections go on adding commands.
    std::lock_guard<std::mutex> lock(fImp->fMutex);
    return fImp->fCommands;
}

void TestSlave::ClearCommands()
{
    std::lock_guard<std::mutex> lock(fImp->fMutex);
    fImp->fCommands.clear();
}

size_t TestSlave::CountCommands(uint8_t code) const
{
    std::lock_guard<std::mutex> lock(fImp->fMutex);
    size_t count = 0;
    for (uint8_t c : fImp->fCommands)
        count += c == code;
    return count;
}

void TestSlave::SetFault(SlaveFaultHook hook)
{
    // A request that has already copied the old hook still finishes with it.
    std::lock_guard<std::mutex> lock(fImp->fMutex);
    fImp->fFault = std::move(hook);
}

int32_t TestSlave::GetEndedConnections() const
{
    std::lock_guard<std::mutex> lock(fImp->fMutex);
    return fImp->fEnded;
}

TestControl::TestControl(const Net_Address& slave, int32_t masterId)
    : RCP_RenderControl(slave, masterId)
{
    GetTransport().SetTimeOut(30);
}

void TestControl::Progress(const char* fileName, bool sending, int32_t done, int32_t total)
{
    // No lock guards the list, so read it only after the transfer has returned.
    calls.push_back({fileName, sending, done, total});
}

std::vector<int32_t> TestControl::Done() const
{
    std::vector<int32_t> done;
    for (const Call& call : calls)
        done.push_back(call.done);
    return done;
}
