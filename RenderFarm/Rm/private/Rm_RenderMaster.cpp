/*
 * Drives one frame through a remote slave on a thread of its own. Render makes a client, claims
 * the slave, has SendJobFiles send the inputs and the rewritten control file, then polls until
 * progress reaches 1000, fetches the output and lets the slave go. Each outcome is posted to the
 * main queue. The client in use is shared with RequestTerminate through fActive under
 * fActiveMutex, which is how another thread can cut a blocked exchange.
 */
#include "Rm_RenderMaster.h"

#include "Rm_MainEvent.h"
#include "Rm_RCP.h"

#include "Comm_EventQueue.h"
#include "FS_Exception.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "RCP_ControlFile.h"
#include "RCP_ExceptionX.h"
#include "RTP_Connection.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
#include "Strm_FileStream.h"
#include "Thds_ExceptionX.h"
#include "Thds_Time.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Quarrix;

namespace {

const char kSentControlFile[] = "Pixlor_temp";
// SendJobFiles writes this name into the control file's output entry and Render fetches the frame
// by it, so both must use the same constant.
const char kSlaveOutput[] = "Drovemark_Output.img";

// Gives an empty string for a locator without components, so GetLastComponent is asked only where
// there is one.
std::string LastComponent(const FS_Locator& file)
{
    return file.GetComponentCount() > 0 ? std::string(file.GetLastComponent().CStr())
                                        : std::string();
}

FS_Locator SingleName(const char* name)
{
    FS_Locator path;
    path.AppendComponent(name);
    return path;
}

} // namespace

// "tex~1.img" and "$wood.img" are kept, "wood.img" is not; a locator without components gives
// false.
bool Rm_IsKeptFileName(const FS_Locator& file)
{
    const std::string name = LastComponent(file);
    return name.find_first_of("~$") != std::string::npos;
}

// Without a master id MakeClient takes the client constructor that has no id argument, so the 0 in
// fMasterId is not used.
Rm_RenderMaster::Rm_RenderMaster(Comm_EventQueue& mainQueue, const Net_Address& slave)
    : fMainQueue(mainQueue), fSlave(slave), fHasMasterId(false), fMasterId(0),
      fTimeOut(kTimeOut), fActive(nullptr)
{
}

Rm_RenderMaster::Rm_RenderMaster(Comm_EventQueue& mainQueue, const Net_Address& slave,
                                 int32_t masterId)
    : fMainQueue(mainQueue), fSlave(slave), fHasMasterId(true), fMasterId(masterId),
      fTimeOut(kTimeOut), fActive(nullptr)
{
}

int32_t Rm_RenderMaster::Run()
{
    Post(new Rm_MainEventIdle(this));
    RunEventLoop(*this);
    return kExitCode;
}

void Rm_RenderMaster::RequestTerminate()
{
    // The flag has to be set before the connection is cut: Render looks at it to tell an exchange
    // broken by a stop from a real failure, which it would post as an error.
    Comm_QueueThread::RequestTerminate();
    PostEvent(new Rm_RenderEventAbort);
    // Held across Abort, so that Render cannot clear fActive and destroy the client in the middle
    // of the call.
    std::lock_guard<std::mutex> lock(fActiveMutex);
    if (fActive)
        fActive->Abort();
}

void Rm_RenderMaster::Abort(Rm_RenderEventAbort&)
{
    RequestTerminate();
}

void Rm_RenderMaster::SetActive(Rm_RCP* client)
{
    std::lock_guard<std::mutex> lock(fActiveMutex);
    fActive = client;
}

void Rm_RenderMaster::Post(Comm_Event* event)
{
    fMainQueue.Post(event);
}

void Rm_RenderMaster::Pause(int32_t milliseconds)
{
    // The unsigned difference stays right when the 32-bit count wraps: from 0xFFFFFFF0 to
    // 0x00000010 it gives 32.
    const uint32_t start = Thds_CurrentMilliseconds();
    for (;;) {
        CheckTerminate();
        const uint32_t passed = Thds_CurrentMilliseconds() - start;
        if (passed >= uint32_t(milliseconds))
            return;
        // The last nap is cut to what is left: a pause of 120 ms sleeps about 50, 50 and 20, with
        // the stop flag looked at before each.
        Thds_Sleep(std::min<uint32_t>(50, uint32_t(milliseconds) - passed));
    }
}

