/*
 * Takes the host's calls as four-character selectors and leads each to its handler, answering with
 * a host error code. RavlexMain checks the selector and then the record's size, refreshes the
 * instance's copy of the record, sets the library's globals up if needed and only then dispatches.
 * 'INIT' stores a pointer to the instance in the host's plug-in data block, the later handlers
 * find it there through instanceOf, and 'FINI' clears it. While an editor runs, editorInstance in
 * the globals names its instance; a 'FINI' for that instance is only noted, and DoInterface ends
 * the instance once the editor returns.
 */
#include "PluginMain.h"

#include <cstring>

#include "Channels.h"
#include "EditorLink.h"
#include "Generation.h"
#include "HostFunctions.h"
#include "NativeLibraries.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginSupport.h"
#include "PluginUtils.h"
#include "Registry.h"
#include "SavedData.h"
#include "StringUtils.h"
#include "symbol.h"

namespace {

// The list serves both RavlexMain and DoCheck, so 'CHEK' confirms 'GENM' and 'SETM' too, although
// these two do nothing.
constexpr uint32_t kSelectors[] = {FourCC("CHEK"), FourCC("DESC"), FourCC("FCHN"), FourCC("FINI"),
                                   FourCC("GENM"), FourCC("ICHN"), FourCC("INFO"), FourCC("INIT"),
                                   FourCC("INTF"), FourCC("LCHN"), FourCC("PINF"), FourCC("SETM")};

// The host's block holds one pointer and not the instance itself. A missing block, one smaller
// than a pointer, or a slot that 'FINI' has cleared all give null, so every caller has to test the
// result.
PluginDataRec* instanceOf(const PluginInfoRec* info) {
  if (info->thePluginData == nullptr || info->thePluginDataSize < int32_t(sizeof(void*))) return nullptr;
  return *static_cast<PluginDataRec**>(info->thePluginData);
}

// The smallest record each selector accepts; 0 for selectors that read no record.
int32_t minimumSize(uint32_t selector) {
  // RavlexMain compares the host's size with this before a handler casts the record. A selector
  // with a larger record of its own needs a line here, or it falls through to the size of a plain
  // PluginInfoRec.
  if (selector == FourCC("INFO")) return sizeof(PluginInformationRec);
  if (selector == FourCC("CHEK")) return sizeof(PluginCheckRec);
  if (selector == FourCC("ICHN")) return sizeof(PluginInitializeChannelRec);
  if (selector == FourCC("LCHN")) return sizeof(PluginLoadChannelRec);
  if (selector == FourCC("PINF")) return sizeof(PluginProjectInfoRec);
  if (selector == FourCC("DESC")) return sizeof(PluginDescribeRec);
  if (selector == FourCC("GENM") || selector == FourCC("SETM")) return 0;
  return sizeof(PluginInfoRec);  // 'INIT', 'INTF', 'FCHN', 'FINI'
}

bool known(uint32_t selector) {
  for (uint32_t s : kSelectors)
    if (s == selector) return true;
  return false;
}

void setP(unsigned char* dst, const char* s) { CToPString(s, dst); }

// The resource file of the editor's cursors is closed on every way out of 'INTF'.
struct ResourceFile {
  HV_ResourceFile* file;
  explicit ResourceFile(HV_ResourceFile* f) : file(f) {}
  ~ResourceFile() {
    if (file != nullptr) HV_CloseResourceFile(file);
  }
};

}  // namespace

// Null is a meaningful answer: it tells DoDescribe that the code is not one of the host's and that
// the instance's own error text is wanted.
const char* DescribeHostError(int32_t code) {
  switch (code) {
    case 0: return "No plug-in error";
    case 1: return "Plug-in could not allocate needed memory";
    case 2: return "Unsupported plug-in command was received";
    case 3: return "Incompatible plug-in parameter record was received";
    case 4: return "The user canceled the plug-in operation";
    case 5: return "A plug-in command was received out of sequence";
    case 6: return "Plug-in could not get a required resource";
    case 7: return "The host application is older than this plug-in requires";
    case 8: return "A requested plug-in feature or mode is not supported";
    default: return nullptr;
  }
}

int32_t DoInformation(PluginInformationRec* rec) {
  rec->thePluginType = FourCC("RVLX");
  rec->thePluginVersion = 14;
  setP(rec->thePluginName, "Ravlex");
  setP(rec->thePluginCopyright, "Copyright the Ravlex developers");
  setP(rec->thePluginAuthor, "The Ravlex developers");
  setP(rec->thePluginDescription, "Expressions plugin");
  rec->thePluginPermission = 0x6000000F;
  return kPluginNoError;
}

