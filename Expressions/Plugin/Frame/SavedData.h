#ifndef SAVEDDATA_H
#define SAVEDDATA_H

#include <cstdint>

#include "ControlData.h"
#include "PluginDataRec.h"

// The instance record's life and its saved data in the host's project: one 'PREF' block of
// 'TEXT', 'OPTS', 'CHAN' (one per source), 'SOCK' (one per custom channel) and 'FOLD'; an
// older fixed record is still read.

// The old fixed record's header; the entries and the text follow it.
struct ControlDataRec_old {
  uint32_t ownerType;  // 'RVLX'
  uint32_t ownerVersion;
  uint16_t platform;  // 'PC' or 'MA'
  uint16_t startFrame, endFrame;
  uint8_t nthFrame, __unused1, autoUpdate, __unused3;
  uint16_t __counttempchannels, __countsources, options;
  uint32_t __expressionsize;
};
static_assert(sizeof(ControlDataRec_old) == 28, "the old record's header is 28 bytes");

constexpr uint32_t kOldTempChannelSize = 44;
constexpr uint32_t kOldSourceSize = 168;
constexpr uint32_t kMaxOldExpression = 100000;

// A new instance record in its default state, or null when memory runs out.
PluginDataRec* NewPluginData(const PluginInfoRec* info);
void FreePluginData(PluginDataRec* theData);
void DefaultData(PluginDataRec* theData);

nifty_controldata* nifty_getcontroldata(const PluginInfoRec* info);
// Stores the buffer as the instance's control data through 'ALOC'; false when the host
// refused (the old data stays).
bool nifty_savecontroldata(PluginInfoRec* info, nifty_controldata* cd);

void saveDataToControl(PluginInfoRec* info, PluginDataRec* theData);
// Loads the instance's saved data of either form. False when part of it was damaged: what
// was read soundly is kept, the rest stays as it was.
bool loadDataFromControl(PluginInfoRec* info, PluginDataRec* theData);

bool CheckForOtherPlatform(ControlDataRec_old* rec);
void ConvertMAC2PC(ControlDataRec_old* rec);
// Reads an old record of size bytes; false when its counts or text do not fit.
bool loadOldRecord(PluginDataRec* theData, const unsigned char* bytes, uint32_t size);

// Replaces the expression text (size bytes, need not be zero-ended); false when memory ran out.
bool SetExpressionText(PluginDataRec* theData, const char* text, uint32_t size);

#endif
