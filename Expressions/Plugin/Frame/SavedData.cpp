/*
 * Creates and frees the instance record, and turns it into the bytes kept in the host's project
 * and back. Saving writes tagged blocks into a growing buffer, then has the host allocate room and
 * copies the buffer there. Loading looks at the first four bytes: block data is handed tag by tag
 * to one small reader each, anything else long enough goes to the fixed-layout reader. Both paths
 * add sources through wxAddChannel and set the text through SetExpressionText, so they share its
 * rules. A record must have its host info and its defaults before it is loaded, since loading
 * replaces only what the data holds.
 */
#include "SavedData.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Callbacks.h"
#include "Generation.h"
#include "PString.h"
#include "PluginMatrix.h"
#include "PluginSupport.h"
#include "SourceList.h"
#include "Channels.h"

namespace {

// These tags are what saved projects hold, so changing one makes the loader pass over blocks
// written earlier.
constexpr uint32_t kTEXT = FourCC("TEXT"), kOPTS = FourCC("OPTS"), kCHAN = FourCC("CHAN"),
                   kSOCK = FourCC("SOCK"), kFOLD = FourCC("FOLD"), kPREF = FourCC("PREF"),
                   kRVLX = FourCC("RVLX");
constexpr uint16_t kPlatformPC = 0x5043, kPlatformMac = 0x4D41;
// The 28-byte header plus the one zero byte that ends an empty expression.
constexpr uint32_t kOldMinimum = 29;

// The left shift works in int, and the cast drops the bits above 16: 0x1234 becomes 0x123400 and
// is cut to 0x3400, which with the high byte 0x12 gives 0x3412.
uint16_t swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
uint32_t swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Pointers and count are cleared together, so a second call does no harm and a save that follows
// writes zero lines instead of reading freed arrays.
void freeFoldLines(PluginDataRec* theData) {
  std::free(theData->saved_linestate);
  std::free(theData->saved_linefolded);
  std::free(theData->saved_linevisible);
  theData->saved_linestate = nullptr;
  theData->saved_linefolded = nullptr;
  theData->saved_linevisible = nullptr;
  theData->saved_numlines = 0;
}

// The values carry no tags of their own, so order and widths here must match the 'OPTS' part of
// saveDataToControl exactly. The 16-bit values pass through a local, which leaves the record's
// field alone when the read fails.
void readOptions(nifty_controldata* cd, PluginDataRec* d) {
  uint16_t u16;
  if (nifty_readcontroldata_ui16(cd, &u16)) d->numberOfChildren = u16;
  nifty_readcontroldata_double(cd, &d->frameDelta);
  if (nifty_readcontroldata_ui16(cd, &u16)) d->fps = u16;
  if (nifty_readcontroldata_PStr255(cd, d->thisPluginName)) {
  }
  uint32_t handle;
  // The saved handle belongs to an earlier session of the host: 'INIT' asks for the object.
  nifty_readcontroldata_ui32(cd, &handle);
  uint32_t bits;
  // Bit 1 is skipped, because lazyCache is switched on below whatever was saved. With bits = 33
  // (100001 in binary), setKeyframes and compileExpression come out true and the other flags
  // false.
  if (nifty_readcontroldata_ui32(cd, &bits)) {
    d->setKeyframes = bits & 1;
    d->strictSyntax = (bits >> 2) & 1;
    d->renderInPixlor = (bits >> 3) & 1;
    d->useVirtualChannels = (bits >> 4) & 1;
    d->compileExpression = (bits >> 5) & 1;
    d->updateAllFrames = (bits >> 6) & 1;
  }
  d->lazyCache = true;
  // Must list the same fields in the same order as the loop at the end of the 'OPTS' block in
  // saveDataToControl.
  int32_t* fields[] = {&d->updateMode,      &d->startFrame,  &d->endFrame,
                       &d->nthFrame,        &d->expressionStatus, &d->lastTextSelection_start,
                       &d->lastTextSelection_end, &d->lastPosX, &d->lastPosY,
                       &d->lastSizeX,       &d->lastSizeY};
  for (int32_t* f : fields) nifty_readcontroldata_si32(cd, f);
}

// A source is added only when both names, the channel number and the object slot could be read.
// The object value is read just to move past it. A name already in the list is refused by
// wxAddChannel, so loading over existing sources keeps the ones already there.
void readChannel(nifty_controldata* cd, PluginDataRec* d) {
  ChannelRec rec{};
  uint32_t object;
  if (!nifty_readcontroldata_PStr255(cd, rec.variablename) ||
      !nifty_readcontroldata_PStr63(cd, rec.objectname) ||
      !nifty_readcontroldata_si32(cd, &rec.chanID.channelnum) ||
      !nifty_readcontroldata_ui32(cd, &object))
    return;
  nifty_readcontroldata_si32(cd, &rec.flags1);
  nifty_readcontroldata_si32(cd, &rec.flags2);
  wxAddChannel(d, rec);
}

// The record reaches the list only when all five fields were read, so a block that ends early adds
// no half-filled channel.
void readSocket(nifty_controldata* cd, PluginDataRec* d) {
  TempChannelRec rec{};
  if (!nifty_readcontroldata_PStr63(cd, rec.channelname) ||
      !nifty_readcontroldata_si32(cd, &rec.channelnum) ||
      !nifty_readcontroldata_ui16(cd, &rec.channeltype) ||
      !nifty_readcontroldata_ui16(cd, &rec.flags) ||
      !nifty_readcontroldata_si32(cd, &rec.channeluniqueID))
    return;
  addTempChannelRec(d, &rec);
}

// Replaces the fold state as a whole. The old arrays are freed only after the count has passed its
// check, so a bad count leaves them in place, while a count of 0 clears them. With 20 bytes left
// after the count, 20 / 6 allows 3 lines, and a count of 4 marks the data damaged.
void readFolds(nifty_controldata* cd, PluginDataRec* d) {
  int32_t lines;
  if (!nifty_readcontroldata_si32(cd, &lines)) return;
  // Each line takes six bytes: a count the block cannot hold is not believed.
  if (lines < 0 || uint32_t(lines) > nifty_controldatablockbytesleft(cd) / 6) {
    cd->damaged = true;
    return;
  }
  freeFoldLines(d);
  if (lines == 0) return;
  d->saved_linestate = static_cast<int32_t*>(std::calloc(size_t(lines), sizeof(int32_t)));
  d->saved_linefolded = static_cast<bool*>(std::calloc(size_t(lines), sizeof(bool)));
  d->saved_linevisible = static_cast<bool*>(std::calloc(size_t(lines), sizeof(bool)));
  // One failed allocation gives up all three arrays, since the save loop indexes them together up
  // to saved_numlines.
  if (d->saved_linestate == nullptr || d->saved_linefolded == nullptr ||
      d->saved_linevisible == nullptr) {
    freeFoldLines(d);
    return;
  }
  // Set only once all three arrays exist, so the count never promises lines without storage.
  d->saved_numlines = lines;
  for (int32_t i = 0; i < lines; ++i) {
    uint32_t level = 0;
    nifty_readcontroldata_ui32(cd, &level);
    d->saved_linestate[i] = int32_t(level);
    nifty_readcontroldata_bool(cd, &d->saved_linefolded[i]);
    nifty_readcontroldata_bool(cd, &d->saved_linevisible[i]);
  }
}

// Peeks at the length first to size the buffer, with one byte more for the ending zero. The
// temporary copy is freed here because SetExpressionText makes its own.
void readText(nifty_controldata* cd, PluginDataRec* d) {
  uint32_t length;
  if (!nifty_peekcontroldata_CStr(cd, &length)) return;
  char* text = static_cast<char*>(std::malloc(size_t(length) + 1));
  if (text == nullptr) return;
  // The language reads the text up to its first zero byte: a zero inside ends it there.
  if (nifty_readcontroldata_CStr(cd, text, length + 1))
    SetExpressionText(d, text, uint32_t(strnlen(text, length)));
  std::free(text);
}

}  // namespace

