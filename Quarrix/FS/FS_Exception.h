#ifndef QUARRIX_FS_EXCEPTION_H
#define QUARRIX_FS_EXCEPTION_H

// The file-system family. Every class is built with a fixed description that completes
// "Could not ... because ...", but the family keeps no text: handlers tell failures apart
// by class (GetName answers it), and the description of a class is its Description().
// The platform layer's codes map to these classes through FS_ErrorCodeUtil::Throw.

#include "Env_ExceptionX.h"

namespace Quarrix {

class FS_Exception : public Env_ExceptionX {
public:
    // Code 1, and whatever a thrower describes in its own words (the file streams'
    // "An error occurred while setting a file position").
    explicit FS_Exception(const char* description = Description()) { (void)description; }
    const char* GetName() const override { return "FS_Exception"; }
    static const char* Description() { return "an I/O error occurred"; }
};

// code 2
class FS_InvalidPrivilegeX : public FS_Exception {
public:
    FS_InvalidPrivilegeX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_InvalidPrivilegeX"; }
    static const char* Description() { return "you don't have access privileges"; }
};

// code 3
class FS_InvalidAccessX : public FS_Exception {
public:
    FS_InvalidAccessX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_InvalidAccessX"; }
    static const char* Description() { return "the file could not be opened because of an access violation"; }
};

// code 4
class FS_BadPathNameX : public FS_Exception {
public:
    FS_BadPathNameX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_BadPathNameX"; }
    static const char* Description() { return "an illegal file name was used"; }
};

// code 5
class FS_FileNotFoundX : public FS_Exception {
public:
    FS_FileNotFoundX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_FileNotFoundX"; }
    static const char* Description() { return "the file was not found"; }
};

// code 6
class FS_FileAlreadyOpenX : public FS_Exception {
public:
    FS_FileAlreadyOpenX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_FileAlreadyOpenX"; }
    static const char* Description() { return "the file was already open"; }
};

// code 7
class FS_NotAFileX : public FS_Exception {
public:
    FS_NotAFileX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_NotAFileX"; }
    static const char* Description() { return "the specified object was not a file"; }
};

// code 8
class FS_DuplicateFileX : public FS_Exception {
public:
    FS_DuplicateFileX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_DuplicateFileX"; }
    static const char* Description() { return "there were two files with the same name"; }
};

// code 9
class FS_ReadErrorX : public FS_Exception {
public:
    FS_ReadErrorX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_ReadErrorX"; }
    static const char* Description() { return "there was an error while reading"; }
};

// code 10
class FS_WriteErrorX : public FS_Exception {
public:
    FS_WriteErrorX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_WriteErrorX"; }
    static const char* Description() { return "there was an error while writing"; }
};

// code 11
class FS_EndOfDataX : public FS_Exception {
public:
    FS_EndOfDataX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_EndOfDataX"; }
    static const char* Description() { return "there was no more data"; }
};

// code 12
class FS_DiskFullX : public FS_Exception {
public:
    FS_DiskFullX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_DiskFullX"; }
    static const char* Description() { return "the disk was full"; }
};

// code 13
class FS_DirectoryNotFoundX : public FS_Exception {
public:
    FS_DirectoryNotFoundX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_DirectoryNotFoundX"; }
    static const char* Description() { return "the directory was not found"; }
};

// code 14
class FS_DuplicateDirectoryX : public FS_Exception {
public:
    FS_DuplicateDirectoryX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_DuplicateDirectoryX"; }
    static const char* Description() { return "there were two directories with the same name"; }
};

// code 15
class FS_NotADirectoryX : public FS_Exception {
public:
    FS_NotADirectoryX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_NotADirectoryX"; }
    static const char* Description() { return "the specified object was not a directory"; }
};

// code 16
class FS_DirectoryNotEmptyX : public FS_Exception {
public:
    FS_DirectoryNotEmptyX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_DirectoryNotEmptyX"; }
    static const char* Description() { return "the directory was not empty"; }
};

// code 17
class FS_VolumeNotFoundX : public FS_Exception {
public:
    FS_VolumeNotFoundX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_VolumeNotFoundX"; }
    static const char* Description() { return "the drive/network-node/volume was not found"; }
};

// thrown by the file streams when a file cannot be opened; no code leads to it
class FS_FileNotOpenX : public FS_Exception {
public:
    FS_FileNotOpenX() : FS_Exception(Description()) {}
    const char* GetName() const override { return "FS_FileNotOpenX"; }
    static const char* Description() { return "the file was not open"; }
};

} // namespace Quarrix

#endif
