#ifndef PLUGINSUPPORT_H
#define PLUGINSUPPORT_H

#include <cstdint>

#include "HostRecords.h"
#include "PluginDataRec.h"

// What every part of the plug-in frame shares: the library's globals, the host requests, the
// diagnostics and the small per-instance helpers of the entry point.

struct cachedObjectRec;

// The process-wide state of one loaded plug-in library, shared by all its instances. The host
// calls the plug-in on one thread only.
struct PluginGlobals {
  uint32_t marker1 = 0, marker2 = 0;  // 'RVLX' and 'HVpM' while set up
  int32_t instanceCount = 0;
  bool isPixlor = false;
  bool lazyCache = true;
  // The object cache.
  cachedObjectRec* objects = nullptr;
  int32_t objectCount = 0;
  int32_t objectCapacity = 0;
  bool objectsValid = false;
  bool objectsDirty = true;
  float* noiseTable = nullptr;
  PluginDataRec* editorInstance = nullptr;
  // 'FINI' of the edited instance came while its editor was open.
  bool editorInstanceFinished = false;
  // Object requests behave as in the renderer while set (cache walks, channel validation).
  int32_t behaveAsRenderer = 0;
};

PluginGlobals& Globals();

constexpr uint32_t FourCC(const char (&code)[5]) { return ExprFourCC(code); }

// Sends a request through the instance's host callback: the record's first field takes the
// host reference. A missing callback answers 2 (unsupported).
int32_t HostRequest(const PluginInfoRec* info, uint32_t request, int32_t size, void* record);
template <typename Rec>
int32_t HostRequest(const PluginInfoRec* info, uint32_t request, Rec* record) {
  return HostRequest(info, request, int32_t(sizeof(Rec)), record);
}

// The object request: the object at a 1-based index (0: the plug-in's own object). Answers
// false when the host has no object there (an empty name, or a request that failed).
bool GetObjectInfo(const PluginDataRec* theData, int32_t index, HostObjectInfoRec* out,
                   int32_t* hostCode = nullptr);
bool IsPixlor(const PluginInfoRec* info);
void* GetMyHandle(PluginDataRec* theData);
void GetMyName(PluginDataRec* theData);
void SendModelReset(const PluginInfoRec* info);
void ClearObjects(PluginDataRec* theData);
void ClearExpressionError(PluginDataRec* theData);
void InitNoise(PluginDataRec* theData);
void FinishNoise();
// True when the library's globals were set up by this call.
bool InitGlobals(bool force);

// Host walks over objects stop here even against a host that always answers.
constexpr int32_t kMaxHostObjects = 100000;

// The system debugger output: standard error here.
void DebugMessage_always(const unsigned char* text);
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The plug-in's debug messages for an external viewer (see DebugMessages.h), formatted.
void DebugMessagef(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SysBeep(int32_t duration);

// Milliseconds since the system started.
int32_t TickCount();

// Frames per second that a division can use: a host answer below 1 becomes 1.
uint16_t UsableFps(double fps, const char* where);

#endif
