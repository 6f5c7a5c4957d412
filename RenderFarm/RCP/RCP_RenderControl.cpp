#include "RCP_RenderControl.h"

#include "RCP_Codec.h"
#include "RCP_ExceptionX.h"
#include "RCP_LocalFile.h"
#include "RCP_Transactions.h"
#include "RCP_WindowedSend.h"

#include "FS_DateTime.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "Net_AddressUtil.h"
#include "RTP_Connection.h"
#include "Strm_FileStream.h"
#include "Strm_MemoryStream.h"

#include <climits>
#include <exception>
#include <functional>
#include <vector>

using namespace Quarrix;

namespace {

// The name the callback reports: the file's last component.
FWDynamicString ProgressName(const FS_Locator& file)
{
    return file.GetComponentCount() > 0 ? FWDynamicString(file.GetLastComponent())
                                        : FWDynamicString();
}

void DeleteQuietly(const FS_Locator& file)
{
    try {
        if (FS_FileExists(file))
            FS_DeleteFile(file);
    } catch (...) {
        // The file stays behind; the next fetch of the same file replaces it.
    }
}

// File positions are signed 32-bit on both sides.
constexpr int32_t kLastChunkIndex = INT32_MAX / int32_t(kRCP_ChunkSize);

} // namespace

RCP_RenderControl::RCP_RenderControl(const Net_Address& slave)
    : RCP_RenderControl(slave, static_cast<int32_t>(Net_GetLocalAddress()))
{
}

RCP_RenderControl::RCP_RenderControl(const Net_Address& slave, int32_t masterId)
    : fTransport(std::make_unique<RTP_Connection>(slave))
{
    fHeader.masterId = masterId;
}

RCP_RenderControl::~RCP_RenderControl() = default;

void RCP_RenderControl::Acquire(const char* jobFolderName, const char* jobDisplayName)
{
    fHeader.jobFolderName.Set(jobFolderName);
    fHeader.jobDisplayName.Set(jobDisplayName);
    RCP_RequestAcquire(*fTransport, fHeader);
}

void RCP_RenderControl::Release()
{
    RCP_RequestRelease(*fTransport, fHeader);
    fHeader.jobFolderName.SetLength(0);
    fHeader.jobDisplayName.SetLength(0);
}

void RCP_RenderControl::SendFile(const FS_Locator& local, const char* remoteName)
{
    const uint32_t type = local.GetFileType();
    const uint32_t fileSize = FS_GetFileSize(local);
    if (fileSize > static_cast<uint32_t>(INT32_MAX))
        throw RCP_ExceptionX();
    const int32_t size = static_cast<int32_t>(fileSize);
    const FS_DateTime date = FS_GetModificationDate(local);
    if (RCP_RequestIsCurrent(*fTransport, fHeader, remoteName, type, size, date))
        return;

    const FWDynamicString name = ProgressName(local);
    Strm_FileStream stream(local, 0, false);
    if (fWindow > 1) {
        Progress(name.CStr(), true, 0, size);
        RCP_SendChunksWindowed(*fTransport, fHeader, remoteName, type, date, stream, size, fWindow,
                               [&](int32_t done) { Progress(name.CStr(), true, done, size); });
        return;
    }
    // Two buffers: the next chunk is read from the file into one while the slave writes the
    // chunk sent from the other, so that the reading costs no time of its own.
    std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(kRCP_ChunkSize),
                                       std::vector<uint8_t>(kRCP_ChunkSize)};
    Strm_MemoryStream command;
    const int32_t chunks = size / int32_t(kRCP_ChunkSize) + 1;
    auto lengthOf = [&](int32_t i) {
        return i == chunks - 1 ? uint32_t(size) % kRCP_ChunkSize : kRCP_ChunkSize;
    };
    Progress(name.CStr(), true, 0, size);
    if (lengthOf(0) > 0)
        stream.Read(buffers[0].data(), lengthOf(0));
    for (int32_t i = 0; i < chunks; ++i) {
        const bool last = i == chunks - 1;
        const uint32_t length = lengthOf(i);
        // A failed read is the failure of the next chunk: it comes out after this chunk's
        // progress, as it would had the read come after this chunk's exchange.
        std::exception_ptr readFailure;
        std::function<void()> readNext;
        if (!last && lengthOf(i + 1) > 0) {
            readNext = [&, i] {
                try {
                    stream.Read(buffers[(i + 1) % 2].data(), lengthOf(i + 1));
                } catch (...) {
                    readFailure = std::current_exception();
                }
            };
        }
        RCP_RequestPutChunk(*fTransport, fHeader, remoteName, type, date, i,
                            buffers[i % 2].data(), length, command, readNext);
        Progress(name.CStr(), true, last ? size : (i + 1) * int32_t(kRCP_ChunkSize), size);
        if (readFailure)
            std::rethrow_exception(readFailure);
    }
}

void RCP_RenderControl::ReceiveFile(const FS_Locator& local, const char* remoteName)
{
    const uint32_t type = local.GetFileType();
    const FWDynamicString name = ProgressName(local);
    const FS_Locator partial = RCP_PartialFileFor(local);
    try {
        {
            std::unique_ptr<Strm_FileStream> opened;
            RCP_LocalFileStep(partial, [&] { opened.reset(new Strm_FileStream(partial, 1, false)); });
            Strm_FileStream& stream = *opened;
            // Two buffers: a chunk is written to the file from one while the next one is
            // asked for into the other, so that the writing costs no time of its own.
            std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(kRCP_ChunkSize),
                                               std::vector<uint8_t>(kRCP_ChunkSize)};
            uint32_t received = 0;  // the length of the chunk not yet written
            auto writeReceived = [&](int32_t n) {
                if (received > 0)
                    RCP_LocalFileStep(partial,
                                  [&] { stream.Write(buffers[n % 2].data(), received); });
                Progress(name.CStr(), false, static_cast<int32_t>(stream.GetPosition()), 0);
            };
            for (int32_t n = 0;; ++n) {
                // A slave that never sends a short chunk must not fill the disk.
                if (n > kLastChunkIndex)
                    throw RCP_BadResponseX();
                // The chunk before is written while this one is on its way; its failure
                // comes out once this exchange is over.
                std::exception_ptr writeFailure;
                std::function<void()> writeBefore;
                if (n > 0) {
                    writeBefore = [&, n] {
                        try {
                            writeReceived(n - 1);
                        } catch (...) {
                            writeFailure = std::current_exception();
                        }
                    };
                }
                uint32_t length = kRCP_ChunkSize;
                RCP_RequestGetChunk(*fTransport, fHeader, remoteName, type, n,
                                    buffers[n % 2].data(), length, writeBefore);
                if (writeFailure)
                    std::rethrow_exception(writeFailure);
                received = length;
                if (length < kRCP_ChunkSize) {
                    writeReceived(n);
                    break;
                }
            }
        }
        RCP_LocalFileStep(local, [&] { FS_ReplaceFile(partial, local); });
    } catch (...) {
        DeleteQuietly(partial);
        throw;
    }
}

void RCP_RenderControl::StartRendering()
{
    RCP_RequestStartRendering(*fTransport, fHeader);
}

void RCP_RenderControl::GetStatus(int32_t& rendering, uint16_t& progress)
{
    RCP_RequestStatus(*fTransport, fHeader, rendering, progress);
}

void RCP_RenderControl::Abort()
{
    fTransport->Abort();
}
