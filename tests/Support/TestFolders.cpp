/*
 * Deletes folder trees from the leaves up and gives the current directory a form that file names
 * can be appended to.
 */
#include "TestFolders.h"

#include "Win32_Windows.h"

namespace {

void RemoveTreeAt(const std::string& path, int depth)
{
    // The root is depth 0; folders below depth 16 stay, and so do their parents, as
    // RemoveDirectoryA takes only empty folders.
    if (depth > 16)
        return;
    std::string folder = path;
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Following these entries would recurse into the same folder or climb to its parent.
            if (name == "." || name == "..")
                continue;
            const std::string child = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeAt(child, depth + 1);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

void RemoveTree(const std::string& path)
{
    RemoveTreeAt(path, 0);
}

std::string WorkingFolder()
{
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    std::string path(folder, length);
    // A drive root already ends in a backslash.
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}