// The question is about theCommand inside the record, not about the selector of the call.
int32_t DoCheck(PluginCheckRec* rec) { return known(rec->theCommand) ? kPluginNoError : kPluginBadRecord; }

int32_t DoDescribe(PluginDescribeRec* rec) {
  const char* text = DescribeHostError(rec->theResult);
  if (text == nullptr) {
    // A code outside 0-8 is explained by the last calculator error of the instance. Without an
    // instance there is no such text, hence the fixed sentence.
    PluginDataRec* theData = rec->theInfo.thePluginDataSize > 0 ? instanceOf(&rec->theInfo) : nullptr;
    text = theData != nullptr ? theData->lastCalculatorError.explanationString
                              : "ravlex did not cause an error (not initialized)";
  }
  // A Pascal string counts its length in one byte, so 255 characters is the most it can hold;
  // snprintf cuts longer text to that and leaves room for the ending zero.
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", text);
  setP(rec->theDescription, copy);
  DebugOutput("%s", copy);
  rec->theResult = 0;
  return kPluginNoError;
}

int32_t DoInitialize(int32_t size, PluginInitializeRec* rec) {
  // The callback is required here because everything below, from the version check to the
  // allocation, is asked of the host through it.
  if (size < int32_t(sizeof(PluginInfoRec)) || rec->theHostProc == nullptr) return kPluginBadRecord;
  PluginGlobals& g = Globals();
  // This changes nothing when RavlexMain has already set the globals up: InitGlobals goes by its
  // markers and not by the argument.
  InitGlobals(true);
  g.isPixlor = IsPixlor(rec);
  HostVersionRec version{};
  HostRequest(rec, FourCC("VERS"), &version);
  // Release and revision are joined into one number: release 5 with revision 75 gives 575 and
  // passes, revision 74 gives 574 and is refused. A record left at zero by a failed request counts
  // as 0, too old unless the host is Pixlor. The 64-bit product cannot overflow.
  if (int64_t(version.versionRelease) * 100 + version.versionRevision < 575 && !g.isPixlor)
    return kPluginHostTooOld;

  PluginDataRec* theData = NewPluginData(rec);
  if (theData == nullptr) return kPluginOutOfMemory;
  // Damaged data does not fail the call; the instance goes on with whatever was read.
  if (!loadDataFromControl(rec, theData))
    DebugOutput("RV: DoInitialize: the saved data is damaged; what could be read is kept");

  // The present blocks go in and the host hands back the ones to use, with the plug-in block sized
  // for a single pointer. The record takes the new values only after success, so a failure leaves
  // it as it was and just the new instance has to be freed.
  HostAllocateRec alloc{};
  alloc.theControlData = rec->theControlData;
  alloc.theControlDataSize = rec->theControlDataSize;
  alloc.thePluginData = rec->thePluginData;
  alloc.thePluginDataSize = int32_t(sizeof(void*));
  int32_t code = HostRequest(rec, FourCC("ALOC"), &alloc);
  // A reply of 0 is not enough, since the instance pointer is written into this block below.
  if (code == 0 && (alloc.thePluginData == nullptr || alloc.thePluginDataSize < int32_t(sizeof(void*))))
    code = kPluginOutOfMemory;
  if (code != 0) {
    FreePluginData(theData);
    return code;
  }
  rec->theControlData = alloc.theControlData;
  rec->theControlDataSize = alloc.theControlDataSize;
  rec->thePluginData = alloc.thePluginData;
  rec->thePluginDataSize = alloc.thePluginDataSize;
  *static_cast<PluginDataRec**>(rec->thePluginData) = theData;
  // The copy has to follow the new block pointers and precede GetMyName, which sends its request
  // through theInfo.
  theData->theInfo = *rec;

  // The object the instance belongs to now; a handle in the saved data is of another session.
  GetMyName(theData);
  InitNoise(theData);
  ValidateExpression(theData->expressionText, theData->expressionTextSize);
  if (!g.isPixlor) ClearObjects(theData);
  theData->cachedChannelsP = nullptr;
  theData->channelIDlistP = nullptr;
  theData->countCachedChannels = 0;
  theData->wxGadgets = nullptr;

  if (g.isPixlor) {
    if (theData->compileExpression && theData->updateMode) {
      LoadCompiler(theData);
      translateToCpp(theData, false);
    }
  } else {
    LoadCompiler(theData);
    RegisterRV(theData);
    // The first registered instance passes its saved setting to the whole library; later ones
    // leave the shared value alone. DoFinishChannel copies the shared value back into an instance.
    if (GetRVCount() == 1) g.lazyCache = theData->lazyCache;
  }
  // Counted only here, after the last failing exit, so that each count is matched by one
  // finishInstance.
  ++g.instanceCount;
  return kPluginNoError;
}

