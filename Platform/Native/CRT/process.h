#ifndef NATIVE_CRT_PROCESS_H
#define NATIVE_CRT_PROCESS_H

// The Windows run time's process id, over POSIX, for the native build of the converter.

#include <unistd.h>

inline int _getpid()
{
    return static_cast<int>(getpid());
}

#endif
