/*
 * Keeps the map from ids to live objects in one state for the process, along with the bookkeeping
 * of one file being read and one being written. A read goes through ReserveRange, which finds the
 * offset that moves the file's ids into unused ones, then Lookup and ResolveAll under that offset,
 * then ClearOffset. The map does not own the objects; the destructor of PersistentObj takes them
 * out.
 */
#include "PersistentRegistry.h"

#include "PersistentObj.h"

#include <map>

namespace {

const uint32_t kNoID = 0xFFFFFFFFu;

struct RegistryState {
    std::map<uint32_t, PersistentObj*> objects;
    // Starts odd and grows by even steps, which keeps every id handed out odd.
    uint32_t nextID = 1;
    uint32_t offset = 0;
    int32_t headerPosition = -1;
    uint32_t lowestWritten = kNoID;
    uint32_t highestWritten = kNoID;
    // Tells whether a header is in force; readRangeEmpty tells whether that header declared no
    // ids. Both are needed, since an empty range must refuse ids and a missing one must not.
    bool hasReadRange = false;
    bool readRangeEmpty = true;
    uint32_t readLowest = 0;
    uint32_t readHighest = 0;

    ~RegistryState();
};

// Objects with static storage may die after the registry at exit; they then have nothing
// left to unregister from. Constant-initialised, so it is valid at any time.
bool gRegistryGone = false;

RegistryState::~RegistryState()
{
    gRegistryGone = true;
}

RegistryState& State()
{
    // Built at the first call, so objects created during static initialisation can register
    // whatever the order of the source files.
    static RegistryState state;
    return state;
}

}  // namespace

void PersistentRegistry::Register(PersistentObj* object)
{
    if (object == nullptr || gRegistryGone)
        return;
    RegistryState& state = State();
    // The id must be set before GetID is called below, because GetID registers an object without
    // one and would come back here.
    if (!object->HasID()) {
        object->SetID(state.nextID);
        state.nextID += 2;
    }
    // Replaces an entry already under this id. The earlier holder keeps its number but is no
    // longer found by it.
    state.objects[object->GetID()] = object;
}

void PersistentRegistry::Unregister(PersistentObj* object)
{
    if (object == nullptr || !object->HasID())
        return;
    if (!gRegistryGone) {
        RegistryState& state = State();
        const auto found = state.objects.find(object->GetID());
        // Only the object's own entry goes: another object may have taken over the id.
        if (found != state.objects.end() && found->second == object)
            state.objects.erase(found);
    }
    object->SetID(0);
}

PersistentObj* PersistentRegistry::Lookup(uint32_t storedID)
{
    if (gRegistryGone)
        return nullptr;
    RegistryState& state = State();
    const auto found = state.objects.find(storedID + state.offset);
    return found != state.objects.end() ? found->second : nullptr;
}

uint32_t PersistentRegistry::ReserveRange(uint32_t lowest, uint32_t highest)
{
    RegistryState& state = State();
    // The subtraction may wrap, and the addition in Lookup wraps back. With next id 7 and a range
    // from 11 to 15 the offset is 0xFFFFFFFC, so 11 becomes 7, 15 becomes 11, and the next id is
    // 13.
    state.offset = state.nextID - lowest;
    state.nextID = state.nextID + (highest - lowest) + 2;
    state.hasReadRange = true;
    state.readRangeEmpty = lowest == kNoID && highest == kNoID;
    state.readLowest = lowest;
    state.readHighest = highest;
    return state.nextID;
}

void PersistentRegistry::ReplaceID(PersistentObj* object, uint32_t id)
{
    // The old entry must go while the object still has its old id. Register then finds the new id
    // set and only maps it.
    Unregister(object);
    object->SetID(id);
    Register(object);
}

uint32_t PersistentRegistry::Count()
{
    return gRegistryGone ? 0 : static_cast<uint32_t>(State().objects.size());
}

void PersistentRegistry::ResolveAll()
{
    if (gRegistryGone)
        return;
    RegistryState& state = State();
    // Resolving may register or destroy objects; each step finds its place by id anew
    // rather than holding an iterator across the call.
    auto next = state.objects.begin();
    // An object registered during the pass under a higher id is still reached; one under a lower
    // id is not.
    while (next != state.objects.end()) {
        const uint32_t id = next->first;
        next->second->ResolveReferences();
        next = state.objects.upper_bound(id);
    }
}

uint32_t PersistentRegistry::GetOffset()
{
    return State().offset;
}

void PersistentRegistry::ClearOffset()
{
    // The next id stays where ReserveRange put it, so the ids given to the objects just read are
    // not handed out again.
    RegistryState& state = State();
    state.offset = 0;
    state.hasReadRange = false;
}

void PersistentRegistry::ResetNextID()
{
    // The map is left alone, so with objects still registered new ones would take over the entries
    // of ids 1, 3 and so on.
    State().nextID = 1;
}

uint32_t PersistentRegistry::GetNextID()
{
    return State().nextID;
}

bool PersistentRegistry::HasReadRange()
{
    return State().hasReadRange;
}

bool PersistentRegistry::IsInReadRange(uint32_t storedID)
{
    const RegistryState& state = State();
    return state.hasReadRange && !state.readRangeEmpty
        && storedID >= state.readLowest && storedID <= state.readHighest;
}

void PersistentRegistry::BeginWrittenRange(int32_t headerPosition)
{
    RegistryState& state = State();
    state.headerPosition = headerPosition;
    state.lowestWritten = kNoID;
    state.highestWritten = kNoID;
}

void PersistentRegistry::NoteWrittenID(uint32_t id)
{
    RegistryState& state = State();
    // The first id sets both ends, so a later one can move only one of them: 5, 9 and 3 give 5 to
    // 5, 5 to 9 and then 3 to 9.
    if (state.lowestWritten == kNoID)
        state.lowestWritten = state.highestWritten = id;
    else if (id < state.lowestWritten)
        state.lowestWritten = id;
    else if (id > state.highestWritten)
        state.highestWritten = id;
}

int32_t PersistentRegistry::GetHeaderPosition()
{
    return State().headerPosition;
}

uint32_t PersistentRegistry::GetLowestWritten()
{
    return State().lowestWritten;
}

uint32_t PersistentRegistry::GetHighestWritten()
{
    return State().highestWritten;
}
