/*
 * Holds the library's shared globals and the helpers with which the rest of the frame talks to the
 * host, writes diagnostics and reads the clock. Requests pass through HostRequest, which puts the
 * host reference into the record and calls the host. GetObjectInfo builds on it with fallbacks for
 * hosts that lack a request, and the name and handle helpers build on that. InitGlobals sets the
 * shared state up once and marks it, until the markers are cleared at the end of the last
 * instance.
 */
#include "PluginSupport.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "BuiltinTable.h"
#include "DebugMessages.h"
#include "ExprHost.h"
#include "FrameScene.h"
#include "ObjectCache.h"
#include "PString.h"
#include "Registry.h"
#include "symbol.h"

namespace {

constexpr uint32_t kMarker1 = 0x52564C58;  // 'RVLX'
constexpr uint32_t kMarker2 = 0x4856704D;  // 'HVpM'
constexpr int kNoiseEntries = 4097;

}  // namespace

// Built at the first call, so it is ready whenever other code first asks for it.
PluginGlobals& Globals() {
  static PluginGlobals globals;
  return globals;
}

// The record must begin with a pointer-sized field for the reference. Size tells the host how much
// of the record to use, which lets a caller send just the front part of it.
int32_t HostRequest(const PluginInfoRec* info, uint32_t request, int32_t size, void* record) {
  if (info == nullptr || info->theHostProc == nullptr) return kPluginUnsupported;
  *static_cast<void**>(record) = info->theHostReference;
  return info->theHostProc(request, size, record);
}

bool GetObjectInfo(const PluginDataRec* theData, int32_t index, HostObjectInfoRec* out,
                   int32_t* hostCode) {
  std::memset(out, 0, sizeof *out);
  out->theReferenceIndex = index;
  int32_t code = kPluginUnsupported;
  // In the renderer, or while behaveAsRenderer is above 0, 'UOBJ' is tried first. Only the answer
  // "unsupported" leads on to 'KOBJ'; another failure of 'UOBJ' is final.
  bool renderer = Globals().isPixlor || Globals().behaveAsRenderer > 0;
  if (renderer) code = HostRequest(&theData->theInfo, FourCC("UOBJ"), out);
  if (!renderer || code == kPluginUnsupported) {
    std::memset(out, 0, sizeof *out);
    out->theReferenceIndex = index;
    code = HostRequest(&theData->theInfo, FourCC("KOBJ"), out);
    if (code != 0) {
      // Hosts of an older record know no flag field.
      std::memset(out, 0, sizeof *out);
      out->theReferenceIndex = index;
      // The retry sends only the bytes before this field, so the value set here is what the caller
      // gets.
      out->theObjectFlag = 3;
      code = HostRequest(&theData->theInfo, FourCC("KOBJ"),
                         int32_t(offsetof(HostObjectInfoRec, theObjectFlag)), out);
    }
  }
  if (hostCode != nullptr) *hostCode = code;
  // Some callers, GetMyName among them, ignore the result and copy the name, so a failure has to
  // leave an empty one.
  if (code != 0) out->theObjectName[0] = 0;
  return code == 0 && out->theObjectName[0] != 0;
}

bool IsPixlor(const PluginInfoRec* info) {
  HostCreatorRec rec{};
  if (HostRequest(info, FourCC("CREA"), &rec) != 0) return false;
  return rec.theCreator == FourCC("HVAR");
}

void* GetMyHandle(PluginDataRec* theData) {
  if (Globals().isPixlor) return nullptr;
  // Needs no initial value: GetObjectInfo zeroes the record before it asks.
  HostObjectInfoRec rec;
  GetObjectInfo(theData, 0, &rec);
  return rec.theObject;
}

// Also renews myHandle, the key by which DeregisterRV later finds the instance.
void GetMyName(PluginDataRec* theData) {
  HostObjectInfoRec rec;
  GetObjectInfo(theData, 0, &rec);
  PStrCpy(theData->thisPluginName, rec.theObjectName);
  theData->myHandle = rec.theObject;
}

void SendModelReset(const PluginInfoRec* info) {
  HostModelResetRec rec{};
  HostRequest(info, FourCC("RSET"), &rec);
}

void ClearObjects(PluginDataRec* theData) {
  for (int32_t i = 0; i < theData->numSources; ++i) theData->sources[i].chanID.object = nullptr;
}

void ClearExpressionError(PluginDataRec* theData) {
  ExpressionErrorRec& e = theData->lastCalculatorError;
  e.ID = 0;
  e.frame = -1;
  e.tickCount = 0;
  e.textStartOfs = e.textEndOfs = e.textLineNum = 0;
  e.explanationString[0] = 0;
  e.textExpressionBefore[0] = e.textExpressionMiddle[0] = e.textExpressionAfter[0] = 0;
  e.scriptname[0] = 0;
}

void InitNoise(PluginDataRec*) {
  PluginGlobals& g = Globals();
  if (g.noiseTable == nullptr)
    g.noiseTable = static_cast<float*>(std::malloc(kNoiseEntries * sizeof(float)));
  if (g.noiseTable == nullptr) return;
  // The fixed start value gives the same table each time. The state wraps at 32 bits and the
  // factor, about 1/2^32, scales it to 0 to 1: the first state is 1103527590, which gives about
  // 0.2569.
  uint32_t state = 1;
  for (int i = 0; i < kNoiseEntries; ++i) {
    state = state * 1103515245u + 12345u;
    g.noiseTable[i] = float(double(state) * 2.328306436e-10);
  }
}

void FinishNoise() {
  std::free(Globals().noiseTable);
  Globals().noiseTable = nullptr;
}

bool InitGlobals(bool) {
  PluginGlobals& g = Globals();
  bool initialised = false;
  // The markers alone decide, and the argument is unused. They are unset at the first call and
  // again after the last instance has ended.
  if (g.marker1 != kMarker1 || g.marker2 != kMarker2) {
    g.instanceCount = 0;
    DropObjectCache();
    initSystemVars();
    freeUserVars();
    FinishNoise();
    g.lazyCache = true;
    Init_RegisterRV();
    InstallFrameHost();
    initialised = true;
  }
  g.marker1 = kMarker1;
  g.marker2 = kMarker2;
  return initialised;
}

void DebugMessage_always(const unsigned char* text) {
  // A Pascal string has no ending zero, so the precision taken from its length byte is what stops
  // the output.
  std::fprintf(stderr, "%.*s\n", int(text[0]), reinterpret_cast<const char*>(text + 1));
}

// A macro, since va_start has to stand in the variadic function itself. It declares text in the
// caller's scope and cuts the message at 1199 characters.
#define FORMAT_TEXT(text, format)           \
  char text[1200];                          \
  va_list args;                             \
  va_start(args, format);                   \
  std::vsnprintf(text, sizeof text, format, args); \
  va_end(args)

void DebugOutput(const char* format, ...) {
  FORMAT_TEXT(text, format);
  std::fprintf(stderr, "%s\n", text);
}

void DebugMessagef(const char* format, ...) {
  FORMAT_TEXT(text, format);
  nifty_debugmessage(text);
}

int32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

uint16_t UsableFps(double fps, const char* where) {
  // Written as a negation so that a NaN is caught along with values below 1.
  if (!(fps >= 1)) {
    DebugOutput("RV: %s: %g frames per second cannot be used, taking 1", where, fps);
    return 1;
  }
  // Converting a larger double to 16 bits would be undefined, so 70000 becomes 65535.
  if (fps > 65535) return 65535;
  return uint16_t(fps);
}
