#ifndef QUARRIX_FS_FILETYPEREGISTRY_H
#define QUARRIX_FS_FILETYPEREGISTRY_H

// The process-wide dictionary between four-character file types (first character in the
// most significant byte, 0 for none) and the extensions and creators that stand for them
// on disk. Extensions are kept without the dot, lower-cased, at most 31 characters. It
// exists between Init and CleanUp (the file-system package calls both); a look-up outside
// that time is an assertion. Filled at start-up on the main thread, read afterwards from
// any thread without a lock.

#include "FWStr.h"

#include <cstdint>
#include <vector>

namespace Quarrix {

using FS_ExtensionList = std::vector<FWStr<31>>;

class FS_FileTypeRegistry {
public:
    static void Init();
    static void CleanUp();
    static bool Exists();

    // Adds the extension to the type's list (after the earlier ones, duplicates kept) and
    // makes the extension stand for the type and the type and creator for each other,
    // replacing earlier values of the same keys.
    static void Register(uint32_t type, const FWString& extension, uint32_t creator);

    // True for 0 and for every registered type.
    static bool IsRegisteredType(uint32_t type);
    // The type's first extension; empty when it has none.
    static void GetExtension(uint32_t type, FWString& extension);
    // All the type's extensions in registration order (the list is emptied first).
    static void GetExtensions(uint32_t type, FS_ExtensionList& extensions);
    // The type of the extension (any case, its first 31 characters), 0 when none.
    static uint32_t FindTypeByExtension(const FWString& extension);

    FS_FileTypeRegistry() = delete;
};

// The library's registration and look-up calls over the same registry.
void FS_RegisterFileType(uint32_t type, const FWString& extension, uint32_t creator);
void FS_GetExtensionForType(uint32_t type, FWString& extension);
uint32_t FS_GetTypeForExtension(const FWString& extension);
void FS_GetExtensionsForType(uint32_t type, FS_ExtensionList& extensions);

} // namespace Quarrix

#endif
