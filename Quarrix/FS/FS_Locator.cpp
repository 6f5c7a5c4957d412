/*
 * Holds a location as a list of components plus a file type, and converts between that form and
 * Windows path text. Reading splits the text at backslashes and takes the type from the leaf's
 * extension through the file-type registry; writing joins the components and, in the file form,
 * completes the leaf from its type. Resolving a relative locator walks its components over a copy
 * of the base, where an empty component means one level up.
 */
#include "FS_Locator.h"

#include "Dbg_AssertionFailure.h"
#include "FS_Exception.h"
#include "FS_FileTypeRegistry.h"
#include "FWStr.h"
#include "Win32_FWUtils.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace Quarrix {

namespace {

const char kSeparator = '\\';
const int32_t kMaxExtension = 31;

// Needed because the registry hands out lower-cased extensions while a leaf keeps its own case.
// The lengths are compared first, so one index is valid for both strings in the loop.
bool EqualIgnoringCase(const FWString& a, const FWString& b)
{
    if (a.Length() != b.Length())
        return false;
    for (int32_t i = 0; i < a.Length(); ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(*a.CharAt(i)));
        const int cb = std::tolower(static_cast<unsigned char>(*b.CharAt(i)));
        if (ca != cb)
            return false;
    }
    return true;
}

} // namespace

FS_Locator::FS_Locator() : fFileType(0)
{
}

FS_Locator::FS_Locator(const FS_Locator& other)
    : fComponents(other.fComponents), fFileType(other.fFileType)
{
}

FS_Locator& FS_Locator::operator=(const FS_Locator& other)
{
    if (this != &other) {
        fComponents = other.fComponents;
        fFileType = other.fFileType;
    }
    return *this;
}

FS_Locator::~FS_Locator() = default;

void FS_Locator::AppendComponent(const FWString& component)
{
    fComponents.emplace_back(component);
}

void FS_Locator::AppendComponent(const char* component)
{
    fComponents.emplace_back(component);
}

void FS_Locator::RemoveLastComponent()
{
    if (!fComponents.empty())
        fComponents.pop_back();
}

void FS_Locator::Clear()
{
    fComponents.clear();
    fFileType = 0;
}

uint32_t FS_Locator::GetComponentCount() const
{
    return static_cast<uint32_t>(fComponents.size());
}

// The reference points into the locator's own list, so it must not be used after the locator is
// changed.
const FWDynamicString& FS_Locator::GetComponent(uint32_t index) const
{
    if (fComponents.empty())
        throw std::out_of_range("FS_Locator::GetComponent on a locator without components");
    if (index >= fComponents.size())
        return fComponents.back();
    return fComponents[index];
}

const FWDynamicString& FS_Locator::GetLastComponent() const
{
    if (fComponents.empty())
        Dbg_AssertionFailure("FS_Locator", __LINE__, nullptr);
    return fComponents.back();
}

bool FS_Locator::operator==(const FS_Locator& other) const
{
    if (fComponents.size() != other.fComponents.size())
        return false;
    for (size_t i = 0; i < fComponents.size(); ++i) {
        if (!(fComponents[i] == other.fComponents[i]))
            return false;
    }
    return true;
}

void FS_PathToLocator(FS_Locator& locator, const char* path)
{
    // The old contents go before the text is read, so path must not point into one of this
    // locator's components.
    locator.Clear();
    // No text names nothing (and not the root of the current drive, which one empty
    // component would).
    if (!path || !*path)
        return;
    const char* start = path;
    // Each round takes the text up to the next backslash: "C:\data\shot.img" gives "C:", "data"
    // and "shot.img".
    for (;;) {
        const char* separator = std::strchr(start, kSeparator);
        const int32_t length =
            separator ? static_cast<int32_t>(separator - start) : static_cast<int32_t>(std::strlen(start));
        locator.AppendComponent(FWDynamicString(length, start));
        // A backslash with nothing after it ends the walk, so "C:\data\" and "C:\data" give the
        // same two components, and "C:\" gives just "C:".
        if (!separator || separator[1] == 0)
            break;
        start = separator + 1;
    }
    // This looks at the text and not at the last component: after a trailing backslash the leaf is
    // empty, so such a path gets type 0 even when its last name has an extension.
    const char* leaf = std::strrchr(path, kSeparator);
    leaf = leaf ? leaf + 1 : path;
    if (const char* dot = std::strrchr(leaf, '.')) {
        FWStr<kMaxExtension> extension(dot + 1);
        const uint32_t type = FS_GetTypeForExtension(extension);
        // Clear has set the type to 0 already, which is what an unregistered extension leaves.
        if (type != 0)
            locator.SetFileType(type);
    }
}

