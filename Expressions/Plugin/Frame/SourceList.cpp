#include "SourceList.h"

#include <cstdlib>

#include "EditorLink.h"
#include "PString.h"
#include "PluginSupport.h"
#include "StringUtils.h"

bool wxAddChannel(PluginDataRec* theData, ChannelRec rec) {
  rec.chanID.object = nullptr;
  for (int32_t k = 0; k < theData->numSources; ++k) {
    if (PStrCompare(theData->sources[k].variablename, rec.variablename) != 0) continue;
    // While a run of the editor links names, the list keeps the filters the user set.
    if (theData->DoInterface && !theData->executePressed) GetEditorLink()->ShowExistingSource(theData, k);
    return false;
  }
  void* grown = std::realloc(theData->sources, size_t(theData->numSources + 1) * sizeof(ChannelRec));
  if (grown == nullptr) {
    // The list as it was stays: losing every source for want of one more would lose the
    // user's links.
    DebugMessagef("RV: fatal: AddChannel: cannot add channel (error with realloc)");
    return true;
  }
  theData->sources = static_cast<ChannelRec*>(grown);
  theData->sources[theData->numSources++] = rec;
  if (theData->DoInterface) SortEditSourceList(theData);
  return true;
}

void SortEditSourceList(PluginDataRec* theData) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 0; i + 1 < theData->numSources; ++i) {
      ChannelRec* s = theData->sources;
      if (PStrCompareNoCase(s[i].variablename, s[i + 1].variablename) > 0) {
        ChannelRec t = s[i];
        s[i] = s[i + 1];
        s[i + 1] = t;
        swapped = true;
      }
    }
  }
}
