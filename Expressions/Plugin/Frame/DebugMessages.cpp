#include "DebugMessages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HostFunctions.h"

const char* const kDebugBlockName = "nifty_sharedmemory_for_debugmessages";

namespace {

uint32_t gOpens = 0;

}  // namespace

uint32_t DebugBlockOpens() { return gOpens; }

nifty_sharedmemorydata* nifty_findsharedmemory(int32_t size, const char* name, int32_t) {
  if (size <= 0 || name == nullptr) return nullptr;
  std::string posixName = std::string("/") + name;
  ++gOpens;
  int fd = shm_open(posixName.c_str(), O_RDWR, 0);
  if (fd < 0) return nullptr;
  nifty_sharedmemorydata* rec =
      static_cast<nifty_sharedmemorydata*>(std::calloc(1, sizeof(nifty_sharedmemorydata)));
  if (rec == nullptr) {
    close(fd);
    return nullptr;
  }
  rec->memH = fd;
  rec->size = uint32_t(size);
  return rec;
}

void* nifty_mapsharedmemory(nifty_sharedmemorydata* rec) {
  // The block belongs to another process: its real size bounds the view, whatever its
  // header claims.
  struct stat st {};
  if (fstat(rec->memH, &st) != 0 || st.st_size <= 0) return nullptr;
  uint64_t length = rec->size;
  if (uint64_t(st.st_size) < length) length = uint64_t(st.st_size);
  void* address = mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, rec->memH, 0);
  if (address == MAP_FAILED) return nullptr;
  rec->address = address;
  rec->mapped = uint32_t(length);
  return address;
}

void nifty_unmapsharedmemory(nifty_sharedmemorydata* rec, void* address) {
  if (address != nullptr) munmap(address, rec->mapped);
  rec->address = nullptr;
  rec->mapped = 0;
}

void nifty_destroysharedmemory(nifty_sharedmemorydata* rec, bool) {
  if (rec == nullptr) return;
  // Only the descriptor is closed: the block itself is the viewer's.
  close(rec->memH);
  std::free(rec);
}

namespace {

// Without a viewer every message would try to open its block in vain: a block found missing
// is not looked for again for this long, and a viewer that starts meanwhile gets the messages
// from then on.
constexpr auto kAbsentFor = std::chrono::milliseconds(1000);

struct Absence {
  std::string name;
  std::chrono::steady_clock::time_point since;
};

Absence gAbsent;

bool knownAbsent(const char* name, std::chrono::steady_clock::time_point now) {
  return !gAbsent.name.empty() && gAbsent.name == name && now - gAbsent.since < kAbsentFor;
}

void setAbsent(const char* name, bool absent, std::chrono::steady_clock::time_point now) {
  if (absent) gAbsent = Absence{name, now};
  else if (gAbsent.name == name) gAbsent.name.clear();
}

}  // namespace

void nifty_debugmessage_to(const char* blockName, const char* text) {
  if (blockName == nullptr || text == nullptr) return;
  auto now = std::chrono::steady_clock::now();
  if (knownAbsent(blockName, now)) return;
  nifty_sharedmemorydata* rec = nifty_findsharedmemory(4, blockName, 0);
  setAbsent(blockName, rec == nullptr, now);
  if (rec == nullptr) return;
  // The header's size first, then the whole block through the same descriptor.
  uint32_t size = 0;
  if (void* head = nifty_mapsharedmemory(rec)) {
    if (rec->mapped >= 4) std::memcpy(&size, head, 4);
    nifty_unmapsharedmemory(rec, head);
  }
  if (size < kDebugBlockHeader) {
    nifty_destroysharedmemory(rec, false);
    return;
  }
  rec->size = size > 0x7FFFFFFF ? 0x7FFFFFFF : size;
  unsigned char* block = static_cast<unsigned char*>(nifty_mapsharedmemory(rec));
  if (block != nullptr && rec->mapped >= kDebugBlockHeader) {
    _debugmsgs_data_ head;
    std::memcpy(&head, block, kDebugBlockHeader);
    uint64_t length = std::strlen(text);
    uint64_t room = rec->mapped;  // what the view really holds
    // The 1000-byte reserve keeps a message clear of the end; the view bounds the copy.
    if (head.version == 1 && uint64_t(head.used) + length + 1000 < head.size &&
        kDebugBlockHeader + uint64_t(head.used) + length + 1 <= room) {
      std::memcpy(block + kDebugBlockHeader + head.used, text, size_t(length) + 1);
      head.used += uint32_t(length + 1);
      std::memcpy(block + offsetof(_debugmsgs_data_, used), &head.used, 4);
      if (head.timerstarted == 0 && head.timer != 0) {
        // The timer is the viewer's, a value of its own process: it is not started from here;
        // the flag tells the viewer that messages wait.
        head.timerstarted = 1;
        std::memcpy(block + offsetof(_debugmsgs_data_, timerstarted), &head.timerstarted, 4);
      }
    }
  }
  nifty_unmapsharedmemory(rec, block);
  nifty_destroysharedmemory(rec, false);
}

void nifty_debugmessage(const char* text) { nifty_debugmessage_to(kDebugBlockName, text); }

namespace {

std::string lastDirectoryName(HV_DirectoryRef* dir) {
  int32_t n = HV_GetNumDirectoryNames(dir);
  if (n <= 0) return std::string();
  char name[1001];
  int32_t size = sizeof name;
  name[0] = 0;
  HV_GetDirectoryName(dir, n - 1, name, &size);
  name[sizeof name - 1] = 0;
  return name;
}

}  // namespace

HV_DirectoryRef* nifty_getdocumentsdirectory() {
  HV_DirectoryRef* dir = HV_GetHomeDirectory();
  if (dir == nullptr) return nullptr;
  // Bounded by the names the path has: a host that never runs out of names cannot hold us.
  int32_t names = HV_GetNumDirectoryNames(dir);
  for (int32_t i = 0; i <= names && HV_GetNumDirectoryNames(dir) > 0; ++i) {
    if (lastDirectoryName(dir) == "ZA Dodurar") break;
    HV_RemoveLastDirectoryName(dir);
  }
  if (HV_GetNumDirectoryNames(dir) > 0) {
    HV_RemoveLastDirectoryName(dir);
  } else {
    HV_DestroyDirectoryRef(dir);
    dir = HV_GetTemporaryDirectory();
    if (dir == nullptr) return nullptr;
  }
  char docs[] = "HV Docs";
  HV_AppendDirectoryName(dir, docs);
  HV_CreateDirectory(dir);
  return dir;
}
