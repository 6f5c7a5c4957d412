#ifndef PLUGINDATAREC_H
#define PLUGINDATAREC_H

#include <cstdint>

#include "ChannelRec.h"
#include "ExpressionErrorRec.h"
#include "HostRecords.h"
#include "Matrix4.h"

struct HV_FileRef;
struct HV_Cursor;
struct nifty_channelcachedata;
struct nifty_projectinfoprotocoldata;
struct cachedObjectRec;
struct cachedChannelRec;
struct wxGadgetPointersRec;

// One custom channel (a socket the user added to the instance's own object).
struct TempChannelRec {
  unsigned char channelname[64];
  int32_t channelnum;    // 2000 + its index; the host id is ten times it
  uint16_t channeltype;  // 1 float, 2 vector, 3 string, 4 colour, 5 colour with alpha
  uint16_t flags;
  int32_t channeluniqueID;
};

// The expression's status.
enum : int32_t { kExpressionOK = 0, kExpressionFailed = 1, kExpressionChanged = 2 };

// A frame's end that means no end.
constexpr int32_t kNoEndFrame = 65535;

// One plug-in instance, from 'INIT' to 'FINI'. A plain heap block: records of the plug-in are
// allocated with malloc, grown with realloc and released by their owner.
struct PluginDataRec {
  PluginInfoRec theInfo;  // refreshed by every call of Main
  uint32_t expressionTextSize;
  char* expressionText;  // heap, zero-ended, never null
  uint16_t numberOfChildren;
  double frameDelta;  // seconds per frame
  uint16_t fps;
  unsigned char thisPluginName[256];
  void* myHandle;
  bool setKeyframes, lazyCache, strictSyntax, renderInPixlor, useVirtualChannels,
      compileExpression;
  int32_t updateMode;  // 0 never evaluate
  int32_t startFrame, endFrame, nthFrame;
  bool updateAllFrames;
  int32_t expressionStatus;
  int32_t lastTextSelection_start, lastTextSelection_end;
  int32_t numSources;
  ChannelRec* sources;
  int32_t numTempChannels;
  TempChannelRec* tempChannels;
  nifty_channelcachedata* channelcache;
  int32_t lastPosX, lastPosY, lastSizeX, lastSizeY;
  int32_t saved_numlines;
  int32_t* saved_linestate;
  bool* saved_linefolded;
  bool* saved_linevisible;
  int32_t lastexecutedframe;  // 1-based; -2 none
  nifty_projectinfoprotocoldata* projectinfoprot;
  Matrix4 theMatrix, theRotMatrix, theBlurMatrix;
  int32_t lastFrame;  // 0-based
  double startTime;
  int32_t totalFrames;
  unsigned char lastSourceNameFilter[256];
  int32_t lastSourceTypeFilterLow, lastSourceTypeFilterHigh;
  int32_t* _sourceChannelRealIndex;
  uint8_t addChannelsWhileExecute;
  int32_t actualClockPointer;
  ExpressionErrorRec lastCalculatorError;
  uint8_t DoProjectInfo;
  PluginProjectInfoRec* DoProjectInfoData;
  uint8_t DoInterface, DoGenerate, DoSetup;
  uint8_t writeProtect;
  wxGadgetPointersRec* wxGadgets;
  uint8_t executePressed;
  HV_Cursor* internetCursor;
  HV_FileRef* lastSavedExpressionFile;
  int32_t lastSavedExpressionTime;
  uint8_t animatableOnlyCheckboxItemStatus;
  unsigned char lastObjectName[256];
  ChannelIDRec lastChannelID;
  unsigned char actualObjectNameFilter[256];
  int32_t actualObjectTypeFilter, actualChannelTypeFilter;
  int32_t countDisplayedObjects;
  cachedObjectRec* __displayedObjects;
  ChannelIDRec* channelIDlistP;
  int32_t countCachedChannels;
  cachedChannelRec* cachedChannelsP;
  HV_FileRef* lastCompiledFileRef;
  char compiled_DLL_path[2000];
  unsigned char expression_md5[16];
  void* compilerDLL;
  void* compiledDLL;
  void* callCompiler;
  void* compiledRavlexion;
};

#endif
