// The few system services that the converter's core and formats reach through the
// framework's portable headers, answered from POSIX for the native (sanitizer and fuzzing)
// build. The Windows build takes them from the framework's Win32 platform layer.

#include "FWApplicationResources.h"
#include "Win32_Debug.h"
#include "Win32_FWUtils.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int32_t FWTickCount()
{
    // Sixtieths of a second, held at the top as the Windows layer holds them.
    using namespace std::chrono;
    const int64_t ms =
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    const int64_t ticks = ms * 60 / 1000;
    return ticks >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(ticks);
}

// Texts compare byte by byte: the native build has no user locale to consult, and the
// converter compares only names it made itself.
bool FWCompareText(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    if (!a || lengthA < 0)
        lengthA = 0;
    if (!b || lengthB < 0)
        lengthB = 0;
    return lengthA == lengthB && (lengthA == 0 || std::memcmp(a, b, size_t(lengthA)) == 0);
}

bool FWCompareStringLess(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    if (!a || lengthA < 0)
        lengthA = 0;
    if (!b || lengthB < 0)
        lengthB = 0;
    const int32_t common = lengthA < lengthB ? lengthA : lengthB;
    const int order = common > 0 ? std::memcmp(a, b, size_t(common)) : 0;
    return order < 0 || (order == 0 && lengthA < lengthB);
}

// A single-byte code page, as the Windows layer has under the tests' locale.
int FWCharBoundary(const char* text, int32_t length, int32_t position)
{
    if (!text || position < 0 || position >= length)
        return kFWCharOutside;
    return kFWCharSingle;
}

bool FWLastErrorIsDiskFull()
{
    return errno == ENOSPC;
}

void FWWriteToDebugger(const char* text)
{
    std::fputs(text ? text : "", stderr);
}

bool FWFindApplicationResourceFile(std::string& path)
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return false;
    path.assign(buffer, size_t(length));
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    path += ".rsrc";
    return access(path.c_str(), R_OK) == 0;
}
