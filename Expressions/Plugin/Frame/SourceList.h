#ifndef SOURCELIST_H
#define SOURCELIST_H

#include "PluginDataRec.h"

// The one way every part of the plug-in adds a source channel: appended unless a source of
// that variable name exists (then false); the object handle is not kept, the object is found
// again by name.
bool wxAddChannel(PluginDataRec* theData, ChannelRec rec);
// Sorts the sources by variable name, a-z as A-Z.
void SortEditSourceList(PluginDataRec* theData);

#endif