namespace {

// The end of an instance: its files, its registration, its record; the last one takes the
// library's globals with it.
void finishInstance(PluginDataRec* theData) {
  PluginGlobals& g = Globals();
  if (theData->lastSavedExpressionFile != nullptr) HV_DestroyFileRef(theData->lastSavedExpressionFile);
  if (theData->lastCompiledFileRef != nullptr) HV_DestroyFileRef(theData->lastCompiledFileRef);
  theData->lastSavedExpressionFile = nullptr;
  theData->lastCompiledFileRef = nullptr;
  --g.instanceCount;
  // The entry is found by theData->myHandle, so this has to come before the record is freed.
  DeregisterRV(theData);
  // Each instance holds the compiler library once: it goes with the last one.
  UnloadCompiler(theData);
  FreePluginData(theData);
  // The cache, the variables and the noise table are shared, so they stay as long as another
  // instance is left.
  if (g.instanceCount > 0) return;
  g.instanceCount = 0;
  DropObjectCache();
  freeSystemVars();
  freeUserVars();
  // Cleared markers make the next InitGlobals set everything up again if the library stays loaded.
  g.marker1 = g.marker2 = 0;
  FinishNoise();
}

}  // namespace

// A second 'FINI' for the same instance finds the cleared slot and answers kPluginBadRecord
// instead of freeing twice.
int32_t DoFinish(int32_t size, PluginFinishRec* rec) {
  if (size < int32_t(sizeof(PluginInfoRec)) || rec->theHostProc == nullptr) return kPluginBadRecord;
  PluginDataRec* theData = instanceOf(rec);
  if (theData == nullptr) return kPluginBadRecord;
  PluginGlobals& g = Globals();
  // The host forgets the instance now either way.
  *static_cast<PluginDataRec**>(rec->thePluginData) = nullptr;
  if (g.editorInstance == theData) {
    // The editor's window and whatever it is showing still work on the record: the editor
    // closes first, and the instance ends when its 'INTF' returns.
    g.editorInstanceFinished = true;
    GetEditorLink()->Close(theData);
    return kPluginNoError;
  }
  finishInstance(theData);
  return kPluginNoError;
}

// Runs the editor and returns when it closes. The host may call back into RavlexMain meanwhile, so
// what must hold during Run is set before it, and what Run may have ended is checked after it.
int32_t DoInterface(int32_t size, PluginInterfaceRec* rec) {
  if (size < int32_t(sizeof(PluginInfoRec))) return kPluginBadRecord;
  EditorLink* editor = GetEditorLink();
  if (!editor->Available()) return kPluginNotSupported;
  PluginDataRec* theData = instanceOf(rec);
  if (theData == nullptr) return kPluginBadRecord;
  ResourceFile resources(OpenResourceFile("Ravlex"));
  if (resources.file == nullptr) {
    DebugOutput("RV: fatal: no resource file");
    return kPluginNoResource;
  }
  HostGetTimingInfoRec timing{};
  HostRequest(rec, FourCC("TINF"), &timing);
  // The rate becomes a whole number of at least 1, so the division below is defined: 29.97 gives
  // 29 and a frameDelta of about 0.0345.
  theData->fps = UsableFps(timing.theTimingFPS, "DoInterface");
  theData->frameDelta = 1.0 / theData->fps;
  // One editor at a time: the toolkit's loop of an open editor must not be entered again,
  // for this instance or another.
  if (theData->DoInterface || Globals().editorInstance != nullptr) return kPluginNoError;
  theData->DoInterface = 1;
  GetMyName(theData);
  // The object pointers in the sources are dropped and the cache is rebuilt if it is dirty or
  // absent, both before ValidateChannels looks at the channels.
  ClearObjects(theData);
  if (Globals().objectsDirty || Globals().objects == nullptr) CacheObjects(theData);
  std::free(theData->_sourceChannelRealIndex);
  theData->_sourceChannelRealIndex = nullptr;
  ValidateChannels(theData);
  theData->internetCursor = HV_MakeCursor(12346);
  // Must be set before Run: DoFinish compares against it to decide whether the instance can be
  // freed at once.
  Globals().editorInstance = theData;
  editor->Run(theData);
  theData->wxGadgets = nullptr;
  if (Globals().editorInstanceFinished) {
    // 'FINI' came while the editor was open: the instance ends now that nothing uses it.
    Globals().editorInstanceFinished = false;
    Globals().editorInstance = nullptr;
    if (theData->internetCursor != nullptr) HV_DestroyCursor(theData->internetCursor);
    theData->internetCursor = nullptr;
    // The instance is gone after this call, so the branch returns without touching theData or
    // sending the host the closing requests below.
    finishInstance(theData);
    return kPluginNoError;
  }
  SendModelReset(rec);
  HostProjectInfoRequestRec request{};
  HostRequest(rec, FourCC("PIRQ"), &request);
  if (theData->internetCursor != nullptr) HV_DestroyCursor(theData->internetCursor);
  theData->internetCursor = nullptr;
  std::free(theData->_sourceChannelRealIndex);
  std::free(theData->__displayedObjects);
  // Nulled because the next 'INTF' frees this pointer again before it starts.
  theData->_sourceChannelRealIndex = nullptr;
  theData->__displayedObjects = nullptr;
  theData->lastexecutedframe = -2;
  theData->DoInterface = 0;
  Globals().editorInstance = nullptr;
  return kPluginNoError;
}

