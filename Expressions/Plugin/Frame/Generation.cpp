/*
 * Answers the host's requests to run an instance's expression. A project-info round sets the
 * instance's frame and rate, and in the sessions the small protocol state selects it calls
 * DoGenerate, which prepares timing and object data and hands a range of frames to DoGenerate_.
 * That loop resolves the source channels, reads their values for a frame, runs the loaded native
 * library or the interpreter, and writes assigned channels back. The flags DoProjectInfo and
 * DoGenerate in the instance tell the nested steps who called them, so they must be set before the
 * inner call and cleared after it.
 */
#include "Generation.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CalculatorDataRec.h"
#include "Callbacks.h"
#include "ChannelValues.h"
#include "Channels.h"
#include "EditorLink.h"
#include "ExprInput.h"
#include "HostFunctions.h"
#include "Interpreter.h"
#include "NativeLibraries.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginSupport.h"
#include "PluginUtils.h"
#include "SavedData.h"
#include "StringUtils.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

constexpr uint32_t kRVLX = FourCC("RVLX");
// The user list is the host's: a host that links it into a loop must not hold the round.
constexpr int32_t kMaxUserListEntries = 10000;
constexpr int32_t kMaxActions = 100000;

// The library's mark in a round's user list: another instance has refreshed the object
// cache in this round. One record serves every round; the host builds a new list per pass.
TSUserListRec gCacheMarker = {kRVLX, 4, nullptr, {0x00, 'C', 'H', 'D'}};

// The host keeps only a pointer to the instance in its plug-in data. Missing data, or data too
// short to hold a pointer, gives null, which the entry points answer with kPluginBadRecord.
PluginDataRec* instanceOf(const PluginInfoRec& info) {
  if (info.thePluginData == nullptr || info.thePluginDataSize < int32_t(sizeof(void*))) return nullptr;
  return *static_cast<PluginDataRec**>(info.thePluginData);
}

// 20005 lies inside the range of codes but does not count: 20004 and 20006 give true, 20005 gives
// false.
bool isSceneChange(int32_t action) {
  return (action >= 20001 && action <= 20004) || action == 20006;
}

// Matches the record by its content, not by its address, because the marker in the list may belong
// to another library's copy of it.
bool listHoldsMarker(const TSUserListRec* list) {
  int32_t steps = 0;
  for (const TSUserListRec* r = list; r != nullptr && steps < kMaxUserListEntries; r = r->theNext, ++steps)
    if (r->thePluginID == kRVLX && r->thePluginDataSize == 4 &&
        std::memcmp(r->thePluginData, gCacheMarker.thePluginData, 4) == 0)
      return true;
  return false;
}

