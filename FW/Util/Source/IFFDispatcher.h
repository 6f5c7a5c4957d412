#ifndef IFFDISPATCHER_H
#define IFFDISPATCHER_H

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

class FWStream;
class IFFInterface;
class PersistentObj;

// A four-character block id as a number, first character in the most significant byte.
constexpr uint32_t IFFMakeID(const char (&code)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24)
         | (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16)
         | (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8)
         | static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Writes and reads nested IFF blocks (id, payload size, payload) on any stream, checking
// that every block is closed with the id and size it was opened with, and keeps the
// handlers that write and read persistent objects by type. One dispatcher serves one file
// operation; after a failed read it is discarded.
class IFFDispatcher {
public:
    enum Mode : int32_t { kIdle = 0, kWriting = 1, kReading = 2 };

    struct IFFBlockRecord {
        int32_t previousMode;
        uint32_t id;
        int32_t sizeFieldPosition;
        uint32_t size;      // reading only
        uint32_t serial;    // tells records apart for the transaction guard
    };

    struct IFFTypeEntry {
        std::type_index type;
        uint32_t id;
        IFFInterface* handler;
    };

    IFFDispatcher();
    ~IFFDispatcher();

    void BeginWriteBlock(FWStream& stream, uint32_t id);
    void EndWriteBlock(FWStream& stream, uint32_t id);
    // Also refuses a block whose size runs past the end of the block that holds it (or of
    // the stream, for an outermost block), so that no size taken from damaged data is
    // trusted further than the data itself.
    void BeginReadBlock(FWStream& stream, uint32_t& id, uint32_t& size);
    void EndReadBlock(FWStream& stream, uint32_t id, uint32_t size);
    // Reads the next header and moves back; stack and mode are untouched.
    void PeekBlockHeader(FWStream& stream, uint32_t& id, uint32_t& size);

    // Takes the handler over only on success.
    void RegisterType(const std::type_info& type, uint32_t id, IFFInterface* handler);
    void UnregisterHandler(IFFInterface* handler);

    void WriteObject(FWStream& stream, PersistentObj* object);
    PersistentObj* ReadObject(FWStream& stream);

    bool IsRegistered(const PersistentObj* object) const;
    const IFFTypeEntry* FindByType(const std::type_info& type) const;
    const IFFTypeEntry* FindByIFF(uint32_t id) const;

    int32_t GetMode() const { return fMode; }
    // Number of blocks open.
    int32_t GetDepth() const { return static_cast<int32_t>(fStack.size()); }
    // The innermost open block, or null.
    const IFFBlockRecord* GetTopBlock() const { return fStack.empty() ? nullptr : &fStack.back(); }

private:
    IFFDispatcher(const IFFDispatcher&) = delete;
    IFFDispatcher& operator=(const IFFDispatcher&) = delete;

    friend class IFFTransaction;

    std::vector<IFFTypeEntry> fRegistry;
    std::vector<IFFBlockRecord> fStack;
    int32_t fMode;
    uint32_t fNextSerial;
};

#endif
