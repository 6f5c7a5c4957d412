#ifndef SLAVETESTPLACES_H
#define SLAVETESTPLACES_H

// Where the slave's tests put a slave: a free port of this machine and this program's
// folder, which is the slave's folder (its renderer and preferences lie there).

#include "Net_Address.h"
#include "Net_Connection.h"

// The raw sockets of some tests want the socket header before the system's.
#include <winsock2.h>
#include "Win32_Windows.h"

#include <cstdint>
#include <string>

// A port that nothing listens on just now.
inline uint16_t FreePort()
{
    Net_Connection probe;
    probe.Listen(Net_Address(0u, uint16_t(0)));
    return probe.GetBoundPort();
}

// This program's folder, with a trailing backslash.
inline std::string ProgramFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length < sizeof path ? length : 0);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

#endif
