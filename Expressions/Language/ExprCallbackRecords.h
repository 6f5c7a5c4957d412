#ifndef EXPRCALLBACKRECORDS_H
#define EXPRCALLBACKRECORDS_H

#include <cstdint>

#include "DCoordinateArithmetic.h"
#include "HostProc.h"

struct calcDataRec;

// Records handed to the plug-in frame's evaluation callbacks. Object handles are the host's.

struct absPositionRec {
  PluginDataRec* theData;
  calcDataRec* CalcData;
  void* owner;
  int32_t frame;         // 0-based
  DCoordinate position;  // filled by the callee
};

struct childModifierRec {
  int32_t action;
  int32_t childnum;
  int32_t frame;  // 0-based
  DCoordinate coord;
};

struct addFacetRec {
  int32_t count_vertexes;  // 3 or 4
  DCoordinate* vertex_data;
  uint8_t normals;
  DCoordinate* normal_data;
  uint8_t UVs;
  DCoordinate* uv_data;
};

struct addLineRec {
  int32_t count_vertexes;
  DCoordinate* vertex_data;
};

struct findObjectRec {
  unsigned char name[256];  // length-prefixed
  void* object;             // out
  uint32_t type;            // out, four-character code
};

struct addCharacterRec {
  PluginDataRec* theData;
  uint8_t character;
  DCoordinate position;
  DCoordinate strech;  // scale per axis
};

#endif
