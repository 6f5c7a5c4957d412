#include "RCP_Handlers.h"

#include "RCP_Codec.h"
#include "RCP_ControlFile.h"
#include "RCP_ExceptionX.h"
#include "RCP_FileCommands.h"
#include "RCP_Owner.h"
#include "RCP_FileTransfer.h"
#include "RCP_Results.h"
#include "RCP_SlaveFiles.h"

#include "FS_DateTime.h"
#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "IPC_Process.h"
#include "Net_ExceptionX.h"
#include "RTP_ExceptionX.h"
#include "RTP_Request.h"
#include "RTP_Server.h"
#include "Strm_FileStream.h"
#include "Strm_MemoryStream.h"
#include "Strm_StreamUtil.h"

#include <memory>
#include <vector>

using namespace Quarrix;

namespace {

// The failures each kind of handler turns into which code (the columns of the result
// table).
enum Column { kPlain, kIsCurrent, kPutChunk, kGetChunk, kRender };

uint16_t CodeFor(const Env_ExceptionX& failure, Column column)
{
    struct Row {
        bool (*matches)(const Env_ExceptionX&);
        uint16_t codes[5];  // plain, is-current, put, get, render
    };
    static const Row kRows[] = {
        {[](const Env_ExceptionX& e) { return dynamic_cast<const FS_FileNotFoundX*>(&e) != nullptr; },
         {1, 1, kRCP_FileNotFound, kRCP_FileNotFound, kRCP_FileNotFound}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const FS_DiskFullX*>(&e) != nullptr; },
         {1, 1, kRCP_DiskFull, 1, 1}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const FS_EndOfDataX*>(&e) != nullptr; },
         {1, 1, kRCP_EndOfData, kRCP_EndOfData, kRCP_EndOfData}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const FS_ReadErrorX*>(&e) != nullptr; },
         {1, 1, 1, kRCP_ReadError, kRCP_ReadError}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const FS_WriteErrorX*>(&e) != nullptr; },
         {1, 1, kRCP_WriteError, 1, 1}},
        {[](const Env_ExceptionX& e) {
             return dynamic_cast<const FS_InvalidPrivilegeX*>(&e) != nullptr ||
                    dynamic_cast<const FS_InvalidAccessX*>(&e) != nullptr;
         },
         {1, kRCP_NoPrivilege, kRCP_NoPrivilege, kRCP_NoPrivilege, kRCP_NoPrivilege}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const RCP_BadRequestX*>(&e) != nullptr; },
         {1, kRCP_BadRequest, kRCP_BadRequest, kRCP_BadRequest, kRCP_BadRequest}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const RCP_PixlorNotFoundX*>(&e) != nullptr; },
         {1, 1, 1, 1, kRCP_PixlorNotFound}},
        {[](const Env_ExceptionX& e) { return dynamic_cast<const RCP_CantLaunchPixlorX*>(&e) != nullptr; },
         {1, 1, 1, 1, kRCP_CantLaunchPixlor}},
    };
    for (const Row& row : kRows) {
        if (row.matches(failure))
            return row.codes[column];
    }
    return kRCP_Failure;
}

// Runs a handler's work and answers its failure: a broken connection cannot be answered
// and goes on to the transaction; everything else becomes the code of the handler's column.
template <class Work>
void Answer(RTP_Server& server, const RTP_Request& request, Column column, Work work)
{
    uint16_t code = kRCP_Failure;
    try {
        work();
        return;
    } catch (const RTP_ExceptionX&) {
        throw;
    } catch (const Net_ExceptionX&) {
        throw;
    } catch (const RCP_SlaveIsBusyX&) {
        if (column != kPlain) {
            RCP_SendOwnerBusyResult(server, request);
            return;
        }
    } catch (const Env_ExceptionX& failure) {
        code = CodeFor(failure, column);
    } catch (...) {
        // An allocation failure or a process failure of the framework's family: the
        // command failed, the slave goes on.
    }
    RCP_SendResult(server, request, code);
}

// The transfer in this direction that the connection has open, else a new one (a transfer
// the other way ends).
std::unique_ptr<RCP_FileTransfer> TakeTransfer(RTP_Server& server,
                                               RCP_FileTransfer::Direction direction)
{
    const RCP_FileTransfer* open = dynamic_cast<RCP_FileTransfer*>(server.GetContext());
    if (!open || open->GetDirection() != direction) {
        server.SetContext(nullptr);
        return std::make_unique<RCP_FileTransfer>(direction);
    }
    return std::unique_ptr<RCP_FileTransfer>(
        static_cast<RCP_FileTransfer*>(server.TakeContext().release()));
}

