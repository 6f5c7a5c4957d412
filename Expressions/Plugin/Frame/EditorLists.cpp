/*
 * Turns the plug-in's data into list rows for the editor and keeps, beside the object, source and
 * channel lists, an array that maps a row number back to what it stands for. ObjectListRows must
 * run first, because FillChannelCache looks up its row numbers in the array that call leaves
 * behind. FillChannelCache then builds a cache of the channels that the chosen objects have in
 * common, and ChannelListRows sorts and filters that cache into rows. The arrays belong to the
 * PluginDataRec and are released and rebuilt on each call.
 */
#include "EditorLists.h"

#include <cstdlib>
#include <cstring>

#include "Channels.h"
#include "NativeLibraries.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginSupport.h"
#include "StringUtils.h"

namespace {

constexpr uint32_t kLABL = FourCC("LABL");
constexpr int32_t kMaxGroupDepth = 256;

std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Cuts s to max bytes. The length goes into one byte, so max must not exceed 255, and dst needs
// room for max + 1 bytes.
void setP(unsigned char* dst, const std::string& s, size_t max) {
  size_t n = s.size() > max ? max : s.size();
  dst[0] = uint8_t(n);
  std::memcpy(dst + 1, s.data(), n);
}

// An empty prefix matches every name, so an empty name filter hides nothing.
bool beginsWith(const unsigned char* name, const unsigned char* prefix) {
  return prefix[0] <= name[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

// Every channel of the object that the lists offer (animatable ones only when so filtered),
// with its raw names.
template <typename Visit>
void scanChannels(PluginDataRec* theData, void* object, Visit visit) {
  // The walk counts in channel numbers, while the host's channel reference is ten times that:
  // channel 101 is asked for as 1010.
  WalkChannels(theData, object, [&](int32_t n, const HostGetChannelInfoRec& info) {
    if (theData->animatableOnlyCheckboxItemStatus && (info.theChannelFlag & 1) == 0) return true;
    std::string names[5];
    int32_t count = 0;
    TranslateExpression(theData, names, object, n * 10, info.theChannelType, &count);
    visit(n, names, count);
    return true;
  }, true);
}

// The stored pointer changes only on success, so after a failed realloc the old block and its
// entries stay valid. A count of 0 still asks for one entry, because a realloc to size 0 may free
// the block or return null.
bool growCache(PluginDataRec* theData, int32_t count) {
  void* grown = std::realloc(theData->cachedChannelsP, size_t(count > 0 ? count : 1) * sizeof(cachedChannelRec));
  if (grown == nullptr) return false;
  theData->cachedChannelsP = static_cast<cachedChannelRec*>(grown);
  return true;
}

// A name without a one-letter member, for sorting.
std::string sortKey(const unsigned char* name) {
  unsigned char copy[256];
  PStrCpy(copy, name);
  RemoveMember(copy);
  return text(copy);
}

// Filter 1 lets every group through. Filter 3 takes group 8 along with group 3, so channel 25000
// (group 8) shows under filter 3 as well as under filter 8.
bool groupPasses(int32_t filter, int32_t group) {
  if (filter == 1) return true;
  if (filter == 3) return group == 3 || group == 8;
  return filter == group;
}

}  // namespace

// A filter number outside 1 to 11 matches no type and leaves the list empty.
bool ObjectTypePasses(int32_t filter, uint32_t type) {
  switch (filter) {
    case 1: return true;
    case 2: return type == FourCC("MATR");
    case 3: return type == FourCC("FILE");
    case 4: return type == FourCC("CAMA");
    case 5:
      for (uint32_t light : {FourCC("LITE"), FourCC("RLTE"), FourCC("SLTE"), FourCC("PLTE"),
                             FourCC("TLTE"), FourCC("CLTE"), FourCC("ALTE")})
        if (type == light) return true;
      return false;
    case 6: return type == FourCC("ILMD") || type == FourCC("ILMB");
    case 7: return type == FourCC("PLUG");
    case 8: return type == FourCC("GRUP");
    case 9: return type == FourCC("EFFR") || type == FourCC("JOIN") || type == FourCC("CRSS");
    case 10: return type == FourCC("BONE");
    case 11: return type == FourCC("SMOK");
    default: return false;
  }
}

std::vector<std::string> ObjectListRows(PluginDataRec* theData, int32_t* preselect) {
  std::vector<std::string> rows;
  *preselect = -1;
  // The old array goes first and the count drops to 0, so a failed allocation further down leaves
  // an empty list and no stale pointer.
  std::free(theData->__displayedObjects);
  theData->__displayedObjects = nullptr;
  theData->countDisplayedObjects = 0;
  const PluginGlobals& g = Globals();
  std::vector<cachedObjectRec> shown;
  for (int32_t i = 0; i < g.objectCount; ++i) {
    const cachedObjectRec& o = g.objects[i];
    if (!ObjectTypePasses(theData->actualObjectTypeFilter, o.type)) continue;
    if (!beginsWith(o.name, theData->actualObjectNameFilter)) continue;
    if (theData->animatableOnlyCheckboxItemStatus && (o.flags & 2) == 0) continue;
    // shown and rows grow together, so row r of the list is always entry r of __displayedObjects.
    shown.push_back(o);
    std::string row = text(o.name);
    if (o.namecount != 0) row += " (name not unique)";
    // A name that occurs more than once is not preselected, since it would not say which object is
    // meant. rows.size() is read before the push and is therefore the index of this very row.
    if (*preselect < 0 && o.namecount == 0 && PStrCompare(o.name, theData->lastObjectName) == 0)
      *preselect = int32_t(rows.size());
    rows.push_back(row);
  }
  if (!shown.empty()) {
    theData->__displayedObjects = static_cast<cachedObjectRec*>(std::malloc(shown.size() * sizeof(cachedObjectRec)));
    if (theData->__displayedObjects == nullptr) {
      DebugOutput("RV: wxFillObjectList: no memory for the object list");
      *preselect = -1;
      return {};
    }
    std::memcpy(theData->__displayedObjects, shown.data(), shown.size() * sizeof(cachedObjectRec));
    theData->countDisplayedObjects = int32_t(shown.size());
  }
  return rows;
}

std::vector<std::string> SourceListRows(PluginDataRec* theData) {
  std::vector<std::string> rows;
  std::free(theData->_sourceChannelRealIndex);
  // Sized for the case that every source passes the filters. With no sources it still asks for one
  // element, because malloc(0) may return null and would look like a failure.
  theData->_sourceChannelRealIndex = static_cast<int32_t*>(
      std::malloc(size_t(theData->numSources > 0 ? theData->numSources : 1) * sizeof(int32_t)));
  if (theData->_sourceChannelRealIndex == nullptr) {
    DebugOutput("RV: wxFillEditSourceList: no memory for the source list");
    return rows;
  }
  for (int32_t j = 0; j < theData->numSources; ++j) {
    const ChannelRec& s = theData->sources[j];
    if (s.chanID.channelnum < theData->lastSourceTypeFilterLow ||
        s.chanID.channelnum > theData->lastSourceTypeFilterHigh)
      continue;
    if (!beginsWith(s.variablename, theData->lastSourceNameFilter)) continue;
    std::string name = text(s.variablename);
    if (name.size() > 126) name.resize(126);
    // Maps the row to its source. With three sources of which the second is filtered out, rows 0
    // and 1 map to sources 0 and 2.
    theData->_sourceChannelRealIndex[rows.size()] = j;
    rows.push_back(name);
  }
  return rows;
}

// Joins the words with blanks. A source "pos" of type CORD gives "pos pos.X pos.Y pos.Z ".
std::string SourceKeywords(PluginDataRec* theData) {
  std::string words;
  for (int32_t j = 0; j < theData->numSources; ++j) {
    const ChannelRec& s = theData->sources[j];
    std::string name = text(s.variablename);
    words += name + " ";
    uint32_t type = uint32_t(s.channelType);
    // A source without a stored type is looked up through its object. If the object is not found
    // the type stays 0 and only the plain name is added.
    if (type == 0) {
      void* object = FindObject(theData, s.objectname);
      if (object != nullptr) type = GetChannelType(theData, object, s.chanID.channelnum);
    }
    const char* members = type == FourCC("CORD")   ? "XYZ"
                          : type == FourCC("CRGB") ? "RGB"
                          : type == FourCC("ARGB") ? "RGBA"
                          : type == FourCC("CHSV") ? "HSV"
                          : type == FourCC("AHSV") ? "HSVA"
                                                   : "";
    for (const char* m = members; *m != 0; ++m) words += name + "." + *m + " ";
  }
  return words;
}

// Each limit belongs to the next group: 1999 is in group 3, 2000 in group 4. The results are also
// the values that groupPasses compares with the channel type filter, so both must change together.
int32_t ChannelGroupOf(int32_t n) {
  if (n < 200) return 2;
  if (n < 2000) return 3;
  if (n < 3000) return 4;
  if (n < 4000) return 5;
  if (n < 10000) return 6;
  if (n < 20000) return 7;
  if (n < 100000) return 8;
  return 9;
}

// Each name starts as its member character, gets the channel name appended and then has the groups
// inserted at position 1, which keeps the character in front. The R form of channel color in group
// Material grows from "R" to "Rcolor" to "RMaterial.color". Raw2NiceExpression later moves the
// character to the end.
void TranslateExpression(PluginDataRec* theData, std::string names[5], void* object, int32_t hostId,
                         uint32_t type, int32_t* count) {
  const char* starts = " ";
  *count = 1;
  // The leading blank stands for the whole channel, so names[0] is the full channel and the
  // members begin at names[1].
  if (type == FourCC("CORD")) starts = " XYZ", *count = 4;
  else if (type == FourCC("CRGB")) starts = " RGB", *count = 4;
  else if (type == FourCC("CHSV")) starts = " HSV", *count = 4;
  else if (type == FourCC("ARGB")) starts = " ARGB", *count = 5;
  else if (type == FourCC("AHSV")) starts = " AHSV", *count = 5;
  for (int i = 0; i < 5; ++i) names[i] = i < *count ? std::string(1, starts[i]) : std::string(" ");
  if (type == kLABL) names[0] = "** ";

  HostGetChannelNameRec rec{};
  rec.theChannelOwner = object;
  rec.theChannelReference = hostId;
  // If the host does not know the channel, the names hold just their start characters, while count
  // already has its value for the type.
  if (HostRequest(&theData->theInfo, FourCC("NCHI"), &rec) != 0) return;
  unsigned char channel[256];
  PStrCpy(channel, rec.theChannelName);
  MakeGoodParentName(channel);
  for (int i = 0; i < 5; ++i) names[i] += text(channel);

  // The enclosing groups, innermost first, each inserted after the member character. A name
  // that would outgrow a length-prefixed string keeps the groups it has.
  int32_t parent = rec.theChannelNameParent;
  // The depth limit ends the walk even if the host's parent references form a circle.
  for (int32_t depth = 0; parent != 0 && depth < kMaxGroupDepth; ++depth) {
    HostGetChannelNameRec group{};
    group.theChannelOwner = object;
    group.theChannelReference = parent;
    if (HostRequest(&theData->theInfo, FourCC("NCHI"), &group) != 0) break;
    // A group is part of the name unless its name lies inside the channel's (color in group
    // Material is Material.color; the host's group names are not left out here, so that the
    // name the list offers is the one that names the channel in full).
    if (PStrPos(group.theChannelName, rec.theChannelName) == 0) {
      unsigned char g[256];
      PStrCpy(g, group.theChannelName);
      MakeGoodParentName(g);
      StripTrailingUnderscores(g);
      // The 1 counts the dot. Since position 1 comes before the groups inserted earlier, the
      // outermost group ends up leftmost.
      for (int i = 0; i < 5; ++i)
        if (names[i].size() + g[0] + 1 <= 255) names[i].insert(1, text(g) + ".");
    }
    parent = group.theChannelNameParent;
  }
  // Labels leave here with the "** " mark and skip the character replacement below, which is meant
  // for names used in expressions.
  if (type == kLABL) return;
  for (int i = 0; i < 5; ++i) {
    unsigned char p[256];
    setP(p, names[i], 255);
    ReplaceIllegalChannelChars(p);
    StripTrailingUnderscores(p);
    names[i] = text(p);
    ReorderRawChannelname(names[i]);
  }
}

// Handles channels whose own name starts with an axis letter: " X Position" becomes "XPosition",
// which Raw2NiceExpression then turns into "Position.X". Other names stay as they are.
void ReorderRawChannelname(std::string& raw) {
  if (raw.size() > 3 && raw[0] == ' ' && (raw[1] == 'X' || raw[1] == 'Y' || raw[1] == 'Z') && raw[2] == ' ')
    raw = raw.substr(1, 1) + raw.substr(3);
}

// Moves the member character behind the name: "RMaterial.color" becomes "Material.color.R", while
// " Material.color" loses just its blank.
std::string Raw2NiceExpression(const std::string& raw) {
  if (raw.empty()) return raw;
  unsigned char p[256];
  setP(p, raw.substr(1), 255);
  PStrTrim(p);
  std::string nice = text(p);
  if (raw[0] != ' ') nice += std::string(".") + raw[0];
  return nice;
}

// Opens a gap at index, which may equal the count to append. The new slot still holds old bytes,
// so the caller has to fill it completely. The array may move, so pointers into it taken before
// the call are no longer valid.
bool MakeChannelCacheSpace(PluginDataRec* theData, int32_t index) {
  if (!growCache(theData, theData->countCachedChannels + 1)) return false;
  cachedChannelRec* c = theData->cachedChannelsP;
  std::memmove(c + index + 1, c + index, size_t(theData->countCachedChannels - index) * sizeof *c);
  ++theData->countCachedChannels;
  return true;
}

bool ComesBeforeCachedChannel(PluginDataRec* theData, int32_t index, int32_t group) {
  return theData->cachedChannelsP[index].type > group;
}

// Starts the cache afresh with the whole-channel name of each channel, not its member forms. A
// channel goes in before the first entry of a higher group, so groups ascend and channels of one
// group keep the host's order: with groups 2, 3, 3, 6 cached, a new group 3 channel lands at index
// 3.
void CacheChannels(PluginDataRec* theData, void* object) {
  theData->countCachedChannels = 0;
  scanChannels(theData, object, [&](int32_t n, std::string* names, int32_t) {
    int32_t group = ChannelGroupOf(n);
    int32_t at = theData->countCachedChannels;
    for (int32_t i = 0; i < theData->countCachedChannels; ++i)
      if (ComesBeforeCachedChannel(theData, i, group)) {
        at = i;
        break;
      }
    // Without memory this one channel is left out; the walk itself goes on.
    if (!MakeChannelCacheSpace(theData, at)) {
      DebugOutput("RV: CacheChannels: no memory for the channel list");
      return;
    }
    cachedChannelRec& e = theData->cachedChannelsP[at];
    std::memset(&e, 0, sizeof e);
    e.type = group;
    setP(e.name, Raw2NiceExpression(names[0]), kCachedChannelNameMax);
    e.ID.channelnum = n;
    e.ID.object = nullptr;
  });
}

void UnmarkCachedChannels(PluginDataRec* theData) {
  for (int32_t i = 0; i < theData->countCachedChannels; ++i) theData->cachedChannelsP[i].mark = 0;
}

// Closes the gaps in place. kept never passes i, so no entry is overwritten before it has been
// read, and the order stays the same.
void RemoveUnmarkedCachedChannels(PluginDataRec* theData) {
  int32_t kept = 0;
  for (int32_t i = 0; i < theData->countCachedChannels; ++i)
    if (theData->cachedChannelsP[i].mark) theData->cachedChannelsP[kept++] = theData->cachedChannelsP[i];
  theData->countCachedChannels = kept;
}

// Narrows the cache to what this object shares with those before it and adds nothing. With A, B
// and C cached and an object that has A, C and D, A and C remain. An object with no matching
// channel empties the cache.
void AddToCacheChannels(PluginDataRec* theData, void* object) {
  UnmarkCachedChannels(theData);
  scanChannels(theData, object, [&](int32_t n, std::string* names, int32_t count) {
    int32_t group = ChannelGroupOf(n);
    for (int32_t k = 0; k < count; ++k) {
      unsigned char nice[128];
      // Cut to the same length as in CacheChannels, so that a long name still equals its cached
      // form.
      setP(nice, Raw2NiceExpression(names[k]), kCachedChannelNameMax);
      for (int32_t i = 0; i < theData->countCachedChannels; ++i) {
        cachedChannelRec& e = theData->cachedChannelsP[i];
        // The number alone is not enough: two objects can use the same number under different
        // names, and such a channel is not common to both.
        if (e.type == group && e.ID.channelnum == n && PStrCompare(e.name, nice) == 0) e.mark = 1;
      }
    }
  });
  RemoveUnmarkedCachedChannels(theData);
}

// Rows outside the displayed list are skipped without using up the first turn, so CacheChannels
// still runs for the first valid row. With no valid row the cache ends up empty.
void FillChannelCache(PluginDataRec* theData, const std::vector<int32_t>& rows) {
  theData->countCachedChannels = 0;
  bool first = true;
  for (int32_t row : rows) {
    if (row < 0 || row >= theData->countDisplayedObjects) continue;
    void* object = theData->__displayedObjects[row].object;
    if (first) CacheChannels(theData, object);
    else AddToCacheChannels(theData, object);
    first = false;
  }
}

// end is one past the last match. Everything between the first and last match counts as inside, so
// the range asked for must lie in one unbroken stretch of the cache, as whole neighbouring groups
// do after CacheChannels.
bool FindChannelRange(PluginDataRec* theData, int32_t* first, int32_t* end, int32_t low, int32_t high) {
  *first = *end = -1;
  for (int32_t i = 0; i < theData->countCachedChannels; ++i) {
    int32_t n = theData->cachedChannelsP[i].ID.channelnum;
    if (n < low || n > high) continue;
    if (*first < 0) *first = i;
    *end = i + 1;
  }
  return *first >= 0;
}

// A bubble sort that swaps neighbours until a pass changes nothing. Position.X and Position.Y have
// the same key, so StringsSorted must accept equal strings as sorted; otherwise the two would swap
// forever.
void SortChannelRange(PluginDataRec* theData, int32_t first, int32_t end) {
  cachedChannelRec* c = theData->cachedChannelsP;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = first; i + 1 < end; ++i) {
      std::string a = sortKey(c[i].name), b = sortKey(c[i + 1].name);
      unsigned char pa[256], pb[256];
      setP(pa, a, 255);
      setP(pb, b, 255);
      if (!StringsSorted(pa, pb)) {
        cachedChannelRec t = c[i];
        c[i] = c[i + 1];
        c[i + 1] = t;
        swapped = true;
      }
    }
  }
}

