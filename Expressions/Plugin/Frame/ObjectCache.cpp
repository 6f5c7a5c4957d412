/*
 * Copies the host's object list into one global array and answers name, parent and owner lookups
 * from it. CacheObjects drops the old array, sizes a new one with CountObjects, appends entries in
 * host order and then sorts them by TypeClass; InsertCachedObject later adds single entries where
 * that sort would put them. gCachedNames mirrors the names in the array and must change along with
 * it, because namecount is derived from it. While objectsValid is false, FindObject and
 * GetObjectParent walk the host's list instead, whereas FindParentRV and FindObjectByParentAndName
 * read only the array.
 */
#include "ObjectCache.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Generation.h"
#include "PString.h"
#include "PluginSupport.h"
#include "Registry.h"
#include "StringUtils.h"

namespace {

// Cuts a length-prefixed name to 31 characters, so that length byte and text fill the 32-byte
// field exactly. Unused bytes are zeroed.
void copyName31(unsigned char* dst, const unsigned char* src) {
  uint8_t n = src[0] > 31 ? 31 : src[0];
  std::memset(dst, 0, 32);
  dst[0] = n;
  std::memcpy(dst + 1, src + 1, n);
}

bool sameName(const unsigned char* a, const unsigned char* b) {
  return PStrCompareObject(a, b) == 0;
}

// The names in the cache as PStrCompareObject compares them, so that counting a name does
// not walk the whole cache for every object.
std::unordered_set<std::string> gCachedNames;

std::string comparable(const unsigned char* name) {
  unsigned char copy[256];
  PStrCpy(copy, name);
  CorrectPStringObject(copy);
  return std::string(reinterpret_cast<const char*>(copy + 1), copy[0]);
}

// Doubles the capacity from at least 16 until it fits: a request for 100 on an empty cache goes
// 16, 32, 64, 128. When realloc fails, the old block and its capacity stay in force.
bool growCache(int32_t wanted) {
  PluginGlobals& g = Globals();
  if (wanted <= g.objectCapacity) return true;
  int32_t capacity = g.objectCapacity < 16 ? 16 : g.objectCapacity;
  while (capacity < wanted) capacity *= 2;
  void* grown = std::realloc(g.objects, size_t(capacity) * sizeof(cachedObjectRec));
  if (grown == nullptr) return false;
  g.objects = static_cast<cachedObjectRec*>(grown);
  g.objectCapacity = capacity;
  return true;
}

// Object requests as in the renderer while a walk runs.
struct RendererBehaviour {
  // A counter rather than a flag, so that nested scopes end correctly; the destructor undoes it on
  // every way out.
  RendererBehaviour() { ++Globals().behaveAsRenderer; }
  ~RendererBehaviour() { --Globals().behaveAsRenderer; }
};

void* getGroup(PluginDataRec* theData, int32_t index) {
  HostModelGetGroupRec rec{};
  rec.theGroupIndex = index;
  if (HostRequest(&theData->theInfo, FourCC("GETG"), &rec) != 0) return nullptr;
  return rec.theGroup;
}

}  // namespace

// Gives the sort rank of a type. Each table string is a run of four-character codes read in steps
// of four, so its length must be a multiple of four or the scan would step over the terminator.
// Unlisted types get 1000 and sort last.
int32_t TypeClass(uint32_t type) {
  static const struct {
    const char* types;
    int32_t typeClass;
  } kClasses[] = {{"MATR", 0}, {"WORL", 1}, {"FILE", 2}, {"CAMA", 3},
                  {"ALTECLTELITEPLTERLTESLTETLTE", 4}, {"ILMBILMD", 5}, {"GRUPPLUG", 6},
                  {"BONECRSSEFFRJOIN", 7}, {"SMOK", 8}};
  for (const auto& c : kClasses) {
    for (size_t i = 0; c.types[i] != 0; i += 4) {
      uint32_t code = (uint32_t(uint8_t(c.types[i])) << 24) | (uint32_t(uint8_t(c.types[i + 1])) << 16) |
                      (uint32_t(uint8_t(c.types[i + 2])) << 8) | uint8_t(c.types[i + 3]);
      if (code == type) return c.typeClass;
    }
  }
  return 1000;
}

