#ifndef DEBUGMESSAGES_H
#define DEBUGMESSAGES_H

#include <cstdint>

struct HV_DirectoryRef;

// Debug messages for an external viewer: when the viewer runs, it has created a named shared
// block ("nifty_sharedmemory_for_debugmessages") and the plug-in appends its messages there;
// otherwise they are dropped. The block is laid out as _debugmsgs_data_.
struct _debugmsgs_data_ {
  uint32_t size;     // of the whole block
  uint32_t version;  // 1 when the viewer takes messages
  uint32_t used;     // bytes of messages so far
  uint32_t timer;    // the viewer's own timer (a value of the viewer's process)
  uint32_t milliseconds;
  uint32_t timerstarted;
  char msgs[1];  // zero-ended messages, one after another
};

constexpr uint32_t kDebugBlockHeader = 24;
extern const char* const kDebugBlockName;

struct nifty_sharedmemorydata {
  bool master;  // this side created the block
  int memH;     // the platform handle
  uint32_t size;
  void* address;
  uint32_t mapped;
};

// Opens an existing block for reading and writing; never creates one. Null when absent.
nifty_sharedmemorydata* nifty_findsharedmemory(int32_t size, const char* name, int32_t tag);
// A view of at most the record's size, and never more than the block really holds.
void* nifty_mapsharedmemory(nifty_sharedmemorydata* rec);
void nifty_unmapsharedmemory(nifty_sharedmemorydata* rec, void* address);
void nifty_destroysharedmemory(nifty_sharedmemorydata* rec, bool force);

void nifty_debugmessage(const char* text);
// How often a block was looked for (opened or found missing) in this process.
uint32_t DebugBlockOpens();
// The same into the block of that name (the viewer's block, or a test's).
void nifty_debugmessage_to(const char* blockName, const char* text);

// The suite's documents folder "HV Docs", beside "ZA Dodurar" above the host's home folder (or
// in the temporary folder); created when missing. The caller destroys the reference.
HV_DirectoryRef* nifty_getdocumentsdirectory();

#endif
