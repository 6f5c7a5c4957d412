/*
 * Turns dotted names in an expression's text into host channels and gives the frame loop its reads
 * and writes of channel values. autolink scans the text and hands each dotted name to
 * FindChannelByName, which finds the object, walks its channels and checks the group path with
 * CheckParents; names on the instance's own object can become custom channels instead. Host
 * requests take a reference, which is the channel number times ten. Names are strings with a
 * leading length byte. With useVirtualChannels set, three scalar channels are presented as one
 * vector, and reads, writes and names take a separate path for them.
 */
#include "Channels.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EditorLink.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginSupport.h"
#include "SourceList.h"
#include "StringUtils.h"

namespace {

constexpr uint32_t kLABL = FourCC("LABL");
constexpr uint32_t kCORD = FourCC("CORD");
constexpr uint32_t kREAL = FourCC("REAL");
// Exclusive bound of the walk: the last number tried is 100999.
constexpr int32_t kLastChannel = 101000;
// A channel's groups are walked up at most this far: a host whose groups form a loop ends.
constexpr int32_t kMaxGroupDepth = 256;

std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// dst needs max + 1 bytes, one for the length. Longer text is cut, and no ending zero is written.
void setP(unsigned char* dst, const std::string& s, size_t max = 255) {
  size_t n = s.size() > max ? max : s.size();
  dst[0] = uint8_t(n);
  std::memcpy(dst + 1, s.data(), n);
}

// Fills rec afresh, so a field the host leaves alone reads as zero. For a virtual channel the
// host's answer code does not count: the type is overwritten with the vector type and the call
// succeeds.
bool getInfo(PluginDataRec* theData, void* object, int32_t channelnum, HostGetChannelInfoRec* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->theChannelOwner = object;
  rec->theChannelReference = channelnum * 10;
  if (theData->useVirtualChannels && isVirtualChannel(channelnum)) {
    HostRequest(&theData->theInfo, FourCC("GCHI"), rec);
    rec->theChannelType = getvirtualchanneltype(channelnum);
    return true;
  }
  return HostRequest(&theData->theInfo, FourCC("GCHI"), rec) == 0;
}

bool getName(PluginDataRec* theData, void* object, int32_t reference, HostGetChannelNameRec* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->theChannelOwner = object;
  rec->theChannelReference = reference;
  return HostRequest(&theData->theInfo, FourCC("NCHI"), rec) == 0;
}

bool channelExists(PluginDataRec* theData, void* object, int32_t channelnum) {
  HostGetChannelInfoRec rec;
  return getInfo(theData, object, channelnum, &rec) && rec.theChannelType != 0;
}

// Holds the last vector read; virtualFrame hands out a pointer to it. The next virtual read
// overwrites it, so a caller has to use or copy the value before that.
double virtualValue[3];

// Builds a vector from three scalar reads that reuse the caller's record: channel 103 reads
// references 1030, 1040 and 1050. A component that fails stays 0 and the others are still read;
// the first error code is returned, with theData set even then.
int32_t virtualFrame(PluginDataRec* theData, HostGetChannelFrameRec* rec) {
  if (getvirtualchanneltype(rec->theChannelReference / 10) != kCORD) return kPluginBadRecord;
  int32_t reference = rec->theChannelReference;
  uint32_t type = rec->theDataType;
  int32_t result = 0;
  double values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    rec->theChannelReference = reference + 10 * i;
    rec->theDataType = kREAL;
    // Cleared before each request, or the pointer from the previous component would pass for an
    // answer when the host sets none.
    rec->theData = nullptr;
    int32_t code = HostRequest(&theData->theInfo, FourCC("GCHF"), rec);
    if (code == 0 && rec->theData == nullptr) code = kPluginBadRecord;
    if (code != 0) {
      if (result == 0) result = code;
      continue;
    }
    std::memcpy(&values[i], rec->theData, 8);
  }
  // The loop changed the reference and type, so the record is put back to describe the vector
  // channel the caller asked for.
  rec->theChannelReference = reference;
  (void)type;
  rec->theDataType = kCORD;
  std::memcpy(virtualValue, values, sizeof values);
  rec->theData = virtualValue;
  return result;
}

