#ifndef RCPTESTSUPPORT_H
#define RCPTESTSUPPORT_H

// What the render control tests share: the packages they run under, the program folder in
// which the slave keeps its job folders, a slave serving real connections on 127.0.0.1, a
// master client that records its progress calls, and plain file helpers.

#include "RCP_RenderControl.h"

#include "Net_Address.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include "TestFolders.h"

#include <string>
#include <vector>

// Bytes as a string.
std::string Bytes(const void* data, size_t size);

// The program's folder with a trailing backslash: the slave's job folders live there.
std::string ProgramFolder();
bool PathIsFile(const std::string& path);
bool PathIsFolder(const std::string& path);
// The fetches' partial files ("<file>.<this fetch>.part") left beside a file.
int32_t PartialFilesBeside(const std::string& file);
void MakeFolder(const std::string& path);
// A file's size, -1 when it does not exist.
int64_t FileSize(const std::string& path);
// Distinct, reproducible contents.
std::string PatternBytes(size_t size, uint32_t seed);

// Frees the owner record and removes the job folders that the slave made beside the
// program, so that each test starts with a slave that nobody owns.
void ResetSlave();

class RTP_Request;
class TestSlaveImp;

// What the test slave does with one request instead of answering it: cut the connection
// before the request is done, answer it with another sequence number, answer it with a
// result code of its own (the request is not done), answer a status request with the
// rendering flag and whether the frame is done, or not answer at all.
struct SlaveFault {
    enum Kind { kNone, kCut, kForeignNumber, kResultCode, kStatus, kSilent } kind = kNone;
    uint16_t code = 0;
    bool rendering = false;
    bool done = false;
};
// Asked for every request with its command code; called on the connection's thread.
using SlaveFaultHook = std::function<SlaveFault(uint8_t code, const RTP_Request& request)>;

// A slave on 127.0.0.1 at a port the system chooses: one thread accepts, one thread per
// connection reads requests and hands them to the dispatcher, until the connection ends.
class TestSlave {
public:
    TestSlave();
    // Stops accepting and ends every connection.
    ~TestSlave();

    uint16_t GetPort() const;
    Net_Address GetAddress() const;

    // Connections accepted from now on are dispatched as if they came from this address
    // (0: the real peer's).
    void SetPeerOverride(uint32_t address);
    // Connections accepted from now on read ahead and hold short answers back (the
    // default), or not (RTP_Server::SetBatching).
    void SetBatching(bool on);

    // The command codes that reached the dispatcher, in order.
    std::vector<uint8_t> GetCommands() const;
    void ClearCommands();
    size_t CountCommands(uint8_t code) const;
    // Faults from now on; an empty hook answers every request.
    void SetFault(SlaveFaultHook hook);

    // Connections whose transaction has ended (the peer left or sent a bad header).
    int32_t GetEndedConnections() const;

private:
    std::unique_ptr<TestSlaveImp> fImp;
};

// A master client that records every progress call.
class TestControl : public RCP_RenderControl {
public:
    struct Call {
        std::string name;
        bool sending;
        int32_t done;
        int32_t total;
    };

    TestControl(const Net_Address& slave, int32_t masterId);
    void Progress(const char* fileName, bool sending, int32_t done, int32_t total) override;

    std::vector<Call> calls;
    // done of every call, in order.
    std::vector<int32_t> Done() const;
};

#endif
