#ifndef QUARRIX_FS_LOCATOR_H
#define QUARRIX_FS_LOCATOR_H

#include "FWDynamicString.h"

#include <cstdint>
#include <vector>

namespace Quarrix {

// A file or folder named as an ordered list of path components (first the drive or first
// path element, last the leaf; a component may be empty) plus a four-character file type
// (0 for none). Paths are Windows text only at the platform boundary: see the conversions
// below.
class FS_Locator {
public:
    FS_Locator();
    FS_Locator(const FS_Locator& other);
    FS_Locator& operator=(const FS_Locator& other);
    ~FS_Locator();

    void AppendComponent(const FWString& component);
    void AppendComponent(const char* component);
    // Nothing when there is no component.
    void RemoveLastComponent();
    // No components, type 0.
    void Clear();

    uint32_t GetComponentCount() const;
    // An index at or past the end gives the last component; a locator without components
    // throws std::out_of_range.
    const FWDynamicString& GetComponent(uint32_t index) const;
    // Asking a locator without components is an assertion.
    const FWDynamicString& GetLastComponent() const;

    void SetFileType(uint32_t type) { fFileType = type; }
    uint32_t GetFileType() const { return fFileType; }
    // The same word under the name the converter's code gives it.
    void SetRootKind(uint32_t kind) { fFileType = kind; }
    uint32_t GetRootKind() const { return fFileType; }

    // Same number of components, each equal by the framework's (case-sensitive) string
    // equality. The type is not compared.
    bool operator==(const FS_Locator& other) const;
    bool operator!=(const FS_Locator& other) const { return !(*this == other); }

private:
    std::vector<FWDynamicString> fComponents;
    uint32_t fFileType;
};

// Replaces the locator's contents with the path split at each backslash (a trailing
// backslash adds no empty component; "\\host\share" gives two empty components, then
// host and share). The type is the one registered for the leaf's extension, else 0.
// A leaf with an extension is looked up in the file-type registry, so the file-system
// package must be up (else the registry's assertion ends the program); so must it for the
// file form of a typed locator.
void FS_PathToLocator(FS_Locator& locator, const char* path);
// Folder form: every component followed by a backslash. File form: the components joined
// by backslashes, the leaf given its type's extension when it lacks one of the type's
// extensions (FS_LeafWithTypeExtension). An empty locator gives the empty text.
void FS_LocatorToPath(const FS_Locator& locator, FWString& path, bool folderForm);
// The file form.
void FS_GetPathName(const FS_Locator& locator, FWString& path);

// The text after the last single-byte '.', empty when there is none.
void FS_ExtensionOf(const FWString& name, FWString& extension);
// The leaf of the file form: "shot" becomes "shot.img" for a type registered with "img",
// "shot.IMG" stays, "shot.old" becomes "shot.old.img"; with type 0 the leaf is unchanged.
void FS_LeafWithTypeExtension(const FS_Locator& locator, FWString& leaf);

// result becomes base (components and type) with each component of relative applied in
// order: a non-empty one descends into that name, an empty one goes up one level; going
// up from no component throws FS_BadPathNameX. result may be base itself.
void FS_ResolveRelativeLocator(const FS_Locator& base, const FS_Locator& relative,
                               FS_Locator& result);

} // namespace Quarrix

#endif