void FS_LocatorToPath(const FS_Locator& locator, FWString& path, bool folderForm)
{
    path.SetLength(0);
    const uint32_t count = locator.GetComponentCount();
    if (count == 0)
        return;
    // The file form leaves the last component to the code after the loop. For "C:", "data", "shot"
    // the loop writes "C:\data\shot\" in the folder form and "C:\data\" in the file form. count is
    // at least 1 here, so count - 1 cannot wrap.
    const uint32_t whole = folderForm ? count : count - 1;
    for (uint32_t i = 0; i < whole; ++i) {
        path.Append(locator.GetComponent(i));
        path.Append(kSeparator);
    }
    if (!folderForm) {
        FWStr<255> leaf;
        FS_LeafWithTypeExtension(locator, leaf);
        path.Append(leaf);
    }
}

void FS_GetPathName(const FS_Locator& locator, FWString& path)
{
    FS_LocatorToPath(locator, path, false);
}

void FS_ExtensionOf(const FWString& name, FWString& extension)
{
    extension.SetLength(0);
    const char* text = name.CStr();
    const int32_t length = name.Length();
    for (int32_t i = length - 1; i >= 0; --i) {
        // On a double-byte code page a '.' byte may be the second half of a character.
        if (text[i] == '.' && FWCharBoundary(text, length, i) == kFWCharSingle) {
            // In "shot.img" the length is 8 and the dot is at 4, so 3 bytes are taken from
            // position 5.
            extension.SetBytes(length - i - 1, text + i + 1);
            return;
        }
    }
}

void FS_LeafWithTypeExtension(const FS_Locator& locator, FWString& leaf)
{
    leaf.SetLength(0);
    if (locator.GetComponentCount() == 0)
        return;
    leaf.Set(locator.GetComponent(locator.GetComponentCount() - 1));
    const uint32_t type = locator.GetFileType();
    // An untyped leaf is written as it is, with or without the registry.
    if (type == 0)
        return;
    // Wider than a registered extension, so one of more than 31 characters keeps its length and
    // matches no candidate.
    FWStr<255> own;
    FS_ExtensionOf(leaf, own);
    FWStr<kMaxExtension> typeExtension;
    FS_GetExtensionForType(type, typeExtension);
    // Without this return a type that has no extension would leave a bare dot at the end of the
    // name.
    if (typeExtension.Length() == 0)
        return;
    // The type's other extensions are accepted as well as its first: with "jpg" and then "jpeg"
    // registered, "shot.jpeg" stays, while "shot.png" becomes "shot.png.jpg".
    if (own.Length() > 0) {
        FS_ExtensionList extensions;
        FS_GetExtensionsForType(type, extensions);
        for (const FWStr<kMaxExtension>& candidate : extensions) {
            if (EqualIgnoringCase(own, candidate))
                return;
        }
    }
    leaf.Append('.');
    leaf.Append(typeExtension);
}

void FS_ResolveRelativeLocator(const FS_Locator& base, const FS_Locator& relative,
                               FS_Locator& result)
{
    // Built aside: result may be base or relative itself, and a failure leaves it as it was.
    FS_Locator resolved(base);
    const uint32_t count = relative.GetComponentCount();
    for (uint32_t i = 0; i < count; ++i) {
        const FWDynamicString& component = relative.GetComponent(i);
        // Base "C:", "data", "in" with relative "", "out" first drops "in" and then adds "out",
        // giving "C:", "data", "out".
        if (component.Length() > 0) {
            resolved.AppendComponent(component);
        } else {
            // RemoveLastComponent does nothing on an empty locator, so without this test a path
            // that climbs too far would pass unnoticed.
            if (resolved.GetComponentCount() == 0)
                throw FS_BadPathNameX();
            resolved.RemoveLastComponent();
        }
    }
    result = resolved;
}

} // namespace Quarrix
