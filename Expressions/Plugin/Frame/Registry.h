#ifndef REGISTRY_H
#define REGISTRY_H

#include <cstdint>

#include "PluginDataRec.h"

// The live instances of the library outside the renderer, by their host object.
struct registered_RV {
  registered_RV* next;
  void* handle;
  unsigned char name[256];
  PluginDataRec* theData;
};

void Init_RegisterRV();
unsigned char* GetMyNameP(PluginDataRec* theData);
void RegisterRV(PluginDataRec* theData);
void DeregisterRV(PluginDataRec* theData);
int32_t GetRVCount();
registered_RV* GetRVbyHandle(void* object);
PluginDataRec* GetRVDataByHandle(void* object);

#endif
