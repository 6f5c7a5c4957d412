#ifndef FWHANDLE_H
#define FWHANDLE_H

#include <cstdint>

// Mac-style memory handles. A handle is the address of one block that holds the data
// pointer, the data size and then the data, so `*handle` is the data, as on the Mac. Data
// never moves while a handle lives, except through FWResizeHandle, which may return a new
// handle. Failures set the process-wide memory error code (Mac Memory Manager values) that
// FWMemError answers.
typedef char** FWHandle;

constexpr int16_t kFWMemFullErr = -108;
constexpr int16_t kFWNilHandleErr = -109;
constexpr int16_t kFWMemWZErr = -111;  // disposing of a null handle

// A handle with `size` bytes of undefined data; null and -108 when it cannot be had
// (a negative size included). Success sets the memory error code to 0.
FWHandle FWNewHandle(int32_t size);
// Reallocates for `size` bytes and answers the handle, which may have moved (the old value
// must not be used again). On failure: null and -108, and the old handle stays as it was;
// a null handle gives null and -109.
FWHandle FWResizeHandle(FWHandle handle, int32_t size);
// The data size; 0 and -109 for a null handle.
int32_t FWGetHandleSize(FWHandle handle);
// Records `size` as the data size without reallocating (null is ignored). The caller keeps
// it within what was allocated.
void FWSetHandleLength(FWHandle handle, int32_t size);
// Frees the handle; -111 for a null handle.
void FWDisposeHandle(FWHandle handle);
// No effect: data never moves while a handle is in use. Callers still pair them around
// direct access to the data.
void FWHLock(FWHandle handle);
void FWHUnlock(FWHandle handle);
// The handle whose data starts at `data` (which must be the data of a handle); null for null.
FWHandle FWRecoverHandle(const void* data);

int16_t FWMemError();
void FWSetMemError(int16_t error);

#endif