// theData must point at three doubles. They are written one scalar channel at a time, and the
// first failure ends the loop, so components written before it stay changed in the host.
int32_t virtualWrite(PluginDataRec* theData, HostAddChannelFrameRec* rec, bool asKey) {
  if (getvirtualchanneltype(rec->theChannelReference / 10) != kCORD) return kPluginBadRecord;
  double values[3];
  std::memcpy(values, rec->theData, sizeof values);
  int32_t reference = rec->theChannelReference;
  void* data = rec->theData;
  for (int i = 0; i < 3; ++i) {
    double v = values[i];
    int32_t code;
    if (asKey) {
      HostAddChannelKeyRec key{};
      key.theChannelOwner = rec->theChannelOwner;
      key.theChannelReference = reference + 10 * i;
      key.theChannelID = rec->theChannelID;
      key.theDataType = kREAL;
      key.theData = &v;
      // Keys are placed by time, not by frame: frame 50 at a rate of 25 gives 2.0.
      key.theKeyTime = double(rec->theFrameIndex) / UsableFps(theData->fps, "AddKeyCustomFrame");
      code = HostRequest(&theData->theInfo, FourCC("ACHK"), &key);
    } else {
      // A copy for each component keeps the caller's record as it was while the other fields, such
      // as the frame index, are passed on.
      HostAddChannelFrameRec frame = *rec;
      frame.theChannelReference = reference + 10 * i;
      frame.theDataType = kREAL;
      frame.theData = &v;
      code = HostRequest(&theData->theInfo, FourCC("ACHF"), &frame);
    }
    if (code != 0) return code;
  }
  rec->theChannelReference = reference;
  rec->theData = data;
  return 0;
}

}  // namespace

// The message goes through "%s" because it can contain object names, where a percent sign must not
// act as a format. Text too long for the field is cut. The text offsets are left for
// autolinkFailure to set.
void SetFrameError(PluginDataRec* theData, int32_t id, const char* message) {
  theData->lastCalculatorError.ID = id;
  std::snprintf(theData->lastCalculatorError.explanationString,
                sizeof theData->lastCalculatorError.explanationString, "%s", message);
}

int32_t GetChannelFrame(PluginDataRec* theData, HostGetChannelFrameRec* rec) {
  if (theData->useVirtualChannels && isVirtualChannel(rec->theChannelReference / 10))
    return virtualFrame(theData, rec);
  int32_t code = HostRequest(&theData->theInfo, FourCC("GCHF"), rec);
  // A host that says it answered without pointing at a value has not answered.
  if (code == 0 && rec->theData == nullptr) return kPluginBadRecord;
  return code;
}

// 0 stands both for a failed request and for a channel number without a channel.
uint32_t GetChannelType(PluginDataRec* theData, void* object, int32_t channelnum) {
  HostGetChannelInfoRec rec;
  if (!getInfo(theData, object, channelnum, &rec)) return 0;
  return rec.theChannelType;
}

// Without asKey the record goes to the host as it is; with asKey its fields move to a key record
// and the frame index becomes a time.
int32_t AddKeyCustomFrame(PluginDataRec* theData, HostAddChannelFrameRec* rec, bool asKey) {
  if (theData->useVirtualChannels && isVirtualChannel(rec->theChannelReference / 10))
    return virtualWrite(theData, rec, asKey);
  if (!asKey) return HostRequest(&theData->theInfo, FourCC("ACHF"), rec);
  HostAddChannelKeyRec key{};
  key.theChannelOwner = rec->theChannelOwner;
  key.theChannelReference = rec->theChannelReference;
  key.theChannelID = rec->theChannelID;
  key.theDataType = rec->theDataType;
  key.theData = rec->theData;
  key.theKeyTime = double(rec->theFrameIndex) / UsableFps(theData->fps, "AddKeyCustomFrame");
  return HostRequest(&theData->theInfo, FourCC("ACHK"), &key);
}

bool IsAnimatable(PluginDataRec*, HostGetChannelInfoRec* rec) { return (rec->theChannelFlag & 1) != 0; }