// The new buffer is filled before the old one is freed, so text may point into the current
// expression, and a failed allocation leaves the old text and size intact. Size 0 still allocates
// one byte, so after success expressionText is not null.
bool SetExpressionText(PluginDataRec* theData, const char* text, uint32_t size) {
  char* buffer = static_cast<char*>(std::malloc(size_t(size) + 1));
  if (buffer == nullptr) return false;
  std::memcpy(buffer, text, size);
  buffer[size] = 0;
  std::free(theData->expressionText);
  theData->expressionText = buffer;
  theData->expressionTextSize = size;
  return true;
}

// Needs theInfo filled in, for the timing request, and expressionText either null or a heap block,
// because setting the empty text frees it. Sources, custom channels and fold lines are not
// touched, so calling this on a used record does not empty those lists.
void DefaultData(PluginDataRec* d) {
  InitMatrix4(&d->theMatrix);
  InitMatrix4(&d->theRotMatrix);
  InitMatrix4(&d->theBlurMatrix);
  d->lastFrame = 1;
  d->numberOfChildren = 0;
  d->frameDelta = 1.0;
  d->fps = 0;
  d->thisPluginName[0] = 0;
  d->lastSourceNameFilter[0] = 0;
  d->actualObjectNameFilter[0] = 0;
  d->lastObjectName[0] = 0;
  d->compiled_DLL_path[0] = 0;
  d->updateMode = 1;
  d->startFrame = 0;
  d->endFrame = 100000;
  HostGetTimingInfoRec timing{};
  // The 100000 set above stays when the host does not answer the request with 0.
  if (HostRequest(&d->theInfo, FourCC("TINF"), &timing) == 0) d->endFrame = timing.theTimingTotal;
  d->nthFrame = 1;
  d->expressionStatus = kExpressionChanged;
  SetExpressionText(d, "", 0);
  d->setKeyframes = d->strictSyntax = d->renderInPixlor = d->useVirtualChannels = false;
  d->compileExpression = d->updateAllFrames = false;
  d->lazyCache = true;
  d->lastSourceTypeFilterLow = -1000;
  d->lastSourceTypeFilterHigh = 1000000;
  d->lastexecutedframe = -2;
  // Created only when absent, so a repeated call keeps the cache it has instead of losing the
  // pointer to it.
  if (d->channelcache == nullptr) d->channelcache = nifty_channelcache();
  d->actualObjectTypeFilter = 1;
  d->actualChannelTypeFilter = 1;
  ClearExpressionError(d);
}

