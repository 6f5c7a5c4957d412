/*
 * Writes and reads nested blocks on a stream and passes persistent objects to the handler
 * registered for their type or block id. A stack holds a record for each open block, and the mode
 * keeps writing and reading from mixing while blocks are open. WriteObject and ReadObject open a
 * block, let the handler process the payload, which may open further blocks, and close it; begin
 * and end calls must therefore pair up, innermost first. When an operation throws, a guard object
 * restores the stack and mode, but not the stream position or bytes already written.
 */
#include "IFFDispatcher.h"

#include "FWStream.h"
#include "IFFExceptions.h"
#include "IFFInterface.h"
#include "PersistentObj.h"

#include <algorithm>

namespace {

const uint32_t kNoRecord = 0;   // serial numbers start at 1
const int64_t kHeaderSize = 8;

}  // namespace

// Undoes the one block record that a failed operation left on the stack. Operations nest
// (WriteObject runs BeginWriteBlock), and each level removes at most the record it pushed.
class IFFTransaction {
public:
    // Remembers the top record by serial number, so that the destructor can tell a record pushed
    // since then from the one that was there before.
    explicit IFFTransaction(IFFDispatcher& dispatcher)
        : fDispatcher(dispatcher),
          fEntryTop(dispatcher.fStack.empty() ? kNoRecord : dispatcher.fStack.back().serial),
          fCommitted(false)
    {
    }

    // Runs during unwinding. If EndWriteBlock throws inside WriteObject, its own guard sees an
    // unchanged top and pops nothing; the guard of WriteObject then removes the block that
    // WriteObject opened.
    ~IFFTransaction()
    {
        if (fCommitted)
            return;
        std::vector<IFFDispatcher::IFFBlockRecord>& stack = fDispatcher.fStack;
        if (!stack.empty() && stack.back().serial != fEntryTop)
            stack.pop_back();
        // With blocks still open the mode can stay as it is, since all blocks on the stack are of
        // one mode.
        if (stack.empty())
            fDispatcher.fMode = IFFDispatcher::kIdle;
    }

    void Commit() { fCommitted = true; }

private:
    IFFTransaction(const IFFTransaction&) = delete;
    IFFTransaction& operator=(const IFFTransaction&) = delete;

    IFFDispatcher& fDispatcher;
    uint32_t fEntryTop;
    bool fCommitted;
};

void IFFInterface::Initialize(void*) {}
void IFFInterface::Write(FWStream&, IFFDispatcher&, uint32_t, PersistentObj*) {}
// The default handler consumes nothing and returns null, so ReadObject accepts it only for a block
// with an empty payload.
PersistentObj* IFFInterface::Read(FWStream&, IFFDispatcher&, uint32_t, uint32_t) { return nullptr; }

// On success the dispatcher owns this handler and will delete it, so it must have been created
// with new.
void IFFInterface::Register(IFFDispatcher& dispatcher, const std::type_info& type, uint32_t id)
{
    dispatcher.RegisterType(type, id, this);
}

IFFDispatcher::IFFDispatcher() : fMode(kIdle), fNextSerial(1) {}

IFFDispatcher::~IFFDispatcher()
{
    // A handler registered under several types appears once per entry but is deleted once.
    std::vector<IFFInterface*> deleted;
    for (const IFFTypeEntry& entry : fRegistry) {
        if (std::find(deleted.begin(), deleted.end(), entry.handler) != deleted.end())
            continue;
        deleted.push_back(entry.handler);
        delete entry.handler;
    }
}

// Writes the id and a zero in place of the size, which is unknown until EndWriteBlock patches it.
// The record is pushed after both writes, so a failing stream leaves no open block behind.
void IFFDispatcher::BeginWriteBlock(FWStream& stream, uint32_t id)
{
    IFFTransaction transaction(*this);
    if (fMode == kReading)
        throw IFFUnexpectedMode();
    stream.WriteULong(id);
    const int32_t sizeFieldPosition = stream.GetPosition();
    stream.WriteULong(0);
    fStack.push_back(IFFBlockRecord{fMode, id, sizeFieldPosition, 0, fNextSerial++});
    fMode = kWriting;
    transaction.Commit();
}