// Returns an upper bound, not the exact number: it probes every hundredth index and stops at the
// first that fails. With 250 objects, 100 and 200 succeed and 300 is returned.
int32_t CountObjects(PluginDataRec* theData) {
  HostObjectInfoRec rec;
  int32_t index = 100;
  while (index < kMaxHostObjects && GetObjectInfo(theData, index, &rec)) index += 100;
  return index;
}

void DropObjectCache() {
  PluginGlobals& g = Globals();
  std::free(g.objects);
  g.objects = nullptr;
  g.objectCount = 0;
  g.objectCapacity = 0;
  g.objectsValid = false;
  g.objectsDirty = true;
  gCachedNames.clear();
}

void CacheObjects(PluginDataRec* theData) {
  PluginGlobals& g = Globals();
  DropObjectCache();
  int32_t capacity = CountObjects(theData);
  // On failure objectsValid stays false from the drop above, so lookups that can ask the host
  // still do.
  if (!growCache(capacity)) {
    DebugOutput("RV: CacheObjects: out of memory");
    return;
  }
  RendererBehaviour renderer;
  HostObjectInfoRec rec;
  // Which instance each object seen so far belongs to (the last entry of an object wins).
  std::unordered_map<void*, void*> owners;
  // The count bounds the walk: a host whose list grew since it was counted is cut short.
  for (int32_t index = 1; index <= capacity; ++index) {
    int32_t code = 0;
    if (!GetObjectInfo(theData, index, &rec, &code)) {
      if (index == 1 && code != 0)
        DebugOutput("RV: CacheObjects: GetObjectInfo on first object returns error %d", int(code));
      break;
    }
    if (theData->DoInterface && index % 100 == 0) NextClockCursor(theData);
    cachedObjectRec entry{};
    entry.index = index;
    entry.type = rec.theObjectType;
    copyName31(entry.name, rec.theObjectName);
    // Must run before this entry's own name goes into gCachedNames, otherwise even the first
    // object of a name would count as a duplicate.
    entry.namecount = CountCachedObjectName(entry.name);
    entry.object = rec.theObject;
    entry.parent = rec.theObjectParent;
    if (GetRVbyHandle(entry.object) != nullptr) {
      entry.parentRV = entry.object;
    } else if (entry.parent != nullptr) {
      // An owner is inherited down the hierarchy through the parent's result, so it is found only
      // if the host listed the parent earlier. This has to happen during the walk, as sorting may
      // move a child ahead of its parent.
      auto owner = owners.find(entry.parent);
      entry.parentRV = owner != owners.end() ? owner->second : nullptr;
    }
    owners[entry.object] = entry.parentRV;
    entry.flags = rec.theObjectFlag;
    // Appended in the host's order and sorted by class once the walk is done.
    g.objects[g.objectCount++] = entry;
    gCachedNames.insert(comparable(entry.name));
  }
  // The sort is stable, so objects of one class keep the host's order.
  std::stable_sort(g.objects, g.objects + g.objectCount,
                   [](const cachedObjectRec& a, const cachedObjectRec& b) {
                     return TypeClass(a.type) < TypeClass(b.type);
                   });
  if (theData->DoInterface) RestoreCursor(theData);
  g.objectsValid = true;
  g.objectsDirty = false;
}

// The caller fills in namecount beforehand, since the name is registered here only at the end. The
// record must not be an entry of the cache itself, because growing may move the array.
void InsertCachedObject(const cachedObjectRec& rec) {
  PluginGlobals& g = Globals();
  if (!growCache(g.objectCount + 1)) {
    DebugOutput("RV: InsertCachedObject: out of memory");
    return;
  }
  int32_t typeClass = TypeClass(rec.type);
  int32_t at = g.objectCount;
  // Stopping at the first higher class places the entry behind its equals: classes 0, 1, 1, 4 with
  // a new 1 give position 3.
  for (int32_t i = 0; i < g.objectCount; ++i) {
    if (TypeClass(g.objects[i].type) > typeClass) {
      at = i;
      break;
    }
  }
  std::memmove(g.objects + at + 1, g.objects + at, size_t(g.objectCount - at) * sizeof rec);
  g.objects[at] = rec;
  ++g.objectCount;
  gCachedNames.insert(comparable(rec.name));
}