// The zeroed allocation matters: DefaultData frees the old text pointer and tests the cache
// pointer, and FreePluginData may run on a half-built record.
PluginDataRec* NewPluginData(const PluginInfoRec* info) {
  PluginDataRec* d = static_cast<PluginDataRec*>(std::calloc(1, sizeof(PluginDataRec)));
  if (d == nullptr) return nullptr;
  d->theInfo = *info;
  DefaultData(d);
  // DefaultData returns nothing, so its two allocations are checked here by their pointers.
  if (d->expressionText == nullptr || d->channelcache == nullptr) {
    FreePluginData(d);
    return nullptr;
  }
  return d;
}

// Releases what the record owns and then the record itself, so the caller must drop its own
// pointer afterwards.
void FreePluginData(PluginDataRec* d) {
  if (d == nullptr) return;
  std::free(d->expressionText);
  std::free(d->sources);
  std::free(d->tempChannels);
  freeFoldLines(d);
  nifty_freechannelcache(d->channelcache);
  nifty_freeprojectinfoprotocol(d->projectinfoprot);
  std::free(d->_sourceChannelRealIndex);
  std::free(d->__displayedObjects);
  std::free(d->channelIDlistP);
  std::free(d->cachedChannelsP);
  std::free(d);
}

// Null means either that there is no control data or that the bytes were not accepted;
// loadDataFromControl rules out the first case before calling.
nifty_controldata* nifty_getcontroldata(const PluginInfoRec* info) {
  if (info->theControlData == nullptr || info->theControlDataSize <= 0) return nullptr;
  return nifty_readcontroldatabytes(info->theControlData, uint32_t(info->theControlDataSize));
}

