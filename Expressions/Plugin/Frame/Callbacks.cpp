/*
 * Serves a running expression's requests to the host: it reads channel values and world
 * transforms, writes a child's coordinates as a key, and builds facets, lines and font characters
 * as model geometry. Calls go through request records whose inputs are filled in beforehand and
 * whose answers come back in the same record; where the result is checked, 0 means success.
 * Transforms fetched from the host are also kept in a linked list keyed by object and frame. That
 * list answers when the project cannot be moved to the wanted frame, and comparing it with the
 * host later tells whether the scene changed.
 */
#include "Callbacks.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CalculatorDataRec.h"
#include "ChannelValues.h"
#include "Channels.h"
#include "ExpressionErrorRec.h"
#include "Generation.h"
#include "HostFunctions.h"
#include "ObjectCache.h"
#include "PluginMatrix.h"
#include "PluginSupport.h"
#include "PluginUtils.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"

namespace {

constexpr uint32_t kMTX4 = FourCC("MTX4");

// The owner is set after the clearing, which would otherwise wipe it. Callers take 0 as success
// and read theTransform only then.
int32_t getTransform(PluginDataRec* theData, void* owner, HostObjectTransformRec* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->theTransformOwner = owner;
  return HostRequest(&theData->theInfo, FourCC("TOBJ"), rec);
}

DCoordinate transformed(DCoordinate p, const Matrix4& m) {
  TransformDCoordinate(&p, &m);
  return p;
}

DCoordinate cross(DCoordinate a, DCoordinate b) {
  return DCoordinate{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

DCoordinate minus(DCoordinate a, DCoordinate b) { return DCoordinate{a.x - b.x, a.y - b.y, a.z - b.z}; }

// A zero or non-finite length gives the zero vector instead of a division that would yield NaN, so
// a facet whose corners coincide still gets a defined normal.
DCoordinate normalised(DCoordinate v) {
  double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (l == 0 || !std::isfinite(l)) return DCoordinate{0, 0, 0};
  return DCoordinate{v.x / l, v.y / l, v.z / l};
}

const HostARGB kWhite{255, 255, 255, 255};

int32_t addVertex(PluginDataRec* theData, DCoordinate position, DCoordinate normal,
                  DCoordinate texture, bool transformNormal) {
  HostModelAddVertexRec rec{};
  rec.thePosition = transformed(position, theData->theMatrix);
  rec.theBlurPosition = transformed(position, theData->theBlurMatrix);
  rec.theNormal = transformNormal ? transformed(normal, theData->theRotMatrix) : normal;
  rec.theTexturePosition = texture;
  rec.theColor = kWhite;
  HostRequest(&theData->theInfo, FourCC("ADDV"), &rec);
  return rec.theIndex;
}

// Builds the number by shifts, so the result does not depend on the machine's byte order: bytes 1
// and 2 give 258.
uint16_t be16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }
float beFloat(const unsigned char* p) {
  uint32_t u = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

void ErrorCallback(PluginDataRec* theData, ExpressionErrorRec* error) {
  theData->lastCalculatorError = *error;
  // Stamped after the copy, which overwrites the whole record including its tick count.
  theData->lastCalculatorError.tickCount = TickCount();
}

// Looks up the channel tied to v's symbol and stores its value at the given frame through the
// setter that fits its number class. When the symbol, channel, object or host answer is lacking, v
// keeps what it held.
void IndexedVariableCallback(PluginDataRec* theData, value* v, int32_t frame) {
  symbol* s = v->var;
  if (s == nullptr) {
    SysBeep(1);
    DebugOutput("RV: IndexedVariableCallback: no symbol associated");
    return;
  }
  if (s->channelRec == nullptr) {
    SysBeep(1);
    DebugOutput("RV: IndexedVariableCallback: no channel associated");
    return;
  }
  if (frame < 0) {
    SysBeep(1);
    DebugOutput("RV: IndexedVariableCallback: frame < 0");
    frame = 0;
  }
  if (s->object == nullptr) return;
  double values[4];
  int32_t kind;
  if (!ReadChannelAt(theData, s->object, s->channelRec->chanID.channelnum, s->channelType, frame,
                     values, &kind))
    return;
  switch (kind) {
    case 1:
      if (v->getMember() == member_NONE) v->setFloat(values[0]);
      else v->setFloat(values[0]);  // setFloat stores only the selected component
      break;
    case 2: v->setVector(DCoordinate{values[0], values[1], values[2]}); break;
    case 3: v->setVector4(DCoordinate4{values[0], values[1], values[2], values[3]}); break;
    default:
      SysBeep(1);
      DebugOutput("RV: error: IndexedVariableCallback: unknown variable type");
      break;
  }
}

bool ReadChannelAt(PluginDataRec* theData, void* object, int32_t channelnum, int32_t channelType,
                   int32_t frame, double values[4], int32_t* kind) {
  values[0] = values[1] = values[2] = values[3] = 0;
  *kind = 0;
  HostGetChannelFrameRec rec{};
  rec.theChannelOwner = object;
  // The host's reference is ten times the channel number: channel 101 becomes 1010, the reference
  // ChildModifierCallback uses for coordinates.
  rec.theChannelReference = channelnum * 10;
  rec.theDataType = uint32_t(channelType);
  // Frames count from 0 here and from 1 in the host's record, so frame 0 asks for 1.
  rec.theFrameIndex = frame + 1;
  if (GetChannelFrame(theData, &rec) != 0 || rec.theData == nullptr) return false;
  unsigned char raw[256];
  std::memset(raw, 0, sizeof raw);
  // The type is taken from the record after the call, not from channelType. Its size is at most
  // 256, which raw holds; an unlisted type copies nothing, leaves kind at 0 and still returns
  // true.
  std::memcpy(raw, rec.theData, RawValueSize(rec.theDataType));
  GetBufferValue(values, kind, raw, rec.theDataType);
  return true;
}

void FindObjectCallback(PluginDataRec* theData, findObjectRec* rec) {
  rec->object = FindObject(theData, rec->name);
  if (rec->object != nullptr) rec->type = GetObjectType(theData, rec->object);
}

bool GetWorldTransform(PluginDataRec* theData, void* calcDataP, void* object, int32_t frame,
                       Matrix4* out) {
  CalculatorDataRec* calcData = static_cast<CalculatorDataRec*>(calcDataP);
  HostObjectTransformRec rec;
  // calcData remembers the frame the project was last moved to, so further objects read at that
  // frame need no new move. If the move fails, the lookup falls back to the cache below.
  bool synched = frame == calcData->synchedToFrame;
  if (!synched && SyncProjectFrame(theData, frame) == 0) {
    calcData->synchedToFrame = frame;
    synched = true;
  }
  if (synched) {
    if (getTransform(theData, object, &rec) != 0) return false;
    // Stored on each successful host read, both for that fallback and for
    // nifty_channelcachechanged to compare later.
    nifty_addchannelcache_transform(theData->channelcache, &rec, frame);
  } else {
    rec.theTransformOwner = object;
    if (!nifty_readchannelcache_transform(theData->channelcache, &rec, frame)) return false;
  }
  *out = rec.theTransform;
  return true;
}

void AbsPositionCallback(absPositionRec* rec) {
  // Zeroed first, so a failed lookup leaves the origin as the answer.
  rec->position = DCoordinate{0, 0, 0};
  Matrix4 m;
  if (rec->CalcData == nullptr ||
      !GetWorldTransform(rec->theData, rec->CalcData->CalcData, rec->owner, rec->frame, &m))
    return;
  rec->position = DCoordinate{m.m.m30, m.m.m31, m.m.m32};
}

void ChildModifierCallback(PluginDataRec* theData, childModifierRec* rec) {
  HostModelGetGroupRec group{};
  group.theGroupIndex = rec->childnum;
  if (HostRequest(&theData->theInfo, FourCC("GETG"), &group) != 0) return;
  if (rec->action != 0) return;
  HostGetChannelFrameRec frame{};
  frame.theChannelOwner = group.theGroup;
  frame.theChannelReference = 1010;
  frame.theDataType = FourCC("CORD");
  frame.theFrameIndex = rec->frame + 1;
  unsigned char raw[256];
  std::memset(raw, 0, sizeof raw);
  if (GetChannelFrame(theData, &frame) == 0) std::memcpy(raw, frame.theData, 24);
  double values[4] = {rec->coord.x, rec->coord.y, rec->coord.z, 0};
  // SetBufferValue compares the new coordinates with those just read and answers false when they
  // match at float precision or hold a NaN, so no key is written for an unchanged position.
  if (!SetBufferValue(raw, FourCC("CORD"), values)) return;
  HostAddChannelFrameRec write{};
  write.theChannelOwner = group.theGroup;
  write.theChannelReference = 1010;
  write.theDataType = FourCC("CORD");
  write.theData = raw;
  write.theFrameIndex = rec->frame;
  AddKeyCustomFrame(theData, &write, theData->setKeyframes);
}

void AddFacetCallback(PluginDataRec* theData, addFacetRec* rec) {
  // Any count other than 4 is treated as a triangle, so vertex_data must hold at least three
  // points.
  int32_t n = rec->count_vertexes == 4 ? 4 : 3;
  if (rec->vertex_data == nullptr) return;
  HostModelAddFacetRec facet{};
  for (int32_t k = 0; k < n; ++k) {
    const DCoordinate* v = rec->vertex_data;
    DCoordinate normal;
    if (rec->normals && rec->normal_data != nullptr) {
      normal = rec->normal_data[k];
    } else {
      // The modulo wraps around the outline: corner 3 of a quad uses corners 3, 0 and 1. The
      // second edge runs from c to a, which turns the normal around: corners (0,0,0), (1,0,0),
      // (0,1,0) give (0,0,-1).
      DCoordinate a = v[k], b = v[(k + 1) % n], c = v[(k + 2) % n];
      normal = normalised(cross(minus(b, a), minus(a, c)));
    }
    DCoordinate texture = rec->UVs && rec->uv_data != nullptr ? rec->uv_data[k] : v[k];
    facet.theVertices[k] = addVertex(theData, v[k], normal, texture, true);
  }
  facet.theColor = HostARGB{0, 0, 0, 0};
  facet.theNumVertices = int16_t(n);
  HostRequest(&theData->theInfo, FourCC("ADDF"), &facet);
}

// Adds the points first and then joins neighbours by index, so adjoining segments share a vertex:
// 4 points make 4 vertices and 3 two-cornered facets. A single point adds a vertex and no facet.
void AddLineCallback(PluginDataRec* theData, addLineRec* rec) {
  if (rec->vertex_data == nullptr || rec->count_vertexes < 1) return;
  int32_t* indices = static_cast<int32_t*>(std::malloc(size_t(rec->count_vertexes) * sizeof(int32_t)));
  if (indices == nullptr) return;
  const DCoordinate zero{0, 0, 0};
  for (int32_t i = 0; i < rec->count_vertexes; ++i)
    indices[i] = addVertex(theData, rec->vertex_data[i], zero, zero, false);
  for (int32_t i = 0; i + 1 < rec->count_vertexes; ++i) {
    HostModelAddFacetRec facet{};
    facet.theNumVertices = 2;
    facet.theVertices[0] = indices[i];
    facet.theVertices[1] = indices[i + 1];
    HostRequest(&theData->theInfo, FourCC("ADDF"), &facet);
  }
  std::free(indices);
}

// Draws one character from three resources with the character code as their id: ELEM lists faces
// as four 16-bit vertex numbers, DCOR and NVRT hold three floats per vertex, all big-endian. Faces
// that pass the range test are scaled, moved and handed to AddFacetCallback.
void AddCharacterCallback(addCharacterRec* rec) {
  HV_ResourceFile* font = OpenResourceFile("Ravlex_Font");
  if (font == nullptr) {
    char cwd[1024];
    DebugOutput("RV: AddCharacterCallback: font resourcefile not found (%s)",
                getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?");
    return;
  }
  int32_t id = rec->character;
  int32_t elemSize = 0, coordSize = 0, normalSize = 0;
  unsigned char* elem =
      static_cast<unsigned char*>(HV_GetResource(font, FourCC("ELEM"), id, &elemSize));
  unsigned char* coords =
      static_cast<unsigned char*>(HV_GetResource(font, FourCC("DCOR"), id, &coordSize));
  unsigned char* normals =
      static_cast<unsigned char*>(HV_GetResource(font, FourCC("NVRT"), id, &normalSize));
  if (elem == nullptr) {
    DebugOutput("RV: AddCharacterCallback: font resource not found");
  } else {
    // A missing or empty resource counts as 0 vertices, which makes the range test below skip the
    // faces rather than read through a null pointer.
    int32_t vertexCount = coords != nullptr && coordSize > 0 ? coordSize / 12 : 0;
    int32_t normalCount = normals != nullptr && normalSize > 0 ? normalSize / 12 : 0;
    int32_t faces = elemSize > 0 ? elemSize / 8 : 0;
    int32_t skipped = 0;
    for (int32_t f = 0; f < faces; ++f) {
      const unsigned char* e = elem + 8 * f;
      int32_t numbers[4] = {be16(e), be16(e + 2), be16(e + 4), be16(e + 6)};
      // Vertex numbers start at 1, so 0 in the fourth place is free to mark a triangle.
      int32_t n = numbers[3] == 0 ? 3 : 4;
      bool inRange = true;
      for (int32_t k = 0; k < n; ++k)
        inRange = inRange && numbers[k] >= 1 && numbers[k] <= vertexCount && numbers[k] <= normalCount;
      if (!inRange) {
        ++skipped;
        continue;
      }
      DCoordinate v[4], nv[4];
      for (int32_t k = 0; k < n; ++k) {
        const unsigned char* c = coords + 12 * (numbers[k] - 1);
        const unsigned char* m = normals + 12 * (numbers[k] - 1);
        // Scaled before it is moved, so the position itself is not stretched: 2 * 3 + 10 gives 16.
        v[k] = DCoordinate{beFloat(c) * rec->strech.x + rec->position.x,
                           beFloat(c + 4) * rec->strech.y + rec->position.y,
                           beFloat(c + 8) * rec->strech.z + rec->position.z};
        nv[k] = DCoordinate{beFloat(m), beFloat(m + 4), beFloat(m + 8)};
      }
      addFacetRec facet{};
      facet.count_vertexes = n;
      facet.vertex_data = v;
      facet.normals = 1;
      facet.normal_data = nv;
      facet.UVs = 0;
      AddFacetCallback(rec->theData, &facet);
    }
    if (skipped > 0)
      DebugOutput("RV: AddCharacterCallback: %d faces of character %d name vertices it does not have",
                  int(skipped), int(id));
  }
  // Released before the font they came from is closed; this also runs when elem is missing but the
  // others were found.
  if (elem != nullptr) HV_ReleaseResource(elem);
  if (coords != nullptr) HV_ReleaseResource(coords);
  if (normals != nullptr) HV_ReleaseResource(normals);
  HV_CloseResourceFile(font);
}

nifty_channelcachedata* nifty_channelcache() {
  return static_cast<nifty_channelcachedata*>(std::calloc(1, sizeof(nifty_channelcachedata)));
}

void nifty_clearchannelcache(nifty_channelcachedata* cache) {
  if (cache == nullptr) return;
  while (cache->items != nullptr) {
    cacheitem* next = cache->items->next;
    std::free(cache->items);
    cache->items = next;
  }
}

void nifty_freechannelcache(nifty_channelcachedata* cache) {
  nifty_clearchannelcache(cache);
  std::free(cache);
}

// Keeps at most one transform per owner and frame: an existing entry is overwritten, a new one
// goes to the head of the list. When memory runs out the transform is simply not cached.
void nifty_addchannelcache_transform(nifty_channelcachedata* cache,
                                     const HostObjectTransformRec* rec, int32_t frame) {
  if (cache == nullptr) return;
  cacheitem* item = cache->items;
  while (item != nullptr && !(item->object == rec->theTransformOwner && item->channelID == 1 &&
                              item->frame == frame))
    item = item->next;
  if (item == nullptr) {
    item = static_cast<cacheitem*>(std::calloc(1, sizeof(cacheitem)));
    if (item == nullptr) return;
    item->next = cache->items;
    cache->items = item;
    item->object = rec->theTransformOwner;
    item->channelID = 1;
    item->frame = frame;
    item->datatype = kMTX4;
  }
  std::memcpy(item->data, &rec->theTransform, sizeof(Matrix4));
}

bool nifty_readchannelcache_transform(nifty_channelcachedata* cache, HostObjectTransformRec* rec,
                                      int32_t frame) {
  // A miss leaves a zero matrix here, not the caller's earlier contents.
  std::memset(&rec->theTransform, 0, sizeof(Matrix4));
  if (cache == nullptr) return false;
  for (cacheitem* item = cache->items; item != nullptr; item = item->next) {
    if (item->object == rec->theTransformOwner && item->channelID == 1 && item->frame == frame) {
      std::memcpy(&rec->theTransform, item->data, sizeof(Matrix4));
      return true;
    }
  }
  return false;
}

// Fetches the present value of the items cached for this frame and answers true at the first that
// differs. An item the host does not answer counts as unchanged, as does a null or empty cache.
bool nifty_channelcachechanged(PluginDataRec* theData, nifty_channelcachedata* cache, int32_t frame,
                               int32_t) {
  if (cache == nullptr) return false;
  for (cacheitem* item = cache->items; item != nullptr; item = item->next) {
    if (item->frame != frame) continue;
    if (item->datatype == kMTX4 && item->channelID == 1) {
      HostObjectTransformRec rec;
      if (getTransform(theData, item->object, &rec) == 0 &&
          !nifty_comparevaluebuffer(item->data, reinterpret_cast<const unsigned char*>(&rec.theTransform),
                                    kMTX4))
        return true;
    } else {
      HostGetChannelFrameRec rec{};
      rec.theChannelOwner = item->object;
      rec.theChannelReference = item->channelID;
      rec.theDataType = item->datatype;
      rec.theFrameIndex = item->frame + 1;
      if (GetChannelFrame(theData, &rec) == 0) {
        unsigned char raw[256];
        std::memset(raw, 0, sizeof raw);
        std::memcpy(raw, rec.theData, RawValueSize(item->datatype));
        if (!nifty_comparevaluebuffer(item->data, raw, item->datatype)) return true;
      }
    }
  }
  return false;
}