// The first byte of these strings is their length and no terminator is needed: the bytes 3, 'a',
// 'b', 'c' give "abc".
std::string pstr(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Records the error and sets the caller's result, but does not leave the caller's loop; loops that
// test result == 0 stop at their next pass.
void frameError(PluginDataRec* theData, int32_t id, const std::string& message, int32_t* result) {
  SetFrameError(theData, id, message.c_str());
  DebugOutput("%s", message.c_str());
  *result = kResultError;
}

// Fetches one channel value as raw bytes. The buffer must hold 256 bytes; it is cleared first so
// that nothing of an older, longer value stays behind the new one. When the host refuses, the
// buffer is left as it was.
bool readSource(PluginDataRec* theData, void* object, const ChannelRec& s, int32_t frameIndex,
                unsigned char* raw) {
  HostGetChannelFrameRec rec{};
  rec.theChannelOwner = object;
  // The host's reference is ten times the stored channel number: channel 3 is asked for as 30.
  rec.theChannelReference = s.chanID.channelnum * 10;
  rec.theDataType = uint32_t(s.channelType);
  rec.theFrameIndex = frameIndex;
  if (GetChannelFrame(theData, &rec) != 0) return false;
  std::memset(raw, 0, 256);
  std::memcpy(raw, rec.theData, RawValueSize(uint32_t(s.channelType)));
  return true;
}

// Sends s.rawbuffer as it stands, so the new value must have been put there beforehand. Callers
// read frame n with index n but write it with index n - 1: n = 5 is read as 5 and written as 4.
bool writeSource(PluginDataRec* theData, void* object, ChannelRec& s, int32_t frame) {
  HostAddChannelFrameRec rec{};
  rec.theChannelOwner = object;
  rec.theChannelReference = s.chanID.channelnum * 10;
  rec.theDataType = uint32_t(s.channelType);
  rec.theData = s.rawbuffer;
  rec.theFrameIndex = frame;
  return AddKeyCustomFrame(theData, &rec, theData->setKeyframes) == 0;
}

// Writes the assigned sources of frame n back to the host.
void writeBack(PluginDataRec* theData, int32_t n, int32_t* result) {
  for (int32_t i = 0; i < theData->numSources; ++i) {
    ChannelRec& s = theData->sources[i];
    // Sources the expression did not assign are left alone, so no key is made for them.
    if (!s.changed) continue;
    if (PStrIn('#', s.variablename) != 0) {
      // Every object of that name, in one walk over the host's objects.
      unsigned char name[256];
      PStrCpy(name, s.objectname);
      GetCutDoubleCrossFromObjectName(name);
      HostObjectInfoRec info;
      for (int32_t index = 1; index <= kMaxHostObjects && GetObjectInfo(theData, index, &info); ++index) {
        if (PStrCompareObject(info.theObjectName, name) != 0) continue;
        // The value is set into each object's own raw bytes, so these are read anew for every
        // match instead of reusing those of the object before.
        readSource(theData, info.theObject, s, n, s.rawbuffer);
        if (SetBufferValue(s.rawbuffer, uint32_t(s.channelType), s.value) &&
            !writeSource(theData, info.theObject, s, n - 1))
          frameError(theData, 45, "channel not animatable: " + pstr(s.variablename), result);
      }
      continue;
    }
    // The current raw value is read first because SetBufferValue works on it. Afterwards rawbuffer
    // holds what was sent to the host, so a later run on the same frame that reads the same bytes
    // back sees no change.
    if (!readSource(theData, s.chanID.object, s, n, s.rawbuffer)) {
      frameError(theData, 44, "cannot read channel value: " + pstr(s.variablename), result);
      continue;
    }
    if (SetBufferValue(s.rawbuffer, uint32_t(s.channelType), s.value) &&
        !writeSource(theData, s.chanID.object, s, n - 1))
      frameError(theData, 45, "channel not animatable: " + pstr(s.variablename), result);
  }
}

// Decides whether frame n is due, comparing n - 1 with the user's range. With startFrame 10 and
// nthFrame 5, the frames n = 11, 16 and 21 pass. An nthFrame below 2 means no stepping, which also
// keeps a zero out of the remainder.
bool passesFilter(const PluginDataRec* d, int32_t n) {
  if (n - 1 < d->startFrame) return false;
  if (d->endFrame != kNoEndFrame && n - 1 > d->endFrame) return false;
  return d->nthFrame < 2 || (n - 1 - d->startFrame) % d->nthFrame == 0;
}

}  // namespace

// The zeroed memory is a valid start state: nothing forced and empty lists. The result may be null
// when memory runs out, and the functions that take the state accept that.
nifty_projectinfoprotocoldata* nifty_projectinfoprotocol() {
  return static_cast<nifty_projectinfoprotocoldata*>(
      std::calloc(1, sizeof(nifty_projectinfoprotocoldata)));
}

// The successor is fetched before the record is freed. The records must come from malloc or
// calloc, so the static cache marker must not get into this list.
void _nifty_projectinfoprotocol_userlistrec(TSUserListRec* list) {
  while (list != nullptr) {
    TSUserListRec* next = list->theNext;
    std::free(list);
    list = next;
  }
}

void nifty_freeprojectinfoprotocol(nifty_projectinfoprotocoldata* state) {
  if (state == nullptr) return;
  _nifty_projectinfoprotocol_userlistrec(state->userlistrecs);
  std::free(state);
}

