#ifndef NATIVE_CRT_DIRECT_H
#define NATIVE_CRT_DIRECT_H

// The Windows run time's file-system names that the framework's portable files use, over
// their POSIX counterparts, for the native build of the converter.

#include <sys/stat.h>
#include <unistd.h>

struct _stat : public stat {};

inline int _stat(const char* path, struct _stat* info)
{
    return stat(path, info);
}

inline int _mkdir(const char* path)
{
    return mkdir(path, 0777);
}

inline int _chdir(const char* path)
{
    return chdir(path);
}

inline int _rmdir(const char* path)
{
    return rmdir(path);
}

#ifndef _S_IFDIR
#define _S_IFDIR S_IFDIR
#endif
#ifndef _S_IFREG
#define _S_IFREG S_IFREG
#endif

#endif