bool isVirtualChannel(int32_t n) { return n == 103 || n == 112 || n == 120; }
bool isVirtuallyHidden(int32_t n) {
  return n == 104 || n == 105 || n == 113 || n == 114 || n == 121 || n == 122;
}
uint32_t getvirtualchanneltype(int32_t n) { return isVirtualChannel(n) ? kCORD : 0; }
// The three vector channels get fixed names and their second and third components an empty one, so
// a search by name meets the vector instead of its parts. Other numbers keep the name already in
// the buffer.
void getVirtualChannelName(int32_t n, unsigned char* name) {
  if (n == 103) setP(name, "Position");
  else if (n == 112) setP(name, "Rotation");
  else if (n == 120) setP(name, "Scale");
  else if (isVirtuallyHidden(n)) name[0] = 0;
}

// Gives the smallest free id from 1 up: with 1, 2 and 4 taken it returns 3. The loop ends because
// the table is finite.
int32_t GetUniqueTempID(PluginDataRec* theData) {
  for (int32_t id = 1;; ++id) {
    bool used = false;
    for (int32_t i = 0; i < theData->numTempChannels && !used; ++i)
      used = theData->tempChannels[i].channeluniqueID == id;
    if (!used) return id;
  }
}

// Growing may move the table, so pointers into it are stale afterwards and rec must not point into
// it. When memory runs out the old table and its count stay as they were.
bool addTempChannelRec(PluginDataRec* theData, const TempChannelRec* rec) {
  void* grown = std::realloc(theData->tempChannels,
                             size_t(theData->numTempChannels + 1) * sizeof(TempChannelRec));
  if (grown == nullptr) {
    DebugOutput("RV: addTempChannelRec: out of memory");
    return false;
  }
  theData->tempChannels = static_cast<TempChannelRec*>(grown);
  theData->tempChannels[theData->numTempChannels++] = *rec;
  return true;
}

uint32_t TempChannelHostType(int32_t channeltype) {
  switch (channeltype) {
    case 1: return kREAL;
    case 2: return kCORD;
    case 3: return FourCC("PSTR");
    case 4: return FourCC("CRGB");
    case 5: return FourCC("ARGB");
    default: return 0;
  }
}

// False does not have to mean failure: a name already in the table also returns false, with its
// number in channelnum. When the host refuses the channel, channelnum is not touched.
bool addTempChannel(PluginDataRec* theData, int32_t type, int32_t uniqueID,
                    const unsigned char* name, int32_t* channelnum) {
  unsigned char cut[256];
  PStrCpy(cut, name);
  // Cut before the comparison, since the table holds cut names: two names with the same first 31
  // characters are one channel.
  if (cut[0] > 31) cut[0] = 31;
  for (int32_t i = 0; i < theData->numTempChannels; ++i) {
    if (PStrCompare(theData->tempChannels[i].channelname, cut) == 0) {
      *channelnum = theData->tempChannels[i].channelnum;
      return false;
    }
  }
  HostAddChannelRec rec{};
  rec.theChannelID = uniqueID;
  rec.theChannelType = TempChannelHostType(type);
  PStrCpy(rec.theChannelName, cut);
  if (HostRequest(&theData->theInfo, FourCC("ACHN"), &rec) != 0) return false;
  TempChannelRec entry{};
  PStrCpy(entry.channelname, cut);
  // The host answers with a reference, so 20030 becomes channel 2003.
  entry.channelnum = rec.theChannelReference / 10;
  entry.channeltype = uint16_t(type);
  entry.channeluniqueID = uniqueID;
  *channelnum = entry.channelnum;
  return addTempChannelRec(theData, &entry);
}

const char* GetTempChannelCStr(PluginDataRec* theData, int32_t channelnum) {
  for (int32_t i = 0; i < theData->numTempChannels; ++i)
    if (theData->tempChannels[i].channelnum == channelnum)
      return PToCString(theData->tempChannels[i].channelname);
  return "no name";
}

// Lists what the host has at numbers 2000 to 2199 on the instance's own object. The table supplies
// only the names, so a channel the table lacks appears as "no name" with its type.
void wxFillSocketList(PluginDataRec* theData) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < 200; ++i) {
    HostGetChannelInfoRec rec;
    if (!getInfo(theData, theData->myHandle, 2000 + i, &rec) || rec.theChannelType == 0) continue;
    std::string row = GetTempChannelCStr(theData, 2000 + i);
    uint32_t t = rec.theChannelType;
    row += t == FourCC("ARGB")   ? " (RGBA)"
           : t == kCORD          ? " (vec)"
           : t == FourCC("CRGB") ? " (RGB)"
           : t == FourCC("PSTR") ? " (string)"
           : t == kREAL          ? " (double)"
                                 : " (unknown type)";
    rows.push_back(row);
  }
  GetEditorLink()->SetSocketList(theData, rows);
}

