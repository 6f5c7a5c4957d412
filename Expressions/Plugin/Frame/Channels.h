#ifndef CHANNELS_H
#define CHANNELS_H

#include <cstdint>
#include <functional>

#include "HostRecords.h"
#include "PluginDataRec.h"

// Host channels as expressions name them (object.channel, with optional groups and a
// one-letter member), the channel access of the frame loop with the optional virtual vector
// channels, and the instance's own custom channels.

// Channel access.
int32_t GetChannelFrame(PluginDataRec* theData, HostGetChannelFrameRec* rec);
uint32_t GetChannelType(PluginDataRec* theData, void* object, int32_t channelnum);
int32_t AddKeyCustomFrame(PluginDataRec* theData, HostAddChannelFrameRec* rec, bool asKey);
bool IsAnimatable(PluginDataRec* theData, HostGetChannelInfoRec* rec);

// Virtual channels: Position (103), Rotation (112) and Scale (120), each made of three scalar
// host channels n, n + 1, n + 2.
bool isVirtualChannel(int32_t channelnum);
bool isVirtuallyHidden(int32_t channelnum);
uint32_t getvirtualchanneltype(int32_t channelnum);
void getVirtualChannelName(int32_t channelnum, unsigned char* name);

// Custom channels.
int32_t GetUniqueTempID(PluginDataRec* theData);
bool addTempChannelRec(PluginDataRec* theData, const TempChannelRec* rec);
bool addTempChannel(PluginDataRec* theData, int32_t type, int32_t uniqueID,
                    const unsigned char* name, int32_t* channelnum);
const char* GetTempChannelCStr(PluginDataRec* theData, int32_t channelnum);
void wxFillSocketList(PluginDataRec* theData);
uint32_t TempChannelHostType(int32_t channeltype);

// Every channel of the object in the host's order, as names are looked for: numbers 100 up
// to 101000, a thousand-block from 1000 on skipped when its numbers x000-x010 are all empty;
// no channel and labels are passed over. visit answers false to stop the walk. With
// hostOnly the virtual channels are not made up: only what the host has is visited.
void WalkChannels(PluginDataRec* theData, void* object,
                  const std::function<bool(int32_t channelnum, const HostGetChannelInfoRec& info)>& visit,
                  bool hostOnly = false);

// Names.
bool FindChannelByName(PluginDataRec* theData, const unsigned char* name, ChannelRec* out);
bool CheckParents(PluginDataRec* theData, void* object, int32_t groupId, const unsigned char* path,
                  int32_t depth);
bool IsMyName(PluginDataRec* theData, const unsigned char* name);
int32_t CountSubStrings(const unsigned char* text, unsigned char separator);
void GetSubString(unsigned char* out, const unsigned char* text, unsigned char separator,
                  int32_t index);
bool GetCutDoubleCrossFromObjectName(unsigned char* name);
void CutOffObjectFromVariable(unsigned char* name);
void GetObjectNameFromVariable(unsigned char* name);
bool autolink(PluginDataRec* theData);
void ValidateChannels(PluginDataRec* theData);

// Records an error of the frame in the instance's last error.
void SetFrameError(PluginDataRec* theData, int32_t id, const char* text);

#endif