// Closes the innermost block, which must carry the given id.
void IFFDispatcher::EndWriteBlock(FWStream& stream, uint32_t id)
{
    IFFTransaction transaction(*this);
    if (fStack.empty())
        throw IFFBlockNotOpen();
    if (fMode == kReading)
        throw IFFUnexpectedMode();
    const IFFBlockRecord& top = fStack.back();
    if (top.id != id)
        throw IFFUnexpectedIFF();
    const int32_t end = stream.GetPosition();
    // The 4 is the size field itself. A block begun at 0 has its size field at 4 and its payload
    // from 8; if it ends at 18, the size is 18 - 4 - 4 = 10. The 64-bit type lets a negative
    // result show.
    const int64_t size = static_cast<int64_t>(end) - top.sizeFieldPosition - 4;
    // The stream was moved back into the block's own header: there is no size to patch.
    if (size < 0)
        throw IFFUnexpectedSize();
    stream.SetPosition(top.sizeFieldPosition);
    stream.WriteULong(static_cast<uint32_t>(size));
    // Back to the end of the payload, or the next write would overwrite it.
    stream.SetPosition(end);
    // top refers into the stack, so the mode must be taken before the pop.
    fMode = top.previousMode;
    fStack.pop_back();
    transaction.Commit();
}

// Opens the next block and reports its id and size; both must be handed back unchanged to
// EndReadBlock.
void IFFDispatcher::BeginReadBlock(FWStream& stream, uint32_t& id, uint32_t& size)
{
    IFFTransaction transaction(*this);
    if (fMode == kWriting)
        throw IFFUnexpectedMode();

    // The end of what may hold this block: the enclosing block, or the stream.
    const int64_t start = stream.GetPosition();
    // An outer block at 0 with size 20 ends at 4 + 4 + 20 = 28. An inner header at 24 would need
    // bytes up to 32 and is refused before it is read.
    const int64_t limit = fStack.empty()
        ? static_cast<int64_t>(stream.GetStreamSize())
        : static_cast<int64_t>(fStack.back().sizeFieldPosition) + 4 + fStack.back().size;
    if (!fStack.empty() && start + kHeaderSize > limit)
        throw IFFUnexpectedSize();

    const uint32_t blockID = stream.ReadULong();
    const int32_t sizeFieldPosition = stream.GetPosition();
    const uint32_t blockSize = stream.ReadULong();
    // The sum is made in 64 bits because a size near the 32-bit maximum would wrap around and pass
    // the test.
    if (static_cast<int64_t>(sizeFieldPosition) + 4 + blockSize > limit)
        throw IFFUnexpectedSize();

    fStack.push_back(IFFBlockRecord{fMode, blockID, sizeFieldPosition, blockSize, fNextSerial++});
    fMode = kReading;
    // The caller's variables are set only once the block is open, so a failed call leaves them as
    // they were.
    id = blockID;
    size = blockSize;
    transaction.Commit();
}

// Demands that the stream stand exactly at the end of the payload: a reader must consume or skip
// all of it, including the 8-byte headers of inner blocks. Unread bytes count as an error just
// like reading too far.
void IFFDispatcher::EndReadBlock(FWStream& stream, uint32_t id, uint32_t size)
{
    IFFTransaction transaction(*this);
    if (fStack.empty())
        throw IFFBlockNotOpen();
    if (fMode != kReading)
        throw IFFUnexpectedMode();
    const IFFBlockRecord& top = fStack.back();
    if (top.id != id)
        throw IFFUnexpectedIFF();
    if (top.size != size)
        throw IFFUnexpectedSize();
    const int64_t consumed = static_cast<int64_t>(stream.GetPosition()) - top.sizeFieldPosition - 4;
    if (consumed != static_cast<int64_t>(top.size))
        throw IFFUnexpectedSize();
    fMode = top.previousMode;
    fStack.pop_back();
    transaction.Commit();
}

