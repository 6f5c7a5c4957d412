#ifndef CALCULATORDATAREC_H
#define CALCULATORDATAREC_H

#include <cstdint>

#include "ExprCallbackRecords.h"
#include "HostProc.h"

class value;
struct ChannelRec;
struct ExpressionErrorRec;

// Callbacks of the plug-in frame that an evaluation reaches through its CalculatorDataRec.
typedef void (*IndexedVariableCallbackPtr)(PluginDataRec* theData, value* v, int32_t frame);
typedef void (*ErrorCallbackPtr)(PluginDataRec* theData, ExpressionErrorRec* error);
typedef void (*AddFacetCallbackPtr)(PluginDataRec* theData, addFacetRec* facet);
typedef void (*ChildModifierCallbackPtr)(PluginDataRec* theData, childModifierRec* child);
typedef void (*AddCharacterCallbackPtr)(addCharacterRec* character);
typedef void (*AbsPositionCallbackPtr)(absPositionRec* position);
typedef void (*AddLineCallbackPtr)(PluginDataRec* theData, addLineRec* line);
// Entry points of a native expression library, set by the frame when it calls one.
typedef void (*NativeEntryPtr)();
struct ExprSceneCalls;

constexpr uint32_t kCalculatorValidID1 = 0x12345678;
constexpr uint32_t kCalculatorValidID2 = 0x87654321;

// The parameters and callbacks of one evaluation, filled by the plug-in frame per frame.
// The field order is the one the native expression libraries see.
struct CalculatorDataRec {
  uint32_t validID1, validID2;
  PluginDataRec* theData;
  int32_t countSource;
  ChannelRec* sourcesPtr;
  NativeEntryPtr IndexedVariableDLL, AddLineDLL, AddFacetDLL;
  int32_t forkOff, result;
  char* expression;  // NUL-terminated
  uint32_t expression_size;
  int32_t frame;  // 0-based
  double fps;
  double time;
  int32_t childGroups;
  int32_t generateGeometry;
  IndexedVariableCallbackPtr IndexedVariableCallback;
  ErrorCallbackPtr ErrorCallback;
  AddFacetCallbackPtr AddFacetCallback;
  ChildModifierCallbackPtr ChildModifierCallback;
  AddCharacterCallbackPtr AddCharacterCallback;
  AbsPositionCallbackPtr AbsPositionCallback;
  int32_t synchedToFrame;
  AddLineCallbackPtr AddLineCallback;
  int32_t IsPixlor;
  int32_t strictSyntax;
  NativeEntryPtr FindObjectDLL;
  double startTime;
  int32_t totalFrames;
  // What a native library's own copy of the language calls where it needs the host: the
  // plug-in's scene and beep.
  const ExprSceneCalls* SceneCallsDLL;
};

#endif
