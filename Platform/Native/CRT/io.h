#ifndef NATIVE_CRT_IO_H
#define NATIVE_CRT_IO_H

// The Windows run time's permission call, over POSIX, for the native build of the converter.

#include <sys/stat.h>

#ifndef _S_IREAD
#define _S_IREAD S_IRUSR
#endif
#ifndef _S_IWRITE
#define _S_IWRITE S_IWUSR
#endif

inline int _chmod(const char* path, int mode)
{
    return chmod(path, static_cast<mode_t>(mode));
}

#endif
