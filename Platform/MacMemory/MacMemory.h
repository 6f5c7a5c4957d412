#ifndef MACMEMORY_H
#define MACMEMORY_H

#include "FWHandle.h"

#include <cstddef>
#include <cstdint>

// Relocatable blocks for the translation code, over the framework's handles (FWHandle.h), so
// that a block of a loaded resource and a block of ours are one kind. Failures set the
// framework's memory error code, which MacMemory_LastError answers: -108 when a block cannot
// be had, -111 for disposing of no block. A successful call does not reset it.

constexpr int32_t kMacMemoryFull = -108;
constexpr int32_t kMacMemoryNoBlock = -111;

// A block of size bytes (contents undefined), or null and -108.
FWHandle MacMemory_NewBlock(int32_t size);
// MacMemory_NewBlock for a block that the caller can do without: null when it cannot be
// had, and the error code stays as it was.
FWHandle MacMemory_TryNewBlock(int32_t size);
// Null sets -111.
void MacMemory_DisposeBlock(FWHandle block);
// The size recorded for the block; 0 for null.
int32_t MacMemory_BlockSize(FWHandle block);
// Blocks never move on this platform; the calls are kept so that direct access is bracketed.
void MacMemory_LockBlock(FWHandle block);
void MacMemory_UnlockBlock(FWHandle block);
// Changes the size without moving the data. Shrinking always succeeds (the tail is given back
// to the system when it can be); growing succeeds only where the block can grow where it is,
// else the block stays as it was and -108 is set. False for null or a negative size.
bool MacMemory_ResizeInPlace(FWHandle block, int32_t size);
// MacMemory_ResizeInPlace for a caller that can do without: false when the block cannot take
// that size where it is, and the error code stays as it was.
bool MacMemory_TryResizeInPlace(FWHandle block, int32_t size);
// Tells the system that the bytes [offset, offset + length) of the block are no longer
// needed: the whole pages among them cost no memory until they are written again, and what
// they read until then is undefined. Bytes of pages only partly in the range stay as they
// are; the block keeps its size and stays writable everywhere.
void MacMemory_DiscardBytes(FWHandle block, size_t offset, size_t length);
// Makes the pages of the bytes [offset, offset + length) of the block resident and writable
// ahead of the writes that need them, in as few calls to the system as it takes (a first write
// of a fresh page is otherwise a fault of its own): the system is asked for the range a few
// megabytes at a time, and where it refuses (a limit on locked memory, a system without the
// call) the pages are touched one by one. Every byte keeps its value; each page of the range
// is written once with a locked add of nothing, so nothing else may write the range meanwhile.
// Ranges past the block's end are cut; no block, nothing to do.
void MacMemory_MakeResident(FWHandle block, size_t offset, size_t length);
// Whether the page holding byte `offset` of the block is resident already (a block kept from
// an earlier import holds the pages that import wrote); false past the block's end.
bool MacMemory_PageResident(FWHandle block, size_t offset);
// Whether MacMemory_MakeResident may ask the system (true, the default) or only touches the
// pages (false): the tests compare both.
void MacMemory_SetBulkResidency(bool bulk);
// Takes a loaded resource's block from its resource file, which no longer owns it, and
// answers its size (0 for null).
int32_t MacMemory_DetachResource(FWHandle resource);
int32_t MacMemory_LastError();

#endif
