#ifndef FWRESOURCEFILE_H
#define FWRESOURCEFILE_H

#include "FWHandle.h"

#include <cstdint>

// The reader of Mac resource forks carried in MacBinary II or AppleSingle (version 2)
// files, with Mac Resource Manager calls over one process-wide table of ten open files.
// A file's reference is its slot, 1..10; one slot is current. Files are only read. Loaded
// resources are handles owned by their file until released or until the file is closed.
// Failures set the resource error code (FWResError) or the memory error code (FWMemError).
// Process-wide state without locks: use from the user-interface thread only.

// A resource type from its four characters, the first in the high byte.
constexpr uint32_t FWResMakeType(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

constexpr int16_t kFWResMaxFiles = 10;
constexpr int16_t kFWResSideFileKind = 69;  // FWResOpenResFile: a file in "./ZA Dodurar"
constexpr uint8_t kFWResPreload = 4;        // reference attribute: loaded when the file opens
constexpr int32_t kFWResMaxSize = 0x800000;  // resources of this size and more are not loaded

constexpr int16_t kFWResNotLoaded = -1;
constexpr int16_t kFWResNotFound = -192;
constexpr int16_t kFWResNoCurrentFile = -193;
constexpr int16_t kFWResMapError = -199;  // not in the map, or a map that does not hold up

// Opening answers the reference, or 0: the file is missing, in neither form (the error code
// stays 0), inconsistent (-199: a header, map, offset or count that does not fit the file),
// or there is no free slot or no memory (memory error -108). The new file becomes current.
int16_t FWResOpenResFileCPath(const char* path);
int16_t FWResOpenResFilePath(const unsigned char* path);
// As FWResOpenResFilePath; kind 69 opens "./ZA Dodurar/<name>.rsrc" instead.
int16_t FWResOpenResFile(const unsigned char* name, int16_t kind);
// Disposes of the file's loaded handles and frees its slot; answers the reference (0 for an
// empty slot; a reference outside 1..10 is answered unchanged). The current slot stays.
int16_t FWResCloseResFile(int16_t ref);
// Forgets every slot without closing anything: for start-up, before any file is open.
void FWResInit();
int16_t FWResCurResFile();
void FWResUseResFile(int16_t ref);  // not checked; an empty slot is simply no current file
int16_t FWResError();

// Getters answer the loaded handle, the same one for every request until it is released.
// Searches slots 10 down to 1.
FWHandle FWResGetResource(uint32_t type, int16_t id);
FWHandle FWResGet1Resource(uint32_t type, int16_t id);  // the current file only
// The file in the lowest-numbered open slot only; `name` is a length-prefixed string.
FWHandle FWResGetNamedResource(uint32_t type, const unsigned char* name);
// 1-based, counting file by file from slot 1 upward, in map order within a file.
FWHandle FWResGetIndResource(uint32_t type, int16_t index);
FWHandle FWResGet1IndResource(uint32_t type, int16_t index);

int16_t FWResCount1Types();  // -1 (and -193) when there is no current file
int16_t FWResCountTypes();
// Stores the index-th type of the current file (1-based), or 0 for an index out of range.
void FWResGet1IndType(uint32_t* type, int16_t index);
int16_t FWResCount1Resources(uint32_t type);
int16_t FWResCountResources(uint32_t type);
// Stores the id, type and name (a length-prefixed string of up to 255 characters; empty for
// an unnamed resource) of a loaded resource; any of the three may be null.
void FWResGetResInfo(FWHandle handle, int16_t* id, uint32_t* type, unsigned char* name);
// Makes the handle the caller's: no file holds it any more.
void FWResDetachResource(FWHandle handle);
void FWResReleaseResource(FWHandle handle);

#endif
