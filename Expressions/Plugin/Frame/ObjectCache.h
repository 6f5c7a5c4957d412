#ifndef OBJECTCACHE_H
#define OBJECTCACHE_H

#include <cstdint>

#include "PluginDataRec.h"

// The process-wide cache of the host's scene objects (the host lists them only one at a time),
// sorted by type class, and the object lookups built on it or on a walk over the host's
// objects.
struct cachedObjectRec {
  int32_t index;  // 1-based position in the host's list; 0 for objects the language created
  uint32_t type;
  unsigned char name[32];  // at most 31 characters
  int32_t namecount;       // 0 for the first object of a name, 1 for later ones
  void* object;
  void* parent;
  void* parentRV;  // the plug-in instance that owns the object
  int32_t flags;   // bit 1: animatable channels
};

int32_t TypeClass(uint32_t type);
int32_t CountObjects(PluginDataRec* theData);
void CacheObjects(PluginDataRec* theData);
void DropObjectCache();
void InsertCachedObject(const cachedObjectRec& rec);
int32_t CountCachedObjectName(const unsigned char* name);
void* FindParentRV(void* object, void* parent);
void* FindObject(PluginDataRec* theData, const unsigned char* name);
void* FindObjectByParentAndName(PluginDataRec* theData, void* parent, const unsigned char* name);
void* FindObjectNum(PluginDataRec* theData, const unsigned char* name, int32_t n);
void* GetObjectParent(PluginDataRec* theData, void* object);
uint32_t GetObjectType(PluginDataRec* theData, void* object);
int32_t PStrToLong(const unsigned char* text);

#endif