// Tells only whether the name is present, as 0 or 1, which is the value namecount takes.
int32_t CountCachedObjectName(const unsigned char* name) {
  return gCachedNames.count(comparable(name)) != 0 ? 1 : 0;
}

void* FindParentRV(void* object, void* parent) {
  if (GetRVbyHandle(object) != nullptr) return object;
  if (parent == nullptr) return nullptr;
  PluginGlobals& g = Globals();
  void* found = nullptr;
  for (int32_t i = 0; i < g.objectCount; ++i)
    if (g.objects[i].object == parent) found = g.objects[i].parentRV;
  return found;
}

// The %li format also takes prefixes: "0x10" gives 16 and "010" gives 8. Text without a leading
// number gives 0.
int32_t PStrToLong(const unsigned char* text) {
  char c[256];
  PToCString(text, c);
  long v = 0;
  if (std::sscanf(c, "%li", &v) != 1) return 0;
  return int32_t(v);
}

// The reserved names are tested first and so win over scene objects with the same name.
void* FindObject(PluginDataRec* theData, const unsigned char* name) {
  static const unsigned char kMe[] = "\x03_me";
  static const unsigned char kParent[] = "\x07_parent";
  if (PStrCompare(name, kMe) == 0) return getGroup(theData, 0);
  if (PStrCompare(name, kParent) == 0) return GetObjectParent(theData, theData->myHandle);
  if (name[0] >= 7 && std::memcmp(name + 1, "_child_", 7) == 0) {
    unsigned char number[256];
    // Strips the seven-character prefix: "_child_3" has length 8, leaving the one-character string
    // "3". A missing number reads as 0 and yields null, since group 0 is what "_me" asks for.
    number[0] = uint8_t(name[0] - 7);
    std::memcpy(number + 1, name + 8, number[0]);
    int32_t n = PStrToLong(number);
    return n == 0 ? nullptr : getGroup(theData, n);
  }
  PluginGlobals& g = Globals();
  if (g.objectsValid) {
    // Sorting can put a later duplicate first, so namecount picks the host's first object: with
    // one name at index 3 in class 4 and index 7 in class 0, index 3 is returned.
    for (int32_t i = 0; i < g.objectCount; ++i)
      if (g.objects[i].namecount == 0 && sameName(g.objects[i].name, name))
        return g.objects[i].object;
    return nullptr;
  }
  return FindObjectNum(theData, name, 0);
}

// Ignores namecount, so a duplicate name can still be found under its own parent.
void* FindObjectByParentAndName(PluginDataRec*, void* parent, const unsigned char* name) {
  PluginGlobals& g = Globals();
  for (int32_t i = 0; i < g.objectCount; ++i)
    if (g.objects[i].parent == parent && sameName(g.objects[i].name, name))
      return g.objects[i].object;
  return nullptr;
}

// Counts matches from zero in host order, so n = 2 returns the third object of that name.
void* FindObjectNum(PluginDataRec* theData, const unsigned char* name, int32_t n) {
  HostObjectInfoRec rec;
  int32_t seen = 0;
  for (int32_t index = 1; index <= kMaxHostObjects && GetObjectInfo(theData, index, &rec);
       ++index) {
    if (!sameName(rec.theObjectName, name)) continue;
    if (seen++ == n) return rec.theObject;
  }
  return nullptr;
}

// Null means either that the object has no parent or that it was not found.
void* GetObjectParent(PluginDataRec* theData, void* object) {
  PluginGlobals& g = Globals();
  if (g.objectsValid) {
    for (int32_t i = 0; i < g.objectCount; ++i)
      if (g.objects[i].object == object) return g.objects[i].parent;
    return nullptr;
  }
  HostObjectInfoRec rec;
  for (int32_t index = 1; index <= kMaxHostObjects && GetObjectInfo(theData, index, &rec); ++index)
    if (rec.theObject == object) return rec.theObjectParent;
  return nullptr;
}

// Asks the host even when the cache is valid; 0 means not found.
uint32_t GetObjectType(PluginDataRec* theData, void* object) {
  HostObjectInfoRec rec;
  for (int32_t index = 1; index <= kMaxHostObjects && GetObjectInfo(theData, index, &rec); ++index)
    if (rec.theObject == object) return rec.theObjectType;
  return 0;
}
