/*
 * Picks a file name that does not exist yet, opens a file stream on it and deletes the file with
 * the stream. The destructor closes first because Windows normally refuses to delete an open file.
 */
#include "FWTempFileStream.h"

#include "Win32_FWUtils.h"

#include <cstdio>
#include <ctime>

namespace {

FWFilePath TempFileName()
{
    FWFilePath path;
    FWMakeTempFileName(path);
    return path;
}

} // namespace

void FWMakeTempFileName(FWFilePath& path)
{
    // Starting from the clock makes two runs unlikely to probe the same names.
    static int32_t counter = static_cast<int32_t>(std::clock());
    FWFilePath folder;
    FWGetTempFolderPath(folder);
    for (;;) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "%d.tmp", static_cast<int>(counter));
        // Adding as unsigned lets the counter wrap instead of overflowing.
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
        path = folder;
        path.Append(leaf);
        if (!path.Exists())
            return;
    }
}

FWTempFileStream::FWTempFileStream(int32_t mode, int32_t byteOrder)
    : FWFileStream(mode, byteOrder, TempFileName())
{
}

FWTempFileStream::~FWTempFileStream()
{
    Close();
    GetPath().Delete();
}
