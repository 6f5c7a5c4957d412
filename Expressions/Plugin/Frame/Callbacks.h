#ifndef CALLBACKS_H
#define CALLBACKS_H

#include <cstdint>

#include "ExprCallbackRecords.h"
#include "HostRecords.h"
#include "PluginDataRec.h"

class value;
struct ExpressionErrorRec;

// The entry points an evaluation reaches the plug-in through (stored in its
// CalculatorDataRec), and the per-instance transform cache that tells a repeated frame
// whether the scene moved.

void ErrorCallback(PluginDataRec* theData, ExpressionErrorRec* error);
void IndexedVariableCallback(PluginDataRec* theData, value* v, int32_t frame);
// A channel's value at a frame (0-based) as the language sees it: its numbers and number
// class (0 for a type the language does not read). False when the host did not answer it.
bool ReadChannelAt(PluginDataRec* theData, void* object, int32_t channelnum, int32_t channelType,
                   int32_t frame, double values[4], int32_t* kind);
void FindObjectCallback(PluginDataRec* theData, findObjectRec* rec);
void AbsPositionCallback(absPositionRec* rec);
void ChildModifierCallback(PluginDataRec* theData, childModifierRec* rec);
void AddFacetCallback(PluginDataRec* theData, addFacetRec* rec);
void AddLineCallback(PluginDataRec* theData, addLineRec* rec);
void AddCharacterCallback(addCharacterRec* rec);

struct cacheitem {
  cacheitem* next;
  void* object;
  int32_t channelID;  // 1 for a transform
  int32_t frame;
  uint32_t datatype;  // 'MTX4' for a transform
  unsigned char data[256];
};

struct nifty_channelcachedata {
  cacheitem* items;
};

nifty_channelcachedata* nifty_channelcache();
void nifty_clearchannelcache(nifty_channelcachedata* cache);
void nifty_freechannelcache(nifty_channelcachedata* cache);
void nifty_addchannelcache_transform(nifty_channelcachedata* cache,
                                     const HostObjectTransformRec* rec, int32_t frame);
bool nifty_readchannelcache_transform(nifty_channelcachedata* cache, HostObjectTransformRec* rec,
                                      int32_t frame);
bool nifty_channelcachechanged(PluginDataRec* theData, nifty_channelcachedata* cache, int32_t frame,
                               int32_t ignored = 0);

// An object's world transform at the evaluated frame, as lookat, placeat and coord read it:
// from the host when the project is (or may be moved) at that frame, else from the cache.
// False when neither gives one.
bool GetWorldTransform(PluginDataRec* theData, void* calcData, void* object, int32_t frame,
                       Matrix4* out);

#endif
