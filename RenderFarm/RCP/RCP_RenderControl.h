#ifndef RENDERFARM_RCP_RENDERCONTROL_H
#define RENDERFARM_RCP_RENDERCONTROL_H

#include "RCP_CommandHeader.h"

#include <cstdint>
#include <memory>

class Net_Address;
class RTP_Connection;

namespace Quarrix {
class FS_Locator;
}

// The master's side of the protocol for one slave: one operation per command over one
// transport connection. Every command carries the master id and the job names as they
// stand (empty before Acquire). Result codes other than 0 arrive as their exceptions,
// transport failures as the RTP_ family, a malformed answer as RCP_BadResponseX.
//
// Used by one thread; Abort is the one call from another.
class RCP_RenderControl {
public:
    // The master id is this machine's address (Net_GetLocalAddress); that look-up's
    // failures propagate. Nothing is connected yet.
    explicit RCP_RenderControl(const Net_Address& slave);
    // For a master that knows under which address the slave sees it.
    RCP_RenderControl(const Net_Address& slave, int32_t masterId);
    virtual ~RCP_RenderControl();

    // Called during transfers with the local file's last component: sending, with the file
    // size as total; receiving, with the bytes written so far and 0 as total.
    virtual void Progress(const char* fileName, bool sending, int32_t done, int32_t total) = 0;

    // Stores the names, then claims the slave; RCP_SlaveIsBusyX when another master owns it.
    void Acquire(const char* jobFolderName, const char* jobDisplayName);
    // Lets the slave go; the names are emptied only when the slave agreed.
    void Release();

    // Makes sure that the slave holds this file, with its size and date, under the name:
    // nothing is sent when its copy is current. A file goes in chunks of kRCP_ChunkSize and
    // always ends with a shorter one (an empty one when its size is a multiple of the chunk
    // size, 0 included), which makes the slave stamp it with the file's date. Progress is
    // called before the first chunk and after each.
    void SendFile(const Quarrix::FS_Locator& local, const char* remoteName);
    // Copies the slave's file into the local file. The bytes go to a temporary file beside
    // it, named for this fetch alone, which replaces the local file only when the whole file
    // has arrived: a failed fetch leaves the local file as it was. A failure of the local
    // disk (opening, writing or replacing the file) is RCP_LocalFileX. Progress is called
    // after each chunk.
    void ReceiveFile(const Quarrix::FS_Locator& local, const char* remoteName);

    // How many put-chunk requests SendFile keeps on their way at once: 1 (the default)
    // waits for each chunk's answer before the next goes; more let the slave, which answers
    // in order, write one chunk while the next ones travel (RCP_WindowedSend.h). 1 to 64.
    void SetWindow(int32_t chunks) { fWindow = chunks < 1 ? 1 : chunks > 64 ? 64 : chunks; }
    int32_t GetWindow() const { return fWindow; }

    void StartRendering();
    // rendering: 1 while the renderer works on the frame; progress in thousandths.
    void GetStatus(int32_t& rendering, uint16_t& progress);

    // Ends a transfer in progress on another thread; that thread's operation fails.
    void Abort();

    int32_t GetMasterId() const { return fHeader.masterId; }
    RTP_Connection& GetTransport() { return *fTransport; }

    RCP_RenderControl(const RCP_RenderControl&) = delete;
    RCP_RenderControl& operator=(const RCP_RenderControl&) = delete;

private:
    std::unique_ptr<RTP_Connection> fTransport;
    RCP_CommandHeader fHeader;
    int32_t fWindow = 1;
};

#endif