// Decides whether the instance runs in this session. Session 0 resets the state and sends a
// request to the host instead of running; session 1 is the regular run; sessions 2 to 9 run only
// while forced executions are due. With forceagain at 1, session 2 runs and lowers it to 0, and
// session 3 does not run. Without a state, session 0 is the one that runs.
bool nifty_projectinfoexecutemyself(PluginDataRec*, nifty_projectinfoprotocoldata* state,
                                    PluginProjectInfoRec* rec) {
  int32_t r = rec->theSessionID;
  if (state == nullptr) return r == 0;
  state->is_forced_execution = false;
  if (r == 0) {
    state->forceagain = 0;
    _nifty_projectinfoprotocol_userlistrec(state->userlistrecs);
    state->userlistrecs = nullptr;
    HostProjectInfoRequestRec request{};
    HostRequest(&rec->theInfo, FourCC("PIRQ"), &request);
    return false;
  }
  if (r >= 1 && r <= 9) {
    if (state->forceagain < 1) return r == 1;
    --state->forceagain;
    state->is_forced_execution = true;
    return true;
  }
  return false;
}

bool nifty_projectinfoisforced(const nifty_projectinfoprotocoldata* state) {
  return state != nullptr && state->is_forced_execution;
}
// Must follow the round's evaluation: a flag left set would make a later evaluation ignore changed
// sources as if it were forced.
void nifty_projectinfoexecutedmyself(nifty_projectinfoprotocoldata* state) {
  if (state != nullptr) state->is_forced_execution = false;
}
// Sets the number of runs due and does not add to it, so asking for 1 twice still leaves one run.
void nifty_forceprojectinfoagain(nifty_projectinfoprotocoldata* state, int32_t n) {
  if (state != nullptr) state->forceagain = n;
}

int32_t DoProjectInfo(int32_t, PluginProjectInfoRec* rec) {
  PluginDataRec* theData = instanceOf(rec->theInfo);
  if (theData == nullptr) return kPluginBadRecord;
  DebugMessagef("mode %i", int(rec->theProjectInfoMode));
  DebugMessagef("round %i", int(rec->theSessionID));
  // One scene change among the actions is enough to refresh the object cache, hence the break. The
  // marker goes to the head of the round's list, and an instance called later finds it there and
  // skips the costly refresh.
  if (rec->theProjectInfoMode == 0 && rec->theAction != nullptr) {
    int32_t actions = rec->theActionNum < kMaxActions ? rec->theActionNum : kMaxActions;
    for (int32_t i = 0; i < actions; ++i) {
      if (!isSceneChange(rec->theAction[i].theAction)) continue;
      if (!listHoldsMarker(rec->theUserList)) {
        CacheObjects(theData);
        gCacheMarker.theNext = rec->theUserList;
        rec->theUserList = &gCacheMarker;
      }
      break;
    }
  }
  // lastFrame counts from 0 while the host's index counts from 1, and DoGenerate adds the 1 again:
  // index 25 is kept as 24 and evaluated as frame 25. It must be set before the evaluation below.
  theData->lastFrame = rec->theFrameIndex - 1;
  theData->frameDelta = rec->theFrameTimeDelta;
  // A step of 0.04 s gives 25 frames per second; a step of zero or less is passed on as rate 0,
  // which avoids the division.
  theData->fps = UsableFps(rec->theFrameTimeDelta > 0 ? 1.0 / rec->theFrameTimeDelta : 0,
                           "DoProjectInfo");
  if (theData->projectinfoprot == nullptr) theData->projectinfoprot = nifty_projectinfoprotocol();
  if (nifty_projectinfoexecutemyself(theData, theData->projectinfoprot, rec)) {
    if (nifty_projectinfoisforced(theData->projectinfoprot)) DebugMessagef("is forced");
    PluginModelGenerateRec generate{};
    generate.theInfo = rec->theInfo;
    generate.theChildGroups = theData->numberOfChildren;
    // While the flag is set, DoGenerate neither moves the project's time nor saves the data. The
    // record pointer is valid for this call alone, so both are reset before returning.
    theData->DoProjectInfo = 1;
    theData->DoProjectInfoData = rec;
    DoGenerate(int32_t(sizeof generate), &generate);
    theData->DoProjectInfo = 0;
    theData->DoProjectInfoData = nullptr;
    saveDataToControl(&theData->theInfo, theData);
  }
  nifty_projectinfoexecutedmyself(theData->projectinfoprot);
  return kPluginNoError;
}