std::unique_ptr<Rm_RCP> Rm_RenderMaster::MakeClient()
{
    std::unique_ptr<Rm_RCP> client =
        fHasMasterId ? std::make_unique<Rm_RCP>(fSlave, fMasterId, fMainQueue, *this)
                     : std::make_unique<Rm_RCP>(fSlave, fMainQueue, *this);
    client->GetTransport().SetTimeOut(fTimeOut);
    return client;
}

void Rm_RenderMaster::ReleaseAfterFailure(Rm_RCP& client)
{
    // With the default time-out this is a single attempt of min(300, 10) = 10 seconds.
    client.GetTransport().SetAttempts(1);
    client.GetTransport().SetTimeOut(std::min<int32_t>(fTimeOut, kReleaseLimit));
    client.Release();
}

void Rm_RenderMaster::ReleaseOnStop(Rm_RCP& client)
{
    // The stop cut the frame's exchange; the goodbye goes on a connection of its own.
    client.GetTransport().ClearAbort();
    try {
        ReleaseAfterFailure(client);
    } catch (...) {
        // The thread ends all the same; the slave frees itself when its master is gone.
    }
}

void Rm_RenderMaster::Render(Rm_RenderEventRender& event)
{
    std::unique_ptr<Rm_RCP> client;
    try {
        client = MakeClient();
    } catch (...) {
        Post(new Rm_MainEventError(this, "Couldn't access slave machine"));
        return;
    }
    SetActive(client.get());
    // Declared after the client and so destroyed before it on every way out, exceptions included:
    // fActive never points at a client that is gone.
    struct Inactive {
        Rm_RenderMaster& thread;
        ~Inactive() { thread.SetActive(nullptr); }
    } inactive{*this};

    // The wait comes before the claim, so the slave is not held meanwhile, and a stop during it
    // leaves nothing to release.
    if (event.GetDelay() > 0)
        Pause(event.GetDelay());
    // A failed claim returns without a release, as the slave was not obtained for this frame.
    try {
        client->Acquire(event.GetJobFolderName().c_str(), event.GetDisplayName().c_str());
    } catch (const RCP_SlaveIsBusyX& busy) {
        Post(new Rm_MainEventSlaveBusy(this, busy.GetOwnerId(), busy.GetOwnerName().CStr()));
        return;
    } catch (...) {
        // A stop that cut the exchange is a stop, not a slave out of reach.
        CheckTerminate();
        Post(new Rm_MainEventError(this, "Couldn't access slave machine"));
        return;
    }

    try {
        SendJobFiles(*client, event.GetControlFile());
        Post(new Rm_MainEventRendering(this, 0));
        client->StartRendering();
        for (;;) {
            CheckTerminate();
            Pause(kPollInterval);
            int32_t rendering = 0;
            uint16_t progress = 0;
            PollStatus(*client, rendering, progress);
            // The end is not posted from the loop: 1000 goes out only after the frame has been
            // fetched and the slave released.
            if (progress >= 1000)
                break;
            Post(new Rm_MainEventRendering(this, progress));
        }
        client->ReceiveFile(event.GetOutputFile(), kSlaveOutput);
        client->ReportFetched(LastComponent(event.GetOutputFile()).c_str());
        client->Release();
        Post(new Rm_MainEventRendering(this, 1000));
        Post(new Rm_MainEventIdle(this));
        return;
    } catch (const Thds_TerminateThreadX&) {
        ReleaseOnStop(*client);
        throw;
    } catch (...) {
        // An exchange cut by RequestTerminate can surface as any exception; with the flag set it
        // is turned into the thread's termination and no error is posted.
        if (IsTerminateRequested()) {
            ReleaseOnStop(*client);
            throw Thds_TerminateThreadX();
        }
        PostFailure();
    }
    ReleaseAfterFailure(*client);
}

