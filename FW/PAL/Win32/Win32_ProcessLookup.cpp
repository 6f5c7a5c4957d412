// The framework's own process lookup, over the portability library's process walk.

#include "Win32_FWUtils.h"

#include "IPC_Process.h"

#include <cstring>

namespace {

struct Search {
    const char* name;
    size_t length;
    bool found;
};

bool Visit(uint32_t, uint16_t, const char* path, void* user)
{
    Search& search = *static_cast<Search*>(user);
    if (Quarrix::IPC_ProgramNameEquals(path, search.name, search.length)) {
        search.found = true;
        return false;
    }
    return true;
}

} // namespace

bool FWIsApplicationRunning(const char* name)
{
    if (!name)
        return false;
    // The name is compared as it stands: unlike the library's lookup, an extension in it
    // is not dropped, so "Viewer.exe" finds nothing.
    Search search{name, std::strlen(name), false};
    Quarrix::IPC_EnumerateProcesses(Visit, &search);
    return search.found;
}
