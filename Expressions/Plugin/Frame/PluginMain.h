#ifndef PLUGINMAIN_H
#define PLUGINMAIN_H

#include <cstdint>

#include "HostRecords.h"
#include "PluginDataRec.h"

// The plug-in's entry point: the host calls it with a four-character selector, the record's
// size and the record, and every selector answers a host error code 0-8.
extern "C" int32_t RavlexMain(uint32_t selector, int32_t size, PluginInfoRec* record);

int32_t DoInformation(PluginInformationRec* rec);
int32_t DoCheck(PluginCheckRec* rec);
int32_t DoDescribe(PluginDescribeRec* rec);
int32_t DoInitialize(int32_t size, PluginInitializeRec* rec);
int32_t DoFinish(int32_t size, PluginFinishRec* rec);
int32_t DoInterface(int32_t size, PluginInterfaceRec* rec);
int32_t DoInitializeChannel(PluginInitializeChannelRec* rec);
int32_t DoLoadChannel(PluginLoadChannelRec* rec);
int32_t DoFinishChannel(PluginFinishChannelRec* rec);

// The description of a host error code (code 7's is ours), or null for other values.
const char* DescribeHostError(int32_t code);

#endif