// Shows a modal dialog naming the instance, with one text for a user's interruption and another
// for any other error. The dialog is destroyed before the resource file it was made from is
// closed.
void ShowEvaluationError(PluginDataRec* theData) {
  HV_ResourceFile* resources = OpenResourceFile("Ravlex");
  if (resources == nullptr) {
    DebugOutput("RV: fatal: no resource file");
    return;
  }
  if (HV_Dialog* dialog = HV_MakeDialog(resources, 4715)) {
    HV_SetDialogExtraData(dialog, theData);
    HV_SetDialogTitle(dialog, PToCString(theData->thisPluginName));
    char disabled[] = "Ravlex disabled by user";
    char failed[] = "error in expression. Ravlex turned off";
    if (HV_Control* message = HV_FindControlByID(dialog, 3))
      HV_SetEditTextString(message,
                           theData->lastCalculatorError.ID == kResultInterrupted ? disabled : failed);
    if (HV_Control* hidden = HV_FindControlByID(dialog, 5)) HV_SetControlVisible(hidden, 0);
    HV_ExecuteDialog(dialog);
    HV_DestroyDialog(dialog);
  }
  HV_CloseResourceFile(resources);
}

int32_t DoGenerate(int32_t size, PluginModelGenerateRec* rec) {
  if (size < int32_t(sizeof(PluginModelGenerateRec))) return kPluginBadRecord;
  PluginDataRec* theData = instanceOf(rec->theInfo);
  if (theData == nullptr) return kPluginBadRecord;
  PluginGlobals& g = Globals();
  bool renderer = g.isPixlor;
  // These requests are turned away without an error. The last test stops a request that arrives
  // while the instance is already evaluating; the failed status keeps a broken expression from
  // running, and raising its dialog, on each new request.
  if ((renderer && !theData->renderInPixlor) || theData->DoInterface || theData->updateMode == 0 ||
      theData->expressionStatus == kExpressionFailed || theData->DoGenerate)
    return kPluginNoError;
  if (!renderer && (g.objectsDirty || g.objects == nullptr)) CacheObjects(theData);
  theData->numberOfChildren = uint16_t(rec->theChildGroups);
  GetMyName(theData);
  HostGetTimingInfoRec timing{};
  // In the renderer the timing is not asked for, and the rate, start and length the instance
  // already holds stay in force.
  if (!renderer && HostRequest(&theData->theInfo, FourCC("TINF"), &timing) == 0) {
    theData->fps = UsableFps(timing.theTimingFPS, "DoGenerate");
    theData->startTime = timing.theTimingStart;
    theData->totalFrames = timing.theTimingTotal;
  }
  theData->DoGenerate = 1;
  int32_t result;
  if (theData->updateAllFrames && !renderer) {
    // The end of the range is moved along with the project's length, so that passesFilter does not
    // cut off frames at an older end.
    theData->endFrame = timing.theTimingTotal;
    result = DoGenerate_(theData, 1, timing.theTimingTotal, true);
  } else {
    result = DoGenerate_(theData, theData->lastFrame + 1, theData->lastFrame + 1, false);
  }
  // A project-info round has its own frame, so the project's time is moved only for evaluations
  // started elsewhere.
  if (!theData->DoProjectInfo) {
    if (theData->DoSetup) {
      SyncProjectFrame(theData, theData->lastFrame);
    } else {
      DebugMessagef("RV: error: DoGenerate: called by unknown function");
      SyncProjectCurrent(theData);
    }
  }
  // Cleared before the error dialog opens, since the evaluation is over by then. Requests that
  // arrive while it is open are still refused, because a failed run leaves expressionStatus at
  // kExpressionFailed.
  theData->DoGenerate = 0;
  theData->DoSetup = 0;
  if (result != 0 && !renderer) {
    theData->lastCalculatorError.tickCount = TickCount();
    SysBeep(1);
    ShowEvaluationError(theData);
  }
  // The renderer gets the result itself. Otherwise the host is told there was no error, as the
  // dialog has already informed the user.
  if (renderer) return result;
  if (!theData->DoInterface && !theData->DoProjectInfo) saveDataToControl(&theData->theInfo, theData);
  return kPluginNoError;
}

