#ifndef RCFORK_H
#define RCFORK_H

#include "RCResource.h"

#include <cstdint>
#include <vector>

// Lays out a Mac resource fork: the 16-byte header, the resource data from offset 256 (each
// resource as a 4-byte length and its bytes), then the map with its type list, reference
// lists and name list. Types keep the order of their first resource and resources the order
// of the source, which is the order an indexed lookup counts in. Throws RCError (at the
// resource that breaks it) when the fork's 16- and 24-bit offsets cannot hold the layout.
std::vector<uint8_t> RCBuildResourceFork(const std::vector<RCResource>& resources);

#endif
