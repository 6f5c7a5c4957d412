#include "FSTestSupport.h"

#include "TestFiles.h"
#include "Win32_Windows.h"

bool PathIsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), nullptr);
}

// Depth-bounded: the scratch trees of these tests are a few levels deep.
static void RemoveTreeAt(const std::string& path, int depth)
{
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

void RemoveTree(const std::string& path)
{
    RemoveTreeAt(path, 0);
}

ScratchFolder::ScratchFolder(const char* name)
{
    char current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof current, current);
    fPath.assign(current, length < sizeof current ? length : 0);
    if (fPath.empty() || fPath.back() != '\\')
        fPath += '\\';
    fPath += name;
    fPath += '\\';
    RemoveTree(fPath);
    MakeFolder(fPath);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(fPath);
}