namespace {

// Moves the project's time, except inside a mode-1 round, which must keep it.
int32_t synchronise(PluginDataRec* theData, int32_t type, int32_t frame, const char* who) {
  if (theData->DoProjectInfo && theData->DoProjectInfoData != nullptr &&
      theData->DoProjectInfoData->theProjectInfoMode == 1) {
    DebugMessagef("%s: must not synch", who);
    return -1;
  }
  HostSynchronizeRec rec{};
  rec.theTimingType = type;
  rec.theTimingFrame = frame;
  return HostRequest(&theData->theInfo, FourCC("SYNC"), &rec);
}

}  // namespace

int32_t SyncProjectCurrent(PluginDataRec* theData) {
  return synchronise(theData, 0, 0, "SyncProjectCurrent");
}

int32_t SyncProjectFrame(PluginDataRec* theData, int32_t frame) {
  return synchronise(theData, 1, frame, "SyncProjectFrame");
}

// Steps through the cursors 12500 to 12507. After 12507 the counter stands at 12508, which the
// range test turns back into 12500 at the next call; an unset counter starts the same way.
void NextClockCursor(PluginDataRec* theData) {
  if (!theData->DoInterface) return;
  if (theData->actualClockPointer < 12500 || theData->actualClockPointer > 12507)
    theData->actualClockPointer = 12500;
  if (HV_Cursor* cursor = HV_MakeCursor(theData->actualClockPointer)) {
    HV_SetCursor(cursor);
    HV_DestroyCursor(cursor);
  }
  ++theData->actualClockPointer;
}

void RestoreCursor(PluginDataRec* theData) {
  if (theData->internetCursor != nullptr) HV_SetCursor(theData->internetCursor);
}

