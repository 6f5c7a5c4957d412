/*
 * Keeps a linked list of the live plug-in instances, keyed by the host's object handle, so that
 * code holding a handle can reach the instance's data. RegisterRV adds an entry and DeregisterRV
 * removes it. The list does not own the instance records it points to.
 */
#include "Registry.h"

#include <cstdlib>

#include "PString.h"
#include "PluginSupport.h"

namespace {

registered_RV* gList = nullptr;
int32_t gCount = 0;

}  // namespace

void Init_RegisterRV() {
  gList = nullptr;
  gCount = 0;
}

unsigned char* GetMyNameP(PluginDataRec* theData) {
  HostObjectInfoRec rec;
  GetObjectInfo(theData, 0, &rec);
  unsigned char* out = PStrNext();
  PStrCpy(out, rec.theObjectName);
  return out;
}

void RegisterRV(PluginDataRec* theData) {
  void* handle = GetMyHandle(theData);
  if (handle == nullptr) {
    DebugOutput("RV: RegisterRV: NULL handle not registered");
    return;
  }
  unsigned char* name = GetMyNameP(theData);
  // A handle has one entry at most: registering it again only renews the name and leaves the count
  // alone.
  if (registered_RV* existing = GetRVbyHandle(handle)) {
    PStrCpy(existing->name, name);
    return;
  }
  registered_RV* entry = static_cast<registered_RV*>(std::calloc(1, sizeof(registered_RV)));
  if (entry == nullptr) return;
  entry->handle = handle;
  PStrCpy(entry->name, name);
  entry->theData = theData;
  entry->next = gList;
  gList = entry;
  ++gCount;
}

void DeregisterRV(PluginDataRec* theData) {
  // Walking the links instead of the entries lets the first entry be removed in the same way as a
  // later one.
  for (registered_RV** link = &gList; *link != nullptr; link = &(*link)->next) {
    if ((*link)->handle == theData->myHandle) {
      registered_RV* gone = *link;
      *link = gone->next;
      std::free(gone);
      --gCount;
      return;
    }
  }
}

int32_t GetRVCount() { return gCount; }

registered_RV* GetRVbyHandle(void* object) {
  // A null handle stands for no object and matches no entry.
  if (object == nullptr) return nullptr;
  for (registered_RV* e = gList; e != nullptr; e = e->next)
    if (e->handle == object) return e;
  return nullptr;
}

PluginDataRec* GetRVDataByHandle(void* object) {
  registered_RV* e = GetRVbyHandle(object);
  return e != nullptr ? e->theData : nullptr;
}
