#include "RCP_FileTransfer.h"

#include "Strm_FileStream.h"

using namespace Quarrix;

RCP_FileTransfer::RCP_FileTransfer(Direction direction)
    : fDirection(direction), fNextIndex(-1)
{
}

RCP_FileTransfer::~RCP_FileTransfer() = default;

bool RCP_FileTransfer::Continues(const FS_Locator& file, int32_t chunkIndex) const
{
    return fStream && chunkIndex > 0 && chunkIndex == fNextIndex && file == fFile &&
           file.GetFileType() == fFile.GetFileType();
}

void RCP_FileTransfer::Open(const FS_Locator& file)
{
    Close();
    fStream = std::make_unique<Strm_FileStream>(file, fDirection == kPut ? 2 : 0, false);
    fFile = file;
}

void RCP_FileTransfer::Close()
{
    fStream.reset();
    fNextIndex = -1;
}

uint32_t RCP_FileTransfer::GetSize()
{
    return fStream->GetSize();
}

void RCP_FileTransfer::Write(int32_t chunkIndex, uint32_t position, const void* data,
                             uint32_t length)
{
    // Should this fail, the next chunk must not take the file for one written up to here.
    fNextIndex = -1;
    fStream->SetPosition(position);
    if (length > 0)
        fStream->Write(data, length);
    fNextIndex = chunkIndex + 1;
}

const uint8_t* RCP_FileTransfer::Read(int32_t chunkIndex, uint32_t position, uint32_t length)
{
    fNextIndex = -1;
    // One block for all the chunks: a fresh one of a chunk's size costs more than reading it.
    if (fBuffer.size() < length)
        fBuffer.resize(length);
    if (length > 0) {
        fStream->SetPosition(position);
        fStream->Read(fBuffer.data(), length);
    }
    fNextIndex = chunkIndex + 1;
    return fBuffer.data();
}
