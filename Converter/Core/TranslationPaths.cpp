/*
 * Splits paths at their last separator and gives folders small numbers that can be turned back
 * into paths. FolderReferenceFor adds folders to one shared list and PathInFolder looks them up
 * there. A number is the list position plus one, so it holds only until ClearFolderReferences
 * empties the list.
 */
#include "TranslationPaths.h"

#include "PString.h"

#include "FWFilePath.h"

#include <cstddef>
#include <vector>

namespace {

int32_t LastSeparator(const FWString& path)
{
    for (int32_t i = path.Length() - 1; i >= 0; --i) {
        const char c = path.CStr()[i];
        if (c == '\\' || c == '/')
            return i;
    }
    return -1;
}

// A handful of folders per session at most; a linear search is all they need.
std::vector<FWFilePath>& Folders()
{
    static std::vector<FWFilePath> folders;
    return folders;
}

} // namespace

void LeafNameOf(const FWFilePath& path, FWString& leaf)
{
    // Without a separator this is -1 and the sums below take the whole path; for "a\b.obj" it is
    // 1, and 5 bytes are copied from index 2.
    const int32_t at = LastSeparator(path);
    leaf.SetBytes(path.Length() - at - 1, path.CStr() + at + 1);
}

int16_t FolderReferenceFor(const FWFilePath& file)
{
    const int32_t at = LastSeparator(file);
    if (at < 0)
        return 0;
    FWFilePath folder;
    // A file directly under the root keeps the root's separator as its folder.
    folder.SetBytes(at == 0 ? 1 : at, file.CStr());
    std::vector<FWFilePath>& folders = Folders();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (folders[i] == folder)
            return static_cast<int16_t>(i + 1);
    }
    // The number has to fit int16_t, whose largest value is 0x7FFF.
    if (folders.size() >= 0x7FFF)
        return 0;
    folders.push_back(folder);
    return static_cast<int16_t>(folders.size());
}

void PathInFolder(int16_t folder, const unsigned char* name, FWFilePath& path)
{
    char leaf[256];
    PToCString(name, leaf);
    const std::vector<FWFilePath>& folders = Folders();
    if (folder < 1 || static_cast<size_t>(folder) > folders.size()) {
        path.Set(leaf);
        return;
    }
    const FWFilePath& base = folders[static_cast<size_t>(folder) - 1];
    FWDynamicString joined(base);
    // The root folder is stored as its separator alone and must not get a second one.
    if (LastSeparator(base) != base.Length() - 1)
        joined.Append('\\');
    joined.Append(leaf);
    path.Set(joined.CStr());
}

void ClearFolderReferences()
{
    Folders().clear();
}