void IFFDispatcher::PeekBlockHeader(FWStream& stream, uint32_t& id, uint32_t& size)
{
    const int32_t start = stream.GetPosition();
    const uint32_t blockID = stream.ReadULong();
    const uint32_t blockSize = stream.ReadULong();
    stream.SetPosition(start);
    id = blockID;
    size = blockSize;
}

// Both the type and the id must be new, so one handler can serve several types if each has its own
// id. If this throws, the handler still belongs to the caller.
void IFFDispatcher::RegisterType(const std::type_info& type, uint32_t id, IFFInterface* handler)
{
    IFFTransaction transaction(*this);
    if (FindByType(type) != nullptr)
        throw IFFAlreadyRegisteredType();
    if (FindByIFF(id) != nullptr)
        throw IFFAlreadyRegisteredIFF();
    fRegistry.push_back(IFFTypeEntry{std::type_index(type), id, handler});
    transaction.Commit();
}

// Removes all entries of the handler and then deletes it once; the caller's pointer is invalid
// afterwards. Null or an unknown handler changes nothing.
void IFFDispatcher::UnregisterHandler(IFFInterface* handler)
{
    if (handler == nullptr)
        return;
    const auto first = std::remove_if(fRegistry.begin(), fRegistry.end(),
                                      [handler](const IFFTypeEntry& entry) { return entry.handler == handler; });
    // Only a handler the dispatcher holds is its to delete.
    if (first == fRegistry.end())
        return;
    fRegistry.erase(first, fRegistry.end());
    delete handler;
}

// Writes the object as one block under the id of its type. A null object throws IFFCantFindType,
// as an unregistered type does, before anything reaches the stream.
void IFFDispatcher::WriteObject(FWStream& stream, PersistentObj* object)
{
    IFFTransaction transaction(*this);
    const IFFTypeEntry* entry = object != nullptr ? FindByType(typeid(*object)) : nullptr;
    if (entry == nullptr)
        throw IFFCantFindType();
    // Copied before the handler runs: a registration made by it could reallocate fRegistry and
    // leave entry dangling.
    const uint32_t id = entry->id;
    IFFInterface* handler = entry->handler;
    BeginWriteBlock(stream, id);
    handler->Write(stream, *this, id, object);
    EndWriteBlock(stream, id);
    transaction.Commit();
}

// Reads one block and returns the object its handler made, which then belongs to the caller. The
// result is null if the handler returned null and still consumed the payload.
PersistentObj* IFFDispatcher::ReadObject(FWStream& stream)
{
    IFFTransaction transaction(*this);
    uint32_t id = 0;
    uint32_t size = 0;
    BeginReadBlock(stream, id, size);
    const IFFTypeEntry* entry = FindByIFF(id);
    if (entry == nullptr)
        throw IFFCantFindIFF();
    PersistentObj* object = entry->handler->Read(stream, *this, id, size);
    // The guard restores only the stack and mode, so the object has to be freed here.
    try {
        EndReadBlock(stream, id, size);
    } catch (...) {
        // The object was made from a block that did not check out; nobody else holds it.
        delete object;
        throw;
    }
    transaction.Commit();
    return object;
}

bool IFFDispatcher::IsRegistered(const PersistentObj* object) const
{
    return object != nullptr && FindByType(typeid(*object)) != nullptr;
}

// Needs the exact type: an entry for a base class does not serve its derived classes. The pointer
// returned is valid only until the registry next changes.
const IFFDispatcher::IFFTypeEntry* IFFDispatcher::FindByType(const std::type_info& type) const
{
    const std::type_index wanted(type);
    for (const IFFTypeEntry& entry : fRegistry)
        if (entry.type == wanted)
            return &entry;
    return nullptr;
}

const IFFDispatcher::IFFTypeEntry* IFFDispatcher::FindByIFF(uint32_t id) const
{
    for (const IFFTypeEntry& entry : fRegistry)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