int32_t DoGenerate_(PluginDataRec* theData, int32_t first, int32_t last, bool allFrames) {
  ClearExpressionError(theData);
  // An empty expression counts as a success and touches no channel.
  if (theData->expressionTextSize == 0) {
    theData->expressionStatus = kExpressionOK;
    return kPluginNoError;
  }
  // Failure is assumed until the end, so whichever way the loops stop early, the status is right;
  // the last lines set it to OK when result is still 0.
  theData->expressionStatus = kExpressionFailed;
  PluginGlobals& g = Globals();
  bool renderer = g.isPixlor;
  int32_t result = 0;

  for (int32_t i = 0; i < theData->numSources && result == 0; ++i) {
    ChannelRec& s = theData->sources[i];
    // The renderer resolves a source without object too: its saved handles are not kept, so
    // otherwise no source could ever be read there.
    if (s.chanID.object == nullptr || (!theData->lazyCache && !renderer))
      s.chanID.object = FindObject(theData, s.objectname);
    if (s.chanID.object == nullptr) {
      frameError(theData, 37, "object not found: " + pstr(s.objectname), &result);
      break;
    }
    // Asked for on every evaluation, since the type decides how raw bytes are read and LibraryFits
    // compares it with the types the library was built for. Type 0 means that the object has no
    // such channel.
    s.channelType = int32_t(GetChannelType(theData, s.chanID.object, s.chanID.channelnum));
    if (s.channelType == 0) frameError(theData, 38, "channel not found: " + pstr(s.variablename), &result);
  }

  CalculatorDataRec calcData{};
  calcData.validID1 = kCalculatorValidID1;
  calcData.validID2 = kCalculatorValidID2;
  calcData.theData = theData;
  calcData.countSource = theData->numSources;
  calcData.sourcesPtr = theData->sources;
  calcData.expression = theData->expressionText;
  calcData.expression_size = theData->expressionTextSize;
  calcData.fps = UsableFps(theData->fps, "DoGenerate_");
  calcData.childGroups = theData->numberOfChildren;
  calcData.generateGeometry = !allFrames && !theData->DoProjectInfo && first == last ? 1 : 0;
  calcData.IndexedVariableCallback = &IndexedVariableCallback;
  calcData.ErrorCallback = &ErrorCallback;
  calcData.AddFacetCallback = &AddFacetCallback;
  calcData.ChildModifierCallback = &ChildModifierCallback;
  calcData.AddCharacterCallback = &AddCharacterCallback;
  calcData.AbsPositionCallback = &AbsPositionCallback;
  // Inside a round this is the language's number of the round's frame, for example 24 for first =
  // 25. The -2 used otherwise equals no frame evaluated here, as n starts at 1.
  calcData.synchedToFrame = theData->DoProjectInfo ? first - 1 : -2;
  calcData.AddLineCallback = &AddLineCallback;
  calcData.IsPixlor = renderer ? 1 : 0;
  calcData.strictSyntax = theData->strictSyntax ? 1 : 0;
  calcData.startTime = theData->startTime;
  calcData.totalFrames = theData->totalFrames;

  for (int32_t n = first; n <= last && result == 0; ++n) {
    if (passesFilter(theData, n)) {
      // Tested for each frame, after the channel types were resolved above. When the library no
      // longer fits, it is unloaded and the frame is interpreted.
      bool nativeLoaded = LibraryFits(theData);
      if (!nativeLoaded) freeUserVars();
      if (theData->DoInterface && (n - first) % 50 == 0) NextClockCursor(theData);
      calcData.frame = n - 1;
      // With 25 frames per second, frame n = 26 is evaluated at 1.0 s.
      calcData.time = double(n - 1) / calcData.fps;
      bool newFrame = true;
      // The frame that ran last is run again only if something it depends on changed: a channel in
      // the cache or one of the sources compared below. A different frame always counts as new.
      if (n == theData->lastexecutedframe) {
        newFrame = nifty_channelcachechanged(theData, theData->channelcache, n - 1);
        if (newFrame) DebugMessagef("DoGenerate_: channelcache changed");
      } else {
        DebugMessagef("DoGenerate_: new frame");
      }
      bool forced = nifty_projectinfoisforced(theData->projectinfoprot);
      for (int32_t i = 0; i < theData->numSources; ++i) {
        ChannelRec& s = theData->sources[i];
        s.changed = 0;
        unsigned char raw[256];
        // Read into a separate buffer, because s.rawbuffer still holds the value of the previous
        // run for the comparison.
        if (!readSource(theData, s.chanID.object, s, n, raw)) {
          frameError(theData, 44, "cannot read channel value: " + pstr(s.variablename), &result);
          continue;
        }
        if (!newFrame && !nifty_comparevaluebuffer(s.rawbuffer, raw, uint32_t(s.channelType))) {
          // A forced run follows the instance's own writing, and a changed source alone does not
          // start the expression again. Otherwise an expression that alters its own source would
          // write, force another run and write again in every session.
          if (forced) {
            DebugMessagef("DoGenerate_: channel changed, but was forced");
          } else {
            DebugMessagef("DoGenerate_: channel changed: %s", PToCString(s.variablename));
            newFrame = true;
          }
        }
        // Done even when the frame will not run, so the next comparison is made against the latest
        // value.
        std::memcpy(s.rawbuffer, raw, sizeof raw);
        GetBufferValue(s.value, &s.type, s.rawbuffer, uint32_t(s.channelType));
      }
      theData->lastexecutedframe = n;
      if (newFrame) {
        nifty_clearchannelcache(theData->channelcache);
        if (result == 0) {
          std::unique_ptr<calcDataRec> work(new calcDataRec());
          work->CalcData = &calcData;
          work->expression_size = calcData.expression_size;
          work->scriptname[0] = 0;
          bool ok = nativeLoaded ? CallDLL(theData, &calcData) : calc(work.get());
          if (!ok) {
            result = kResultError;
            theData->lastCalculatorError.frame = n;
          }
        }
        // Assignments reach the host only after a run without error, so a failing expression
        // leaves no half-finished set of keys. The forced execution asked for here lets the
        // instance look once more after its own change.
        if (result == 0 && !renderer && !theData->writeProtect) {
          writeBack(theData, n, &result);
          nifty_forceprojectinfoagain(theData->projectinfoprot, 1);
        }
      }
    }
    // Looked at after filtered frames too, so a long range with few frames due can still be
    // stopped.
    if (!renderer) {
      if (ExprStopKeysDown()) {
        result = kResultInterrupted;
        SetFrameError(theData, kResultInterrupted, "calculation interrupted by user");
      }
    }
  }
  if (theData->DoInterface) RestoreCursor(theData);
  if (result == 0) theData->expressionStatus = kExpressionOK;
  return result;
}