// Settles whether a chunk goes on with the transfer: the same file, the next chunk, and
// nothing come into "Temp" since (while the file stays open in it, the job folder is there,
// and the file passed its checks when it was opened). Otherwise the chunk is taken as one
// that comes alone: the transfer is closed, the job folder prepared and the file checked,
// and the caller opens it. file is the slave's file either way.
bool ContinuesTransfer(RCP_FileTransfer& transfer, const FWString& name, uint32_t type,
                       int32_t index, FS_Locator& file)
{
    FS_Locator jobFolder;
    RCP_GetOwnerJobFolder(jobFolder);
    file = jobFolder;
    file.AppendComponent(name);
    file.SetFileType(type);
    if (transfer.Continues(file, index) && RCP_IsTempUnchanged(jobFolder, transfer.GetTempWatch()))
        return true;
    transfer.Close();
    RCP_PrepareJobFolder(jobFolder, &transfer.GetTempWatch());
    RCP_MakeSlaveFile(jobFolder, name, type, file);
    return false;
}

} // namespace

void RCP_HandleAcquire(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                       uint32_t peerAddress, const FWString& jobFolderName,
                       const FWString& jobDisplayName)
{
    Answer(server, request, kPlain, [&] {
        // Id 0 reads as nobody: an owner of that id would leave every other master facing a
        // busy slave that says nobody owns it.
        if (masterId == 0) {
            RCP_SendResult(server, request, kRCP_BadRequest);
            return;
        }
        int32_t id = masterId;
        FWDynamicString folderName(jobFolderName);
        FWDynamicString displayName(jobDisplayName);
        if (RCP_Owner::Acquire(id, peerAddress, folderName, displayName))
            RCP_SendOkResult(server, request);
        else
            RCP_SendBusyResult(server, request, id, displayName);
    });
}

void RCP_HandleRelease(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                       uint32_t peerAddress)
{
    Answer(server, request, kPlain, [&] {
        if (RCP_Owner::IsOwnedByAnother(masterId, peerAddress)) {
            RCP_SendOwnerBusyResult(server, request);
            return;
        }
        RCP_Owner::Release();
        RCP_SendOkResult(server, request);
    });
}

void RCP_HandleIsCurrent(RTP_Server& server, const RTP_Request& request, uint32_t peerAddress)
{
    Answer(server, request, kIsCurrent, [&] {
        FWDynamicString name;
        uint32_t type;
        int32_t size;
        FS_DateTime date;
        RCP_ParseIsCurrentCommand(request, peerAddress, name, type, size, date);
        RCP_CheckPlainComponent(name);
        FS_Locator jobFolder;
        RCP_PrepareJobFolder(jobFolder);
        FS_Locator file;
        RCP_MakeSlaveFile(jobFolder, name, type, file);
        // The size and the date are only asked of a file that exists, the date only when
        // the size agrees. Every frame's control file comes under one name, and a job's
        // control files are written within a second at the same size: the copy of the last
        // frame is never taken for this frame's.
        const bool current = !RCP_IsRendererControlFileName(name) && FS_FileExists(file) &&
                             size >= 0 &&
                             FS_GetFileSize(file) == static_cast<uint32_t>(size) &&
                             FS_GetModificationDate(file) == date;
        RCP_SendIsCurrentResult(server, request, current);
    });
}