// Open blocks are closed before the offset is taken as the size to ask for. The plug-in data goes
// into the request with its present pointer and size, and all four values are taken back from the
// answer. Nothing in info changes until both checks have passed, and the size check also keeps the
// copy inside the host's block.
bool nifty_savecontroldata(PluginInfoRec* info, nifty_controldata* cd) {
  nifty_closeallcontroldatablocks(cd);
  HostAllocateRec rec{};
  rec.theControlData = info->theControlData;
  rec.theControlDataSize = int32_t(cd->offset);
  rec.thePluginData = info->thePluginData;
  rec.thePluginDataSize = info->thePluginDataSize;
  if (HostRequest(info, FourCC("ALOC"), &rec) != 0) return false;
  if (rec.theControlData == nullptr || rec.theControlDataSize < int32_t(cd->offset)) return false;
  info->theControlData = rec.theControlData;
  info->theControlDataSize = rec.theControlDataSize;
  info->thePluginData = rec.thePluginData;
  info->thePluginDataSize = rec.thePluginDataSize;
  std::memcpy(info->theControlData, cd->data, cd->offset);
  return true;
}

// Within a block the values are told apart by position alone, so a change here needs the same
// change in the matching reader. The blocks themselves are found by tag, whatever their order.
void saveDataToControl(PluginInfoRec* info, PluginDataRec* d) {
  nifty_controldata* cd = nifty_newcontroldata();
  if (cd == nullptr) return;
  nifty_newcontroldatablock(cd, kTEXT, 0);
  nifty_writecontroldata_CStr(cd, d->expressionText, d->expressionTextSize);
  nifty_closecontroldatablock(cd);

  nifty_newcontroldatablock(cd, kOPTS, 0);
  nifty_writecontroldata_ui16(cd, d->numberOfChildren);
  nifty_writecontroldata_double(cd, d->frameDelta);
  nifty_writecontroldata_ui16(cd, d->fps);
  nifty_writecontroldata_PStr255(cd, d->thisPluginName);
  // The handle is meaningless in a later session; it keeps its slot, as a plain number.
  nifty_writecontroldata_ui32(cd, uint32_t(reinterpret_cast<uintptr_t>(d->myHandle)));
  // Bit positions are part of the saved form and must agree with the shifts in readOptions:
  // strictSyntax is 4 here and bit 2 there.
  uint32_t bits = (d->setKeyframes ? 1u : 0) | (d->lazyCache ? 2u : 0) | (d->strictSyntax ? 4u : 0) |
                  (d->renderInPixlor ? 8u : 0) | (d->useVirtualChannels ? 16u : 0) |
                  (d->compileExpression ? 32u : 0) | (d->updateAllFrames ? 64u : 0);
  nifty_writecontroldata_ui32(cd, bits);
  for (int32_t v : {d->updateMode, d->startFrame, d->endFrame, d->nthFrame, d->expressionStatus,
                    d->lastTextSelection_start, d->lastTextSelection_end, d->lastPosX, d->lastPosY,
                    d->lastSizeX, d->lastSizeY})
    nifty_writecontroldata_si32(cd, v);
  nifty_closecontroldatablock(cd);

  for (int32_t i = 0; i < d->numSources; ++i) {
    const ChannelRec& s = d->sources[i];
    nifty_newcontroldatablock(cd, kCHAN, 0);
    nifty_writecontroldata_PStr255(cd, s.variablename);
    nifty_writecontroldata_PStr63(cd, s.objectname);
    nifty_writecontroldata_si32(cd, s.chanID.channelnum);
    nifty_writecontroldata_ui32(cd, uint32_t(reinterpret_cast<uintptr_t>(s.chanID.object)));
    nifty_writecontroldata_si32(cd, s.flags1);
    nifty_writecontroldata_si32(cd, s.flags2);
    nifty_closecontroldatablock(cd);
  }
  for (int32_t i = 0; i < d->numTempChannels; ++i) {
    const TempChannelRec& t = d->tempChannels[i];
    nifty_newcontroldatablock(cd, kSOCK, 0);
    nifty_writecontroldata_PStr63(cd, t.channelname);
    nifty_writecontroldata_si32(cd, t.channelnum);
    nifty_writecontroldata_ui16(cd, t.channeltype);
    nifty_writecontroldata_ui16(cd, t.flags);
    nifty_writecontroldata_si32(cd, t.channeluniqueID);
    nifty_closecontroldatablock(cd);
  }
  // Written even without lines, since a count of 0 makes readFolds drop fold state already in the
  // record.
  nifty_newcontroldatablock(cd, kFOLD, 0);
  nifty_writecontroldata_si32(cd, d->saved_numlines);
  for (int32_t i = 0; i < d->saved_numlines; ++i) {
    nifty_writecontroldata_ui32(cd, uint32_t(d->saved_linestate[i]));
    nifty_writecontroldata_bool(cd, d->saved_linefolded[i]);
    nifty_writecontroldata_bool(cd, d->saved_linevisible[i]);
  }
  nifty_closecontroldatablock(cd);
  nifty_savecontroldata(info, cd);
  nifty_freecontroldata(cd);
}