// Counts separators plus one: "a.b.c" gives 3, and an empty text still gives 1.
int32_t CountSubStrings(const unsigned char* t, unsigned char separator) {
  int32_t n = 1;
  for (int i = 1; i <= t[0]; ++i)
    if (t[i] == separator) ++n;
  return n;
}

// index counts from 0: part 1 of "ab.cd" starts at position 4 and has length 2. With too few parts
// out is left untouched, which is why callers set its length to 0 first.
void GetSubString(unsigned char* out, const unsigned char* t, unsigned char separator,
                  int32_t index) {
  int i = 1;
  for (int32_t k = 0; k < index; ++k) {
    while (i <= t[0] && t[i] != separator) ++i;
    if (i > t[0]) return;
    ++i;
  }
  int start = i;
  while (i <= t[0] && t[i] != separator) ++i;
  out[0] = uint8_t(i - start);
  std::memmove(out + 1, t + start, size_t(i - start));
}

// Removes only the first '#', so "Cam#2" becomes "Cam2"; the result tells whether there was one.
bool GetCutDoubleCrossFromObjectName(unsigned char* name) {
  uint32_t at = PStrIn('#', name);
  if (at == 0) return false;
  PStrDelete(name, int32_t(at), 1);
  return true;
}

// Deletes up to and including the first dot: "Cube.Pos.x" becomes "Pos.x". Without a dot the name
// stays whole.
void CutOffObjectFromVariable(unsigned char* name) {
  uint32_t dot = PStrIn('.', name);
  if (dot == 0) return;
  PStrDelete(name, 1, int32_t(dot));
}

// The counterpart of CutOffObjectFromVariable: "Cube.Pos.x" becomes "Cube", but a name without a
// dot becomes empty.
void GetObjectNameFromVariable(unsigned char* name) {
  uint32_t dot = PStrIn('.', name);
  name[0] = dot == 0 ? 0 : uint8_t(dot - 1);
}

bool IsMyName(PluginDataRec* theData, const unsigned char* name) {
  static const unsigned char kThis[] = "\x07this_rv";
  return PStrCompareObject(name, theData->thisPluginName) == 0 ||
         PStrCompareObject(name, kThis) == 0;
}

// Matches the path from the innermost group outwards; depth is the number of group names still to
// be found. For path "A.B.Pos" and depth 2, "B" is sought first, then "A". Depth 0 succeeds at
// once, so a channel named without groups matches wherever it lies. A group that does not match is
// passed over, unless GoodParentName accepts it for this path, which ends the search.
bool CheckParents(PluginDataRec* theData, void* object, int32_t groupId, const unsigned char* path,
                  int32_t depth) {
  for (int32_t steps = 0; steps < kMaxGroupDepth; ++steps) {
    if (depth <= 0) return true;
    // The top was reached with group names still unmatched.
    if (groupId == 0) return false;
    HostGetChannelNameRec group;
    if (!getName(theData, object, groupId, &group)) return false;
    unsigned char part[256];
    part[0] = 0;
    GetSubString(part, path, '.', depth - 1);
    if (PStrCompareParent(group.theChannelName, part) == 0) {
      --depth;
    } else if (GoodParentName(group.theChannelName, path)) {
      return false;
    }
    groupId = group.theChannelNameParent;
  }
  return false;
}

