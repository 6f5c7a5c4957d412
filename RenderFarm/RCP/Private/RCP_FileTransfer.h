#ifndef RENDERFARM_RCP_FILETRANSFER_H
#define RENDERFARM_RCP_FILETRANSFER_H

#include "RCP_FolderWatch.h"

#include "FS_Locator.h"
#include "RTP_ServerContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quarrix {
class Strm_FileStream;
}

// A file that goes over one connection chunk by chunk, to the slave (put) or from it (get),
// kept open from one chunk to the next: opening and closing the file, and listing the job's
// "Temp" folder, for every chunk cost the slave more than moving the chunk. The connection
// keeps it (as its server's context) only between the full chunks of one file; the last,
// short chunk, any other command and the end of the connection close it. Every chunk is
// still checked as if it came alone.
class RCP_FileTransfer : public RTP_ServerContext {
public:
    enum Direction { kPut, kGet };

    explicit RCP_FileTransfer(Direction direction);
    ~RCP_FileTransfer() override;

    Direction GetDirection() const { return fDirection; }
    // The chunk goes on with this transfer: the same file (and type), the chunk after the
    // last one moved.
    bool Continues(const Quarrix::FS_Locator& file, int32_t chunkIndex) const;
    // Closes the file this transfer had open, if any, and opens this one: for a put, for
    // reading and writing (created when missing, its contents kept); for a get, for reading
    // (FS_FileNotFoundX when it is missing).
    void Open(const Quarrix::FS_Locator& file);
    void Close();
    uint32_t GetSize();
    // Writes a put's chunk at its place.
    void Write(int32_t chunkIndex, uint32_t position, const void* data, uint32_t length);
    // Reads a get's chunk from its place into a buffer that the transfer keeps; answers
    // where the bytes are.
    const uint8_t* Read(int32_t chunkIndex, uint32_t position, uint32_t length);

    // Watches the job's "Temp" folder while the transfer runs.
    RCP_FolderWatch& GetTempWatch() { return fTempWatch; }

private:
    Direction fDirection;
    Quarrix::FS_Locator fFile;
    std::unique_ptr<Quarrix::Strm_FileStream> fStream;
    int32_t fNextIndex;
    std::vector<uint8_t> fBuffer;
    RCP_FolderWatch fTempWatch;
};

#endif
