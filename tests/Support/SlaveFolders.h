#ifndef SLAVEFOLDERS_H
#define SLAVEFOLDERS_H

// What a render slave leaves in its folder for the next test to trip over: one folder per
// master, named after its address ("192_168_1_20"), and the renderer's control file.
// Windows tests only; RemoveTree comes from TestFolders.cpp.

#include "TestFolders.h"
#include "Win32_Windows.h"

#include <cstdio>
#include <string>

// folder ends with a backslash.
inline void RemoveSlaveFiles(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            int a, b, c, d;
            char rest;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                std::sscanf(entry.cFileName, "%d_%d_%d_%d%c", &a, &b, &c, &d, &rest) == 4)
                RemoveTree(folder + entry.cFileName);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    DeleteFileA((folder + "Pixlor.ccn").c_str());
}

#endif