void WalkChannels(PluginDataRec* theData, void* object,
                  const std::function<bool(int32_t, const HostGetChannelInfoRec&)>& visit, bool hostOnly) {
  for (int32_t n = 100; n < kLastChannel; ++n) {
    if (n >= 1000 && n % 1000 == 0) {
      bool any = false;
      for (int32_t k = n; k <= n + 10 && !any; ++k) any = channelExists(theData, object, k);
      if (!any) {
        // With the loop's own increment this lands on the next block: 3000 becomes 3999, then
        // 4000. A channel at 3011 or above is therefore not visited when 3000 to 3010 are empty.
        n += 999;
        continue;
      }
    }
    HostGetChannelInfoRec info;
    bool answered;
    // Asks the host directly, because getInfo would replace the type of the virtual channels.
    if (hostOnly) {
      std::memset(&info, 0, sizeof info);
      info.theChannelOwner = object;
      info.theChannelReference = n * 10;
      answered = HostRequest(&theData->theInfo, FourCC("GCHI"), &info) == 0;
    } else {
      answered = getInfo(theData, object, n, &info);
    }
    if (!answered || info.theChannelType == 0 || info.theChannelType == kLABL) continue;
    if (!visit(n, info)) return;
  }
}

// Splits the name at its first dot, finds the object, then takes the first channel in number order
// whose name and groups fit. Failures record error 36, 37 or 38. out->objectname is filled once
// the object is found, chanID only on success, and variablename is left to the caller.
bool FindChannelByName(PluginDataRec* theData, const unsigned char* name, ChannelRec* out) {
  uint32_t dot = PStrIn('.', name);
  if (dot == 0) {
    SetFrameError(theData, 36, "no dot in variablename");
    return false;
  }
  unsigned char objectName[256];
  PStrCpy(objectName, name);
  objectName[0] = uint8_t(dot - 1);
  GetCutDoubleCrossFromObjectName(objectName);
  void* object = FindObject(theData, objectName);
  if (object == nullptr) {
    SetFrameError(theData, 37, ("object not found: " + text(objectName)).c_str());
    return false;
  }
  setP(out->objectname, text(objectName), 63);

  unsigned char path[256];
  PStrCpy(path, name);
  CutOffObjectFromVariable(path);
  int32_t parts = CountSubStrings(path, '.');
  unsigned char channelName[256];
  channelName[0] = 0;
  GetSubString(channelName, path, '.', parts - 1);
  // A last part of one character is taken as a member and dropped: "Group.Pos.x" is looked up as
  // "Pos" with path "Group.Pos" and depth 1. As the sole part, as in "Cube.x", it is the channel's
  // own name.
  if (channelName[0] == 1 && parts > 1) {
    --parts;
    GetSubString(channelName, path, '.', parts - 1);
    // The path loses its member.
    int i = path[0];
    while (i > 0 && path[i] != '.') --i;
    path[0] = uint8_t(i > 0 ? i - 1 : 0);
  }
  int32_t depth = parts - 1;

  bool found = false;
  WalkChannels(theData, object, [&](int32_t n, const HostGetChannelInfoRec&) {
    HostGetChannelNameRec chName;
    // A channel whose name cannot be read is passed over and the walk goes on.
    if (!getName(theData, object, n * 10, &chName)) return true;
    if (theData->useVirtualChannels) getVirtualChannelName(n, chName.theChannelName);
    if (PStrCompareParent(chName.theChannelName, channelName) == 0 &&
        CheckParents(theData, object, chName.theChannelNameParent, path, depth)) {
      out->chanID.channelnum = n;
      out->chanID.object = object;
      found = true;
      return false;
    }
    return true;
  });
  if (found) return true;
  SetFrameError(theData, 38,
                ("channel not found: " + text(channelName) + " (objectname: " + text(objectName) +
                 ")").c_str());
  return false;
}

namespace {

// Takes an unsigned char because std::isalpha is undefined for negative values. '#' and '.' may
// continue a name but not start one.
bool nameStart(unsigned char c) { return std::isalpha(c) || c == '$' || c == '_'; }
bool namePart(unsigned char c) {
  return std::isalnum(c) || c == '#' || c == '$' || c == '.' || c == '_';
}

// start and end delimit the name in the text, end exclusive. The error itself must already be
// recorded; the lists are refreshed with what was linked so far, and the result is false so that
// autolink can return it directly.
bool autolinkFailure(PluginDataRec* theData, uint32_t start, uint32_t end) {
  theData->lastCalculatorError.textStartOfs = start;
  theData->lastCalculatorError.textEndOfs = end;
  GetEditorLink()->FillEditSourceList(theData);
  wxFillSocketList(theData);
  GetEditorLink()->DisplayLastError(theData, "Autolink Error");
  return false;
}

}  // namespace