// Offers each stored temporary channel to the host with its ID, type and name. The host's answers
// are not looked at, so one refused channel does not keep the rest from being offered.
int32_t DoInitializeChannel(PluginInitializeChannelRec* rec) {
  PluginDataRec* theData = instanceOf(&rec->theInfo);
  if (theData == nullptr) return kPluginBadRecord;
  for (int32_t i = 0; i < theData->numTempChannels; ++i) {
    TempChannelRec& t = theData->tempChannels[i];
    CorrectPStringVariable(t.channelname);
    HostAddChannelRec add{};
    add.theChannelID = t.channeluniqueID;
    add.theChannelType = TempChannelHostType(t.channeltype);
    if (add.theChannelType == 0) {
      SysBeep(1);
      DebugOutput("RV: DoInitializeChannel: unknown socket type");
    }
    PStrCpy(add.theChannelName, t.channelname);
    HostRequest(&rec->theInfo, FourCC("ACHN"), &add);
  }
  return kPluginNoError;
}

int32_t DoLoadChannel(PluginLoadChannelRec* rec) {
  PluginDataRec* theData = instanceOf(&rec->theInfo);
  if (theData == nullptr) return kPluginBadRecord;
  // Translation is started only when no library is loaded yet and the instance wants compiled
  // expressions.
  if (!LibraryLoaded(theData) && theData->compileExpression) translateToCpp(theData, false);
  theData->fps = UsableFps(rec->theFrameTime, "DoLoadChannel");
  theData->frameDelta = 1.0 / theData->fps;
  theData->DoSetup = 1;
  return kPluginNoError;
}

// Stores the library's current lazyCache in the instance. Having no instance is no error here,
// unlike in the other channel calls.
int32_t DoFinishChannel(PluginFinishChannelRec* rec) {
  PluginDataRec* theData = instanceOf(rec);
  if (theData != nullptr) theData->lazyCache = Globals().lazyCache;
  return kPluginNoError;
}

extern "C" int32_t RavlexMain(uint32_t selector, int32_t size, PluginInfoRec* record) {
  // Answered ahead of the record check, so these two may come with a null record.
  if (selector == FourCC("GENM") || selector == FourCC("SETM")) return kPluginNoError;
  if (!known(selector)) return kPluginUnsupported;
  // Nothing of the record is read before its size is known to hold it.
  if (record == nullptr || size < minimumSize(selector)) return kPluginBadRecord;
  // Requests made for the instance go through the callback and host reference in theInfo, so the
  // copy is renewed at each call that finds an instance.
  if (PluginDataRec* theData = instanceOf(record)) theData->theInfo = *record;
  InitGlobals(false);
  switch (selector) {
    case FourCC("INFO"): return DoInformation(reinterpret_cast<PluginInformationRec*>(record));
    case FourCC("CHEK"): return DoCheck(reinterpret_cast<PluginCheckRec*>(record));
    case FourCC("INIT"): return DoInitialize(size, record);
    case FourCC("ICHN"): return DoInitializeChannel(reinterpret_cast<PluginInitializeChannelRec*>(record));
    case FourCC("LCHN"): return DoLoadChannel(reinterpret_cast<PluginLoadChannelRec*>(record));
    case FourCC("INTF"): return DoInterface(size, record);
    case FourCC("PINF"): return DoProjectInfo(size, reinterpret_cast<PluginProjectInfoRec*>(record));
    case FourCC("FCHN"): return DoFinishChannel(record);
    case FourCC("FINI"): return DoFinish(size, record);
    case FourCC("DESC"): return DoDescribe(reinterpret_cast<PluginDescribeRec*>(record));
    // Not reached while kSelectors and the cases agree; a selector added to the list alone would
    // end up here.
    default: return kPluginUnsupported;
  }
}