void RCP_HandlePutChunk(RTP_Server& server, const RTP_Request& request, uint32_t peerAddress)
{
    Answer(server, request, kPutChunk, [&] {
        FWDynamicString name;
        uint32_t type;
        FS_DateTime date;
        int32_t index;
        int32_t chunkSize;
        uint32_t length;
        uint32_t offset;
        RCP_ParsePutChunkCommand(request, peerAddress, name, type, date, index, chunkSize,
                                 length, offset);
        RCP_CheckPlainComponent(name);
        // Whatever fails from here on closes the transfer with its file.
        std::unique_ptr<RCP_FileTransfer> transfer = TakeTransfer(server, RCP_FileTransfer::kPut);
        FS_Locator file;
        const uint32_t position = static_cast<uint32_t>(index) * static_cast<uint32_t>(chunkSize);
        if (!ContinuesTransfer(*transfer, name, type, index, file)) {
            if (index == 0) {
                // Chunk 0 begins a new copy, even an empty one.
                if (FS_FileExists(file))
                    FS_DeleteFile(file);
            } else {
                // A master sends its chunks in order; a chunk beyond the end of the copy
                // would only make the slave fill the gap.
                uint32_t size = 0;
                try {
                    size = FS_GetFileSize(file);
                } catch (const FS_FileNotFoundX&) {
                    throw RCP_BadRequestX();
                }
                if (size < position)
                    throw RCP_BadRequestX();
            }
            transfer->Open(file);
        } else if (transfer->GetSize() < position) {
            throw RCP_BadRequestX();
        }
        transfer->Write(index, position, request.GetBytes() + offset, length);
        if (length < static_cast<uint32_t>(chunkSize)) {
            // A short chunk is the last one; an empty one ends a file whose size is a
            // multiple of the chunk size. The file is complete and closed before it is
            // stamped.
            transfer.reset();
            FS_SetModificationDate(file, date);
        } else {
            server.SetContext(std::move(transfer));
        }
        RCP_SendChunkStoredResult(server, request);
    });
}

void RCP_HandleGetChunk(RTP_Server& server, const RTP_Request& request, uint32_t peerAddress)
{
    Answer(server, request, kGetChunk, [&] {
        FWDynamicString name;
        uint32_t type;
        int32_t index;
        int32_t chunkSize;
        RCP_ParseGetChunkCommand(request, peerAddress, name, type, index, chunkSize);
        RCP_CheckPlainComponent(name);
        std::unique_ptr<RCP_FileTransfer> transfer = TakeTransfer(server, RCP_FileTransfer::kGet);
        FS_Locator file;
        if (!ContinuesTransfer(*transfer, name, type, index, file))
            transfer->Open(file);

        const uint32_t position = static_cast<uint32_t>(index) * static_cast<uint32_t>(chunkSize);
        const uint32_t size = transfer->GetSize();
        if (position > size)
            throw FS_EndOfDataX();
        uint32_t length = size - position;
        if (length > static_cast<uint32_t>(chunkSize))
            length = static_cast<uint32_t>(chunkSize);
        const uint8_t* data = transfer->Read(index, position, length);
        uint8_t head[kRCP_ResultDataOffset + 4];
        Strm_MemoryStream headStream(head, sizeof head);
        RCP_WriteResultHeader(headStream, kRCP_Success);
        Strm_PutLong(headStream, static_cast<int32_t>(length));
        // The bytes go from the transfer's buffer, behind the head.
        server.SendResponse(request, head, sizeof head, data, length);
        // A short chunk is the file's last: the master asks for no more.
        if (length == static_cast<uint32_t>(chunkSize))
            server.SetContext(std::move(transfer));
    });
}

void RCP_HandleRender(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                      uint32_t peerAddress)
{
    Answer(server, request, kRender, [&] {
        // Only the owner renders; with nobody owning the slave there is no job to render.
        if (!RCP_Owner::IsOwnedBy(masterId, peerAddress)) {
            RCP_SendOwnerBusyResult(server, request);
            return;
        }
        FS_Locator jobFolder;
        RCP_PrepareJobFolder(jobFolder);
        RCP_PlaceRendererControlFile(jobFolder);

        FS_Locator renderer;
        RCP_GetRendererProgram(renderer);
        if (!FS_FileExists(renderer))
            throw RCP_PixlorNotFoundX();
        try {
            IPC_LaunchApplication(renderer);
        } catch (...) {
            throw RCP_CantLaunchPixlorX();
        }
        RCP_SendOkResult(server, request);
    });
}

void RCP_HandleStatus(RTP_Server& server, const RTP_Request& request)
{
    Answer(server, request, kPlain, [&] { RCP_SendRenderingStatus(server, request, true, 500); });
}

void RCP_HandleAbort(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                     uint32_t peerAddress)
{
    Answer(server, request, kPlain, [&] {
        // Only the owner stops a rendering; a slave that nobody owns honours nobody.
        if (RCP_Owner::IsOwnedBy(masterId, peerAddress))
            RCP_SendOkResult(server, request);
        else
            RCP_SendOwnerBusyResult(server, request);
    });
}
