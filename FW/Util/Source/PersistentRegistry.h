#ifndef PERSISTENTREGISTRY_H
#define PERSISTENTREGISTRY_H

#include <cstdint>

class PersistentObj;

// The process-wide map from persistent ids to live objects. Ids handed out are odd
// (1, 3, 5, ...); 0 means "no id". Used from the user-interface thread only.
class PersistentRegistry
{
public:
    // Gives an object without id the next id, then maps the id to the object.
    static void Register(PersistentObj* object);
    // Removes the object's entry and clears its id; an object without id is left alone.
    static void Unregister(PersistentObj* object);
    // The object under stored id + the current id offset, or null.
    static PersistentObj* Lookup(uint32_t storedID);

    // A reference field of pointer width holds an unresolved id exactly when its value is
    // odd: object addresses are even.
    static bool IsRegistryID(uintptr_t value) { return (value & 1u) != 0; }
    template <class T>
    static bool IsRegistryID(const T* value) { return IsRegistryID(reinterpret_cast<uintptr_t>(value)); }

    // An id parked in a reference field until ResolveReferences replaces it.
    template <class T>
    static T* IDAsPointer(uint32_t id) { return reinterpret_cast<T*>(static_cast<uintptr_t>(id)); }
    template <class T>
    static uint32_t PointerAsID(const T* value) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)); }

    // Makes room for a file's ids [lowest, highest]: ids read until ClearOffset are moved
    // into a fresh range. Returns the new next id.
    static uint32_t ReserveRange(uint32_t lowest, uint32_t highest);
    static void ReplaceID(PersistentObj* object, uint32_t id);
    static uint32_t Count();
    // ResolveReferences of every registered object, in ascending id order.
    static void ResolveAll();
    static uint32_t GetOffset();
    static void ClearOffset();
    static void ResetNextID();
    static uint32_t GetNextID();

    // The id range declared by the 'oreg' block being read: ids read from that file
    // outside it are refused. Dropped together with the offset.
    static bool HasReadRange();
    static bool IsInReadRange(uint32_t storedID);

    // Bookkeeping of the 'oreg' header being written: where its reserved bytes are and the
    // range of ids written since (0xFFFFFFFF while none).
    static void BeginWrittenRange(int32_t headerPosition);
    static void NoteWrittenID(uint32_t id);
    static int32_t GetHeaderPosition();
    static uint32_t GetLowestWritten();
    static uint32_t GetHighestWritten();

private:
    PersistentRegistry() = delete;
};

#endif
