#ifndef FWAPPLICATIONRESOURCES_H
#define FWAPPLICATIONRESOURCES_H

// Where a program's own resource file lies. This header is portable (no <windows.h>): the
// Win32 definition lives in the platform layer, the native converter tree's in
// Platform/Native.

#include <string>

// The application's resource file: the program's path with its extension replaced by
// ".rsrc". True when it exists (it could be opened for reading).
bool FWFindApplicationResourceFile(std::string& path);

#endif
