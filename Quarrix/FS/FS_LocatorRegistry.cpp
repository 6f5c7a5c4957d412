#include "FS_LocatorRegistry.h"

#include "Dbg_AssertionFailure.h"
#include "FS_Locator.h"

#include <map>

namespace Quarrix {

namespace {

struct Entry {
    int32_t baseID;      // 0: the locator is the location itself
    FS_Locator locator;  // else the components applied to the base's location
};

using Table = std::map<int32_t, Entry>;

// Absent outside Init..CleanUp.
Table* gTable = nullptr;

const char kFile[] = "FS_LocatorRegistry";
const char kNotInitialized[] = "Must initialize the FS_LocatorRegistry before using it.";

void Insert(int32_t id, int32_t baseID, const FS_Locator& locator)
{
    gTable->emplace(id, Entry{baseID, locator});
}

// True when following base ids from baseID reaches id, so that an entry id relative to
// baseID would close a cycle.
bool Reaches(int32_t baseID, int32_t id)
{
    // Every step visits another entry of the table, so a walk longer than the table
    // would already be going round an earlier cycle.
    size_t steps = 0;
    for (int32_t current = baseID; current != 0 && steps <= gTable->size(); ++steps) {
        if (current == id)
            return true;
        const auto found = gTable->find(current);
        if (found == gTable->end())
            return false;
        current = found->second.baseID;
    }
    return false;
}

} // namespace

void FS_LocatorRegistry::Init()
{
    if (gTable)
        Dbg_AssertionFailure(kFile, 37, "Tried to initialize FS_LocatorRegistry twice.");
    gTable = new Table();
}

void FS_LocatorRegistry::CleanUp()
{
    if (!gTable)
        Dbg_AssertionFailure(kFile, 46, kNotInitialized);
    delete gTable;
    gTable = nullptr;
}

bool FS_LocatorRegistry::Exists()
{
    return gTable != nullptr;
}

void FS_LocatorRegistry::RegisterLocator(int32_t id, const FS_Locator& locator)
{
    if (!gTable)
        Dbg_AssertionFailure(kFile, 79, kNotInitialized);
    if (id == 0)
        Dbg_AssertionFailure(kFile, 81,
                             "Illegal locator ID passed to FS_LocatorRegistry::RegisterLocator");
    Insert(id, 0, locator);
}

void FS_LocatorRegistry::RegisterRelativeLocator(int32_t id, int32_t baseID,
                                                 const FS_Locator& relative)
{
    if (!gTable)
        Dbg_AssertionFailure(kFile, __LINE__, kNotInitialized);
    if (id == 0)
        Dbg_AssertionFailure(
            kFile, __LINE__,
            "Illegal locator ID passed to FS_LocatorRegistry::RegisterRelativeLocator");
    if (baseID == 0 || baseID == id)
        Dbg_AssertionFailure(
            kFile, __LINE__, "Illegal base ID passed to FS_LocatorRegistry::RegisterRelativeLocator");
    // An id present already keeps its entry, so only a new entry can close a cycle.
    if (gTable->count(id) == 0 && Reaches(baseID, id))
        Dbg_AssertionFailure(kFile, __LINE__,
                             "A call to FS_LocatorRegistry::RegisterRelativeLocator introduced a "
                             "cycle.");
    Insert(id, baseID, relative);
}

void FS_LocatorRegistry::GetLocator(int32_t id, FS_Locator& locator)
{
    if (!gTable)
        Dbg_AssertionFailure(kFile, 58, kNotInitialized);
    const auto found = gTable->find(id);
    if (found == gTable->end()) {
        locator.Clear();
        return;
    }
    const Entry& entry = found->second;
    if (entry.baseID == 0) {
        locator = entry.locator;
        return;
    }
    GetLocator(entry.baseID, locator);
    if (locator.GetComponentCount() > 0)
        FS_ResolveRelativeLocator(locator, entry.locator, locator);
}

void FS_GetStandardFolder(int32_t id, FS_Locator& locator)
{
    FS_LocatorRegistry::GetLocator(id, locator);
}

} // namespace Quarrix
