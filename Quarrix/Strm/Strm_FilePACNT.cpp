/*
 * Wraps one Win32 file handle and turns the system's answers into booleans and small result codes.
 * INVALID_HANDLE_VALUE marks the closed state, from construction until an Open succeeds. Transfers
 * work at the system's own file pointer, which Seek moves and each transfer advances.
 */
#include "Strm_FilePAC.h"

#include "FS_Locator.h"
#include "FWDynamicString.h"

#include "Win32_Windows.h"

#include <climits>

namespace Quarrix {

namespace {

HANDLE AsHandle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

} // namespace

Strm_FilePAC::Strm_FilePAC() : fHandle(INVALID_HANDLE_VALUE)
{
}

Strm_FilePAC::~Strm_FilePAC()
{
    if (IsOpen())
        CloseHandle(AsHandle(fHandle));
}

bool Strm_FilePAC::Open(const FS_Locator& locator, int32_t mode)
{
    DWORD access;
    DWORD sharing;
    DWORD disposition;
    switch (mode) {
    case 0:
        access = GENERIC_READ;
        sharing = FILE_SHARE_READ;
        disposition = OPEN_EXISTING;
        break;
    case 1:
        access = GENERIC_WRITE;
        sharing = 0;
        disposition = CREATE_ALWAYS;
        break;
    case 2:
        access = GENERIC_READ | GENERIC_WRITE;
        sharing = 0;
        disposition = OPEN_ALWAYS;
        break;
    default:
        return false;
    }
    FWDynamicString path;
    FS_GetPathName(locator, path);
    // A refused open returns before the old handle is touched, so a file that was already open
    // stays open.
    HANDLE handle = CreateFileA(path.CStr(), access, sharing, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (IsOpen())
        CloseHandle(AsHandle(fHandle));
    fHandle = handle;
    return true;
}

bool Strm_FilePAC::IsOpen() const
{
    return AsHandle(fHandle) != INVALID_HANDLE_VALUE;
}

int Strm_FilePAC::Read(void* buffer, uint32_t count, uint32_t& done)
{
    DWORD got = 0;
    // At the end of a file ReadFile succeeds with fewer bytes, or none, so the caller has to
    // compare done with count.
    BOOL ok = ReadFile(AsHandle(fHandle), buffer, count, &got, nullptr);
    done = got;
    return ok ? 0 : 9;
}

int Strm_FilePAC::Write(const void* buffer, uint32_t count, uint32_t& done)
{
    // Clears an error left by an earlier call, so that the code read after a failure belongs to
    // this write.
    SetLastError(ERROR_SUCCESS);
    DWORD written = 0;
    BOOL ok = WriteFile(AsHandle(fHandle), buffer, count, &written, nullptr);
    done = written;
    if (ok)
        return 0;
    DWORD error = GetLastError();
    return error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL ? 12 : 10;
}

bool Strm_FilePAC::Seek(uint32_t position)
{
    // Beyond 2^31 - 1 the system would take the position as a negative distance.
    if (position > static_cast<uint32_t>(LONG_MAX))
        return false;
    DWORD result = SetFilePointer(AsHandle(fHandle), static_cast<LONG>(position), nullptr,
                                  FILE_BEGIN);
    // The check above keeps positions below 2^31, so a valid result can never equal the failure
    // value 0xFFFFFFFF.
    return result != INVALID_SET_FILE_POINTER;
}

uint32_t Strm_FilePAC::Size()
{
    DWORD size = GetFileSize(AsHandle(fHandle), nullptr);
    // A failed query answers 0, just as an empty file does.
    return size == INVALID_FILE_SIZE ? 0 : size;
}

} // namespace Quarrix