// Skips comments and strings, then resolves each dotted name in text order. The first name that
// cannot be resolved ends the scan, and sources added before it remain.
bool autolink(PluginDataRec* theData) {
  const char* t = theData->expressionText;
  uint32_t size = theData->expressionTextSize;
  uint32_t i = 0;
  while (i < size) {
    unsigned char c = uint8_t(t[i]);
    if (c == '/' && i + 1 < size && t[i + 1] == '*') {
      i += 2;
      while (i < size && !(t[i] == '*' && i + 1 < size && t[i + 1] == '/')) ++i;
      i = i < size ? i + 2 : size;
      continue;
    }
    if (c == '/' && i + 1 < size && t[i + 1] == '/') {
      while (i < size && t[i] != '\r' && t[i] != '\n' && t[i] != 0) ++i;
      continue;
    }
    if (c == '"') {
      ++i;
      while (i < size && t[i] != '"') ++i;
      if (i < size) ++i;
      continue;
    }
    // Digits are skipped one by one, so "1e5" leaves "e5" to be read as a name; having no dot, it
    // is dropped below.
    if (!nameStart(c)) {
      ++i;
      continue;
    }
    uint32_t start = i;
    while (i < size && namePart(uint8_t(t[i]))) ++i;
    uint32_t length = i - start;
    // Tested before the search for a dot, so a plain identifier of 128 characters fails as well.
    if (length >= 128) {
      SetFrameError(theData, 35, "variablename longer than 127 chars");
      return autolinkFailure(theData, start, i);
    }
    std::string name(t + start, length);
    if (name.find('.') == std::string::npos) continue;
    // Members of one channel lead to the same lookup: "Cube.Pos.x" and "Cube.Pos.y" both search
    // for "Cube.Pos".
    if (name.size() >= 2 && name[name.size() - 2] == '.') name.resize(name.size() - 2);
    unsigned char pname[256];
    setP(pname, name);
    ChannelRec rec{};
    PStrCpy(rec.variablename, pname);
    if (FindChannelByName(theData, pname, &rec)) {
      wxAddChannel(theData, rec);
      continue;
    }
    unsigned char objectPart[256];
    PStrCpy(objectPart, pname);
    GetObjectNameFromVariable(objectPart);
    // FindChannelByName has already recorded why the name failed; only the text range is added
    // here.
    if (!IsMyName(theData, objectPart)) return autolinkFailure(theData, start, i);
    // The instance's own object: the name becomes a custom channel.
    int32_t type = 1;
    unsigned char channel[256];
    PStrCpy(channel, pname);
    CutOffObjectFromVariable(channel);
    if (RemoveMember(channel)) {
      type = 2;
      RemoveMember(rec.variablename);
    }
    int32_t channelnum = 0;
    addTempChannel(theData, type, GetUniqueTempID(theData), channel, &channelnum);
    // 64 bytes are the length byte and 63 characters, so a longer plug-in name also needs its
    // length byte lowered.
    std::memcpy(rec.objectname, theData->thisPluginName, 64);
    if (rec.objectname[0] > 63) rec.objectname[0] = 63;
    rec.chanID.channelnum = channelnum;
    wxAddChannel(theData, rec);
  }
  SortEditSourceList(theData);
  GetEditorLink()->FillEditSourceList(theData);
  wxFillSocketList(theData);
  return true;
}

// Drops sources whose object or channel is gone, closing the gaps in place and keeping the order:
// of A, B, C without B, C moves to index 1 and the count becomes 2. Objects are looked up by name,
// not by the stored pointer. behaveAsRenderer is raised for the duration, so a return added inside
// the loop would leave it raised.
void ValidateChannels(PluginDataRec* theData) {
  ++Globals().behaveAsRenderer;
  int32_t kept = 0;
  for (int32_t i = 0; i < theData->numSources; ++i) {
    ChannelRec& s = theData->sources[i];
    void* object = FindObject(theData, s.objectname);
    if (object == nullptr || GetChannelType(theData, object, s.chanID.channelnum) == 0) continue;
    if (kept != i) theData->sources[kept] = s;
    ++kept;
  }
  theData->numSources = kept;
  --Globals().behaveAsRenderer;
}