// No data, or a few bytes too short for either form, counts as success and leaves the record as it
// was.
bool loadDataFromControl(PluginInfoRec* info, PluginDataRec* d) {
  const unsigned char* bytes = static_cast<const unsigned char*>(info->theControlData);
  uint32_t size = info->theControlDataSize > 0 ? uint32_t(info->theControlDataSize) : 0;
  if (bytes == nullptr || size == 0) return true;
  // Compares the bytes as stored, so the test does not depend on the machine's byte order.
  bool pref = size >= 4 && std::memcmp(bytes, "PREF", 4) == 0;
  if (!pref) {
    if (size < kOldMinimum) return true;
    return loadOldRecord(d, bytes, size);
  }
  nifty_controldata* cd = nifty_getcontroldata(info);
  if (cd == nullptr) return false;  // a 'PREF' header that does not fit its bytes
  // Stops at the first damage, a zero tag or the end of the data. A tag that matches no reader is
  // not an error: its block is just closed and the loop goes on.
  while (!cd->damaged && nifty_controldatablockbytesleft(cd) > 0) {
    uint32_t tag = nifty_peekcontroldatablock(cd), payload;
    int32_t version;
    nifty_readcontroldatablock(cd, &tag, &payload, &version);
    if (cd->damaged || tag == 0) break;
    if (tag == kTEXT) readText(cd, d);
    else if (tag == kOPTS) readOptions(cd, d);
    else if (tag == kCHAN) readChannel(cd, d);
    else if (tag == kSOCK) readSocket(cd, d);
    else if (tag == kFOLD) readFolds(cd, d);
    if (cd->damaged) break;
    nifty_closecontroldatablock(cd);
  }
  bool sound = !cd->damaged && !cd->cut;
  nifty_freecontroldata(cd);
  return sound;
}

// Both marks must read as byte-swapped before anything is converted. The result tells
// loadOldRecord whether to swap the numbers in the entries too, as only the header is converted
// here.
bool CheckForOtherPlatform(ControlDataRec_old* rec) {
  if (rec->ownerType != swap32(kRVLX) || rec->platform != swap16(kPlatformMac)) return false;
  DebugOutput("RV: CheckForOtherPlatform: Converting from Mac to PC");
  ConvertMAC2PC(rec);
  return true;
}

