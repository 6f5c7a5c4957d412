/*
 * The constructor makes the folder, or takes over one from an earlier run and deletes its plain
 * files. Nothing is removed at the end, so a test's output stays until the next run with the same
 * name.
 */
#ifndef STRMTESTFOLDER_H
#define STRMTESTFOLDER_H

// A fresh folder below the working directory for one test, named by absolute paths so
// that locators of its files have a folder to put temporary files in.

#include "FS_Locator.h"

#include "Win32_Windows.h"

#include <algorithm>
#include <string>
#include <vector>

class StrmTestFolder {
public:
    explicit StrmTestFolder(const std::string& name)
    {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, cwd);
        fPath = std::string(cwd) + "\\" + name;
        CreateDirectoryA(fPath.c_str(), nullptr);
        // Files() reads fPath, so this must come after fPath is set. Subfolders are not listed and
        // therefore stay.
        for (const std::string& leaf : Files()) {
            std::string path = Path(leaf);
            // DeleteFileA refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
    }

    const std::string& FolderPath() const { return fPath; }
    std::string Path(const std::string& leaf) const { return fPath + "\\" + leaf; }

    Quarrix::FS_Locator Locator(const std::string& leaf) const
    {
        Quarrix::FS_Locator locator;
        Quarrix::FS_PathToLocator(locator, Path(leaf).c_str());
        return locator;
    }

    // The plain files of the folder, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> leaves;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA((fPath + "\\*").c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return leaves;
        do {
            // This also leaves out the "." and ".." entries.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                leaves.push_back(data.cFileName);
        } while (FindNextFileA(search, &data));
        FindClose(search);
        // FindNextFileA promises no order, so sorting lets tests compare whole lists.
        std::sort(leaves.begin(), leaves.end());
        return leaves;
    }

    bool Exists(const std::string& leaf) const
    {
        DWORD attributes = GetFileAttributesA(Path(leaf).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

private:
    std::string fPath;
};

#endif