// Channels below 200 and from 2000 to 2999 are in no range and keep the host's order. The range
// 4000 to 99999 spans groups 6, 7 and 8, so these mix by name and the cache is no longer strictly
// in group order afterwards.
void SortChannelList(PluginDataRec* theData) {
  const int32_t ranges[][2] = {{200, 1999}, {3000, 3999}, {4000, 99999}, {100000, 19999999}};
  for (const auto& r : ranges) {
    int32_t first, end;
    if (FindChannelRange(theData, &first, &end, r[0], r[1])) SortChannelRange(theData, first, end);
  }
}

std::vector<std::string> ChannelListRows(PluginDataRec* theData) {
  SortChannelList(theData);
  std::vector<std::string> rows;
  std::free(theData->channelIDlistP);
  theData->channelIDlistP = static_cast<ChannelIDRec*>(
      std::malloc(size_t(theData->countCachedChannels > 0 ? theData->countCachedChannels : 1) * sizeof(ChannelIDRec)));
  if (theData->channelIDlistP == nullptr) {
    DebugOutput("RV: wxUpdateChannelList: no memory for the channel list");
    return rows;
  }
  for (int32_t i = 0; i < theData->countCachedChannels; ++i) {
    const cachedChannelRec& e = theData->cachedChannelsP[i];
    if (!groupPasses(theData->actualChannelTypeFilter, e.type)) continue;
    unsigned char name[256];
    PStrCpy(name, e.name);
    int32_t n = e.ID.channelnum;
    if (theData->useVirtualChannels && (isVirtualChannel(n) || isVirtuallyHidden(n))) {
      getVirtualChannelName(n, name);
      // An empty virtual name takes the channel off the list. The skip comes before both writes
      // below, so row numbers and channelIDlistP stay in step.
      if (name[0] == 0) continue;
    }
    theData->channelIDlistP[rows.size()] = e.ID;
    rows.push_back(text(name));
  }
  return rows;
}

// Asking for the picture also changes state: in every case but a checked expression with a loaded
// library, UnloadDLL runs. A status other than OK also clears compileExpression.
int32_t StatusPictureFor(PluginDataRec* theData) {
  if (theData->expressionStatus == kExpressionOK) {
    if (LibraryLoaded(theData)) return 3;
    UnloadDLL(theData);
    return 1;
  }
  UnloadDLL(theData);
  theData->compileExpression = false;
  return theData->expressionStatus == kExpressionFailed ? 0 : 2;
}
