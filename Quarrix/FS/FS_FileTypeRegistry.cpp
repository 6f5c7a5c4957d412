/*
 * Keeps four process-wide tables that link file types, extensions and creators, and answers
 * look-ups from type to extension and back. Extensions go through the same normalisation when
 * registered and when looked up, so both sides compare the same cut, lower-cased key. Init makes
 * the tables together and CleanUp drops them together; registration and look-ups belong between
 * the two, though Exists and GetExtensions also answer outside that time. The free functions at
 * the end forward to the class.
 */
#include "FS_FileTypeRegistry.h"

#include "Dbg_AssertionFailure.h"
#include "FWDynamicString.h"

#include <cctype>
#include <map>

namespace Quarrix {

namespace {

// Equals the capacity of the strings in FS_ExtensionList, so GetExtensions can hand out a stored
// extension whole.
const int32_t kMaxExtension = 31;

// Extensions are ordered by the framework's locale-aware comparison.
struct ExtensionLess {
    bool operator()(const FWDynamicString& a, const FWDynamicString& b) const { return a < b; }
};

using TypeToExtensions = std::multimap<uint32_t, FWDynamicString>;
using TypeToCreator = std::map<uint32_t, uint32_t>;
using ExtensionToType = std::map<FWDynamicString, uint32_t, ExtensionLess>;
using CreatorToType = std::map<uint32_t, uint32_t>;

// Each table is absent outside Init..CleanUp. The creator-to-type table is kept for
// registration only; no look-up reads it.
TypeToExtensions* gTypeToExtensions = nullptr;
// Holds one entry per registered type, however many extensions the type has; IsRegisteredType
// relies on that.
TypeToCreator* gTypeToCreator = nullptr;
ExtensionToType* gExtensionToType = nullptr;
CreatorToType* gCreatorToType = nullptr;

const char kFile[] = "FS_FileTypeRegistry";

// The four tables' checks report one line each, in table order.
void CheckTablesExist(int firstLine)
{
    if (!gTypeToExtensions)
        Dbg_AssertionFailure(kFile, firstLine, nullptr);
    if (!gTypeToCreator)
        Dbg_AssertionFailure(kFile, firstLine + 1, nullptr);
    if (!gExtensionToType)
        Dbg_AssertionFailure(kFile, firstLine + 2, nullptr);
    if (!gCreatorToType)
        Dbg_AssertionFailure(kFile, firstLine + 3, nullptr);
}

// At most the first 31 characters, each lower-cased in the current C locale.
FWDynamicString NormalizedExtension(const FWString& extension)
{
    // The fixed-capacity string does the cutting, so two extensions that differ only after their
    // 31st character share one key.
    FWStr<kMaxExtension> cut(extension);
    for (int32_t i = 0; i < cut.Length(); ++i) {
        // tolower takes unsigned char values or EOF, so a byte above 127 must not reach it as a
        // negative char.
        char* c = cut.CharPtr(i);
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return FWDynamicString(cut);
}

// Also serves a half-built set: deleting a null pointer does nothing, and the pointers go back to
// null so that Exists and a later Init find no table.
void DestroyTables()
{
    delete gTypeToExtensions;
    gTypeToExtensions = nullptr;
    delete gTypeToCreator;
    gTypeToCreator = nullptr;
    delete gExtensionToType;
    gExtensionToType = nullptr;
    delete gCreatorToType;
    gCreatorToType = nullptr;
}

} // namespace

void FS_FileTypeRegistry::Init()
{
    if (gTypeToExtensions)
        Dbg_AssertionFailure(kFile, 24, nullptr);
    if (gTypeToCreator)
        Dbg_AssertionFailure(kFile, 25, nullptr);
    if (gExtensionToType)
        Dbg_AssertionFailure(kFile, 26, nullptr);
    if (gCreatorToType)
        Dbg_AssertionFailure(kFile, 27, nullptr);
    try {
        gTypeToExtensions = new TypeToExtensions();
        gTypeToCreator = new TypeToCreator();
        gExtensionToType = new ExtensionToType();
        gCreatorToType = new CreatorToType();
    } catch (...) {
        // Half a registry would make the next Init report a table that exists.
        DestroyTables();
        throw;
    }
}

void FS_FileTypeRegistry::CleanUp()
{
    CheckTablesExist(38);
    DestroyTables();
}

bool FS_FileTypeRegistry::Exists()
{
    // The first table can speak for the other three because they are made and dropped together.
    return gTypeToExtensions != nullptr;
}

void FS_FileTypeRegistry::Register(uint32_t type, const FWString& extension, uint32_t creator)
{
    CheckTablesExist(__LINE__);
    const FWDynamicString key = NormalizedExtension(extension);
    // A multimap puts an equal key after the existing ones, so the extension registered first
    // stays the one GetExtension gives. The maps below take the newest value instead: "img"
    // registered for one type and then for another stays in both types' lists but resolves to the
    // second type.
    gTypeToExtensions->emplace(type, key);
    (*gTypeToCreator)[type] = creator;
    (*gExtensionToType)[key] = type;
    (*gCreatorToType)[creator] = type;
}

bool FS_FileTypeRegistry::IsRegisteredType(uint32_t type)
{
    CheckTablesExist(138);
    return type == 0 || gTypeToCreator->count(type) != 0;
}

void FS_FileTypeRegistry::GetExtension(uint32_t type, FWString& extension)
{
    CheckTablesExist(152);
    // lower_bound gives the earliest entry whose type is not below the one asked for. Without the
    // equality test an unregistered type would get the extension of the next higher type.
    const auto found = gTypeToExtensions->lower_bound(type);
    if (found != gTypeToExtensions->end() && found->first == type)
        extension.Set(found->second);
    else
        extension.SetLength(0);
}

void FS_FileTypeRegistry::GetExtensions(uint32_t type, FS_ExtensionList& extensions)
{
    extensions.clear();
    // Also outside Init..CleanUp an answer, rather than a null table to walk.
    if (!gTypeToExtensions)
        return;
    // For an unknown type both ends of the range are equal and the list stays empty.
    const auto range = gTypeToExtensions->equal_range(type);
    for (auto it = range.first; it != range.second; ++it)
        extensions.emplace_back(it->second);
}

uint32_t FS_FileTypeRegistry::FindTypeByExtension(const FWString& extension)
{
    CheckTablesExist(187);
    const FWDynamicString key = NormalizedExtension(extension);
    const auto found = gExtensionToType->find(key);
    return found != gExtensionToType->end() ? found->second : 0;
}

void FS_RegisterFileType(uint32_t type, const FWString& extension, uint32_t creator)
{
    FS_FileTypeRegistry::Register(type, extension, creator);
}

void FS_GetExtensionForType(uint32_t type, FWString& extension)
{
    FS_FileTypeRegistry::GetExtension(type, extension);
}

uint32_t FS_GetTypeForExtension(const FWString& extension)
{
    return FS_FileTypeRegistry::FindTypeByExtension(extension);
}

void FS_GetExtensionsForType(uint32_t type, FS_ExtensionList& extensions)
{
    FS_FileTypeRegistry::GetExtensions(type, extensions);
}

} // namespace Quarrix
