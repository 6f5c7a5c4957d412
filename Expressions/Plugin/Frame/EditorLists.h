#ifndef EDITORLISTS_H
#define EDITORLISTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "PluginDataRec.h"

// What the editor's lists show, worked out from the plug-in's data without the window: the
// scene objects through the type and name filters, the source channels through theirs, the
// channel-name cache of the selected objects (host channels named as an expression names
// them, such as Material.color.R) and the status picture. The editor puts the rows into its
// controls.

// One entry of the channel-name cache.
struct cachedChannelRec {
  int32_t type;             // sort group of the channel number (2-9)
  unsigned char name[128];  // length-prefixed, at most 127 characters
  uint8_t mark;
  ChannelIDRec ID;
};

// The longest name a cache entry holds; longer names (host names may be 255 characters, and
// groups add theirs) are cut.
constexpr int32_t kCachedChannelNameMax = 127;

// The object list: fills __displayedObjects and answers the rows; *preselect is the row of
// the first unique object named lastObjectName, or -1.
std::vector<std::string> ObjectListRows(PluginDataRec* theData, int32_t* preselect);
bool ObjectTypePasses(int32_t filter, uint32_t type);

// The source list: fills _sourceChannelRealIndex and answers the rows.
std::vector<std::string> SourceListRows(PluginDataRec* theData);
// Keyword set 1 of the expression text: every source's variable name and its member forms.
std::string SourceKeywords(PluginDataRec* theData);

// The channel-name cache of the objects at these rows of the object list, the first with
// CacheChannels and the others with AddToCacheChannels.
void FillChannelCache(PluginDataRec* theData, const std::vector<int32_t>& objectRows);
void CacheChannels(PluginDataRec* theData, void* object);
void AddToCacheChannels(PluginDataRec* theData, void* object);
void UnmarkCachedChannels(PluginDataRec* theData);
void RemoveUnmarkedCachedChannels(PluginDataRec* theData);
bool MakeChannelCacheSpace(PluginDataRec* theData, int32_t index);
bool ComesBeforeCachedChannel(PluginDataRec* theData, int32_t index, int32_t group);
void SortChannelRange(PluginDataRec* theData, int32_t first, int32_t end);
bool FindChannelRange(PluginDataRec* theData, int32_t* first, int32_t* end, int32_t low, int32_t high);
void SortChannelList(PluginDataRec* theData);
// The channel list from the cache through actualChannelTypeFilter: fills channelIDlistP and
// answers the rows.
std::vector<std::string> ChannelListRows(PluginDataRec* theData);

// The raw names of a channel: a member letter (or a blank for the whole channel), then
// "group.group.channel"; count is how many of the five names are used.
void TranslateExpression(PluginDataRec* theData, std::string names[5], void* object, int32_t hostId,
                         uint32_t type, int32_t* count);
void ReorderRawChannelname(std::string& raw);
std::string Raw2NiceExpression(const std::string& raw);
// The sort group of a channel number.
int32_t ChannelGroupOf(int32_t channelnum);

// The status picture for expressionStatus (0 failed, 1 checked, 2 changed, 3 compiled);
// unloads the compiled library where the status says it must not run.
int32_t StatusPictureFor(PluginDataRec* theData);

#endif