// Shortens the transport's time-out for this exchange, min(300, 5) = 5 seconds by default, and
// puts it back afterwards so that fetching the frame has the full limit again.
void Rm_RenderMaster::PollStatus(Rm_RCP& client, int32_t& rendering, uint16_t& progress)
{
    RTP_Connection& transport = client.GetTransport();
    transport.SetTimeOut(std::min<int32_t>(fTimeOut, kHeartbeat));
    try {
        client.GetStatus(rendering, progress);
    } catch (const RTP_TimeOutX&) {
        transport.SetTimeOut(fTimeOut);
        throw SilentSlave();
    }
    transport.SetTimeOut(fTimeOut);
}

void Rm_RenderMaster::PostFailure()
{
    // Rethrows the exception in hand to sort it by type; called outside a handler, this would end
    // the program through std::terminate. The first handler that matches wins, so the general ones
    // stay last.
    try {
        throw;
    } catch (const RCP_SlaveIsBusyX& busy) {
        // The slave's renderer has not yet let go of an earlier frame: try again later.
        Post(new Rm_MainEventSlaveBusy(this, busy.GetOwnerId(), busy.GetOwnerName().CStr()));
    } catch (const RCP_LocalFileX& local) {
        Post(new Rm_MainEventError(this,
                                   "Couldn't write the frame into the folder " +
                                       local.GetFolder() + ": " + local.GetReason(),
                                   Rm_MainEventError::kMasterFault));
    } catch (const SilentSlave&) {
        char text[96];
        std::snprintf(text, sizeof text, "The slave stopped answering (no status within %d s)",
                      int(std::min<int32_t>(fTimeOut, kHeartbeat)));
        Post(new Rm_MainEventError(this, text));
    } catch (const RCP_ExceptionX& failure) {
        Post(new Rm_MainEventError(this, Rm_RCPErrorText(failure.GetName())));
    } catch (...) {
        Post(new Rm_MainEventError(this, "Unknown error"));
    }
}

void Rm_RenderMaster::SendJobFiles(Rm_RCP& client, const FS_Locator& controlFile)
{
    // The stream has a scope of its own, so it is closed before the same file is opened again for
    // writing below.
    RCP_ControlFileEntries entries;
    {
        Strm_FileStream stream(controlFile, 0, false);
        RCP_ReadControlFileEntries(stream, entries);
    }
    fUsedNames.clear();
    for (RCP_ControlFileEntry& entry : entries) {
        CheckTerminate();
        // Entries with flags 0 are inputs and are sent; the output entry only gets its name on the
        // slave; entries with other flags stay as they are.
        if (entry.GetFlags() == 0) {
            FS_Locator original;
            entry.GetOriginalPath(original);
            std::string name;
            if (Rm_IsKeptFileName(original)) {
                name = LastComponent(original);
            } else {
                FWDynamicString path;
                FS_GetPathName(original, path);
                // The name comes from the whole path, so files with the same name in different
                // folders get different names unless their checksums clash. A clash moves on to
                // the next free number: if 1A2B3C4D is taken, the second file becomes mat_1A2B3C4E
                // with its extension.
                uint32_t checksum = RTP_Adler32(path.CStr(), path.Length());
                while (fUsedNames.count(checksum))
                    ++checksum;
                fUsedNames.insert(checksum);
                FWDynamicString extension;
                FS_GetExtensionForType(original.GetFileType(), extension);
                char hex[16];
                std::snprintf(hex, sizeof hex, "%08X", unsigned(checksum));
                name = std::string("mat_") + hex + "." + extension.CStr();
            }
            entry.SetLocalPath(SingleName(name.c_str()));
            client.SendFile(original, name.c_str());
        } else if (entry.GetFlags() == RCP_ControlFileEntry::kOutputFile) {
            entry.SetLocalPath(SingleName(kSlaveOutput));
        }
    }
    {
        // The local paths set in the loop exist only in memory until this write, so the control
        // file must be sent after it; by then the inputs it names have been sent too.
        Strm_FileStream stream(controlFile, 2, false);
        RCP_WriteControlFileEntries(stream, entries);
    }
    client.SendFile(controlFile, kSentControlFile);
}
