/*
 * Answers file-system tests' questions about real paths through Win32 attributes, and ties a
 * scratch folder's lifetime to an object.
 */
#include "FSTestSupport.h"

#include "TestFiles.h"
#include "Win32_Windows.h"

bool PathIsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first check a missing path would
    // count as a folder.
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

ScratchFolder::ScratchFolder(const char* name)
{
    char current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof current, current);
    // Zero means failure, and MAX_PATH or more means the buffer was too small; both give an empty
    // string.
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