// The one-byte fields need no swap. A start frame of 10 from the other byte order reads as 2560
// (0x0A00) and becomes 10 again.
void ConvertMAC2PC(ControlDataRec_old* rec) {
  rec->ownerType = swap32(rec->ownerType);
  rec->ownerVersion = swap32(rec->ownerVersion);
  rec->__expressionsize = swap32(rec->__expressionsize);
  rec->startFrame = swap16(rec->startFrame);
  rec->endFrame = swap16(rec->endFrame);
  rec->__counttempchannels = swap16(rec->__counttempchannels);
  rec->__countsources = swap16(rec->__countsources);
  rec->options = swap16(rec->options);
  rec->platform = kPlatformPC;
}

// The caller must pass at least the 28 header bytes, which loadDataFromControl ensures. Order in
// the data: header, custom channels, sources, text. With one channel, two sources and a
// 3-character text, the entries end at 28 + 44 + 336 = 408 and the text needs 4 bytes more, so
// size must be at least 412.
bool loadOldRecord(PluginDataRec* d, const unsigned char* bytes, uint32_t size) {
  ControlDataRec_old head;
  // Works on a copy, so the byte swap never alters the host's data and the bytes need no
  // alignment.
  std::memcpy(&head, bytes, sizeof head);
  bool swapped = CheckForOtherPlatform(&head);
  auto u32 = [&](const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swapped ? swap32(v) : v;
  };
  auto u16 = [&](const unsigned char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return swapped ? swap16(v) : v;
  };
  // Every count is checked against the bytes the record really has.
  uint64_t entries = sizeof head + uint64_t(head.__counttempchannels) * kOldTempChannelSize +
                     uint64_t(head.__countsources) * kOldSourceSize;
  bool sound = entries <= size;
  uint32_t offset = sizeof head;
  // Stops at the first entry that does not fit, keeping the whole ones before it even when the
  // counts claim too much.
  for (uint32_t i = 0; i < head.__counttempchannels && offset + kOldTempChannelSize <= size; ++i) {
    const unsigned char* p = bytes + offset;
    TempChannelRec rec{};
    std::memcpy(rec.channelname, p, 32);
    // The first byte is the length; 31 is the most characters that fit behind it in 32 bytes.
    if (rec.channelname[0] > 31) rec.channelname[0] = 31;
    rec.channelnum = int32_t(u32(p + 32));
    rec.channeltype = u16(p + 36);
    rec.channeluniqueID = int32_t(u32(p + 40));
    addTempChannelRec(d, &rec);
    offset += kOldTempChannelSize;
  }
  for (uint32_t i = 0; i < head.__countsources && offset + kOldSourceSize <= size; ++i) {
    const unsigned char* p = bytes + offset;
    ChannelRec rec{};
    std::memcpy(rec.variablename, p, 128);
    if (rec.variablename[0] > 127) rec.variablename[0] = 127;
    std::memcpy(rec.objectname, p + 128, 32);
    if (rec.objectname[0] > 31) rec.objectname[0] = 31;
    rec.chanID.channelnum = int32_t(u32(p + 160));
    wxAddChannel(d, rec);
    offset += kOldSourceSize;
  }
  // The text's position follows from the counts, so it is looked for only when they fit.
  if (sound) {
    // Widened to 64 bits because a stored size of 4294967295 plus one would wrap to 0 in 32 bits
    // and pass both checks below.
    uint64_t textSize = uint64_t(head.__expressionsize) + 1;
    if (textSize > kMaxOldExpression) {
      SetExpressionText(d, "", 0);
    } else if (entries + textSize <= size) {
      // The text's own zero byte is not trusted: the text is cut at its size.
      uint32_t n = head.__expressionsize;
      const char* text = reinterpret_cast<const char*>(bytes + entries);
      uint32_t length = uint32_t(strnlen(text, n));
      SetExpressionText(d, text, length);
    } else {
      sound = false;
    }
  }
  // These come from the header, so they are applied even when the entries or the text did not fit.
  d->startFrame = head.startFrame;
  d->endFrame = head.endFrame;
  d->nthFrame = head.nthFrame;
  d->updateMode = head.autoUpdate;
  return sound;
}
