#ifndef QUARRIX_FS_LOCATORREGISTRY_H
#define QUARRIX_FS_LOCATORREGISTRY_H

#include <cstdint>

namespace Quarrix {

class FS_Locator;

// Standard locator ids, registered by FS_UtilPAC::Init.
enum : int32_t {
    kFS_ApplicationFileID = -1,
    kFS_ApplicationDirectoryID = -2,
    kFS_PreferencesDirectoryID = -3,
    kFS_TemporaryItemsDirectoryID = -4,
    kFS_LocalPreferencesDirectoryID = -5
};

// The process-wide table of locations by id: absolute entries, and relative entries whose
// components are applied to the location of a base id. It exists between Init and CleanUp
// (the file-system package calls both); any other use outside that time is an assertion.
// Filled at start-up on the main thread, read afterwards from any thread without a lock.
class FS_LocatorRegistry {
public:
    static void Init();
    static void CleanUp();
    static bool Exists();

    // The first registration of an id wins; id 0 is an assertion.
    static void RegisterLocator(int32_t id, const FS_Locator& locator);
    // An entry for id whose location is baseID's with relative's components applied (an
    // empty component goes up one level). Id 0, a base id of 0 or the id itself, and a
    // registration that would close a cycle of relative entries are assertions.
    static void RegisterRelativeLocator(int32_t id, int32_t baseID, const FS_Locator& relative);
    // The location of the id; an id that is not registered (or whose base is not) gives
    // an empty locator with type 0.
    static void GetLocator(int32_t id, FS_Locator& locator);

    FS_LocatorRegistry() = delete;
};

// The render farm's name for FS_LocatorRegistry::GetLocator.
void FS_GetStandardFolder(int32_t id, FS_Locator& locator);

} // namespace Quarrix

#endif
