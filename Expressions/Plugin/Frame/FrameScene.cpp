/*
 * Connects the expression evaluator to the plug-in instance and the host program. InstallFrameHost
 * registers a host adapter, the scene functions and the key input, and the evaluator calls back
 * through them. A scene function finds its arguments from stack[1] on and writes its result to
 * stack[0], which also serves as the place for errors about the call as a whole. It answers false
 * when evaluation has to stop. CreateObject changes the scene and enters the new object in the
 * shared object cache, while the others just read.
 */
#include "FrameScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CalculatorDataRec.h"
#include "Callbacks.h"
#include "ChannelValues.h"
#include "Channels.h"
#include "DCoordinateArithmetic.h"
#include "DebugMessages.h"
#include "ExprError.h"
#include "HostSetChannelKeyRec.h"
#include "ExprHost.h"
#include "ExprInput.h"
#include "KeyState.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginMatrix.h"
#include "PluginSupport.h"
#include "SourceList.h"
#include "VectorFunctions.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"

namespace {

const DCoordinate nullvec{0, 0, 0};

// Describes how one kind of object is built: how many arguments its function takes, the host type,
// which channels get keys from the arguments after the position, and where the size comes from.
struct Constructor {
  int32_t arguments;
  uint32_t type;
  enum Keys { kNone, kRotation, kBone, kCamera, kReference } keys;
  enum Size { kNoSize, kFifth, kBoneLength } size;
};

// Indexed directly by ExprSceneObject, so the rows must stay in the order of that enumeration.
const Constructor kConstructors[kSceneObjectCount] = {
    {4, FourCC("CRSS"), Constructor::kRotation, Constructor::kNoSize},
    {5, FourCC("EFFR"), Constructor::kRotation, Constructor::kFifth},
    {5, FourCC("JOIN"), Constructor::kRotation, Constructor::kFifth},
    {5, FourCC("BONE"), Constructor::kBone, Constructor::kBoneLength},
    {5, FourCC("CAMA"), Constructor::kCamera, Constructor::kNoSize},
    {4, FourCC("CLTE"), Constructor::kReference, Constructor::kNoSize},
    {4, FourCC("PLTE"), Constructor::kReference, Constructor::kNoSize},
    {3, FourCC("RLTE"), Constructor::kNone, Constructor::kNoSize},
    {3, FourCC("ALTE"), Constructor::kNone, Constructor::kNoSize},
    {4, FourCC("SLTE"), Constructor::kReference, Constructor::kNoSize},
    {4, FourCC("TLTE"), Constructor::kReference, Constructor::kNoSize},
    {4, FourCC("ILMD"), Constructor::kRotation, Constructor::kNoSize},
    {4, FourCC("ILMB"), Constructor::kRotation, Constructor::kNoSize},
    {4, FourCC("SMOK"), Constructor::kRotation, Constructor::kNoSize},
};

PluginDataRec* instanceOf(calcDataRec* data) {
  return data->CalcData != nullptr ? data->CalcData->theData : nullptr;
}

// Always answers false, so that a caller can report and leave in one statement.
bool fail(calcDataRec* data, const value& where, const char* message, int32_t code) {
  error(data, where.pos, where.posEnd, message, code);
  return false;
}

std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A value that does not come from a variable has no object behind it, for example a computed
// vector. LookAt and PlaceAt reject it for that reason.
void* positionObject(const value& v) {
  return v.var != nullptr ? v.var->object : nullptr;
}

// Answers degrees, which LookAt converts to radians.
double readRotation(PluginDataRec* theData, void* object, int32_t hostId, int32_t frame) {
  HostGetChannelFrameRec rec{};
  rec.theChannelOwner = object;
  rec.theChannelReference = hostId;
  // The host's frame index is one higher than the expression's: frame 0 is read with index 1.
  rec.theFrameIndex = frame + 1;
  // A missing rotation counts as none.
  if (HostRequest(&theData->theInfo, FourCC("GCHF"), &rec) != 0 || rec.theData == nullptr) return 0;
  double d;
  // Copied bytewise because the host's data pointer need not be aligned for a double.
  std::memcpy(&d, rec.theData, 8);
  return std::isfinite(d) ? d : 0;
}

// Forwards the evaluator's requests to the frame's functions. An expression may be evaluated
// without an instance, so methods that take one answer a neutral value on null: false, null, an
// empty name or the ID 1.
class FrameHost : public ExprHost {
 public:
  // The leading :: is needed here and below; without it the name would refer to the method itself
  // and not to the frame's function.
  bool FindChannelByName(PluginDataRec* theData, const unsigned char* name, ChannelRec* out) override {
    return theData != nullptr && ::FindChannelByName(theData, name, out);
  }
  bool IsMyName(PluginDataRec* theData, const unsigned char* name) override {
    return theData != nullptr && ::IsMyName(theData, name);
  }
  const unsigned char* MyName(PluginDataRec* theData) override {
    static const unsigned char kEmpty[1] = {0};
    return theData != nullptr ? theData->thisPluginName : kEmpty;
  }
  int32_t GetUniqueTempID(PluginDataRec* theData) override {
    return theData != nullptr ? ::GetUniqueTempID(theData) : 1;
  }
  bool addTempChannel(PluginDataRec* theData, int32_t type, int32_t uniqueID,
                      const unsigned char* name, int32_t* channelnum) override {
    return theData != nullptr && ::addTempChannel(theData, type, uniqueID, name, channelnum);
  }
  bool wxAddChannel(PluginDataRec* theData, const ChannelRec& rec) override {
    return theData != nullptr && ::wxAddChannel(theData, rec);
  }
  void* HostReference(PluginDataRec* theData) override {
    return theData != nullptr ? theData->theInfo.theHostReference : nullptr;
  }
  HostProcPtr HostCallback(PluginDataRec* theData) override {
    return theData != nullptr ? theData->theInfo.theHostProc : nullptr;
  }
  bool SetBufferValue(unsigned char* raw, int32_t channelType, double values[4]) override {
    return ::SetBufferValue(raw, uint32_t(channelType), values);
  }
  // Passed through "%s" so that a percent sign in the text is not read as a format.
  void DebugOutput(const char* text) override { ::DebugOutput("%s", text); }
  void DebugMessage(const char* text) override { nifty_debugmessage(text); }
  void Beep() override { SysBeep(1); }
};

FrameHost gFrameHost;
FrameScene gFrameScene;

}  // namespace

// The registered objects are globals of this file, so the pointers handed over stay valid while
// the plug-in is loaded.
void InstallFrameHost() {
  ExprSetHost(&gFrameHost);
  ExprSetScene(&gFrameScene);
  ExprSetInput(GetKeyStateInput());
}

// Answers the new object, or null if the host refuses the request.
void* create_basic_object(PluginInfoRec* info, void* parent, const unsigned char* name,
                          uint32_t type, DCoordinate size, DCoordinate ofs, DCoordinate rot) {
  HostObjectCreateRec rec{};
  rec.theObjectParent = parent;
  rec.theObjectType = type;
  rec.theObjectFlag = 3;
  PStrCpy(rec.theObjectName, name);
  // Lowering the length byte is enough to cut the name to 31 characters. CreateObject cuts its
  // cache entry in the same way, and the two must agree.
  if (rec.theObjectName[0] > 31) rec.theObjectName[0] = 31;
  rec.theObjectWorldSize = size;
  rec.theObjectRotationOrder = 5;
  rec.theObjectParentScale = DCoordinate{1, 1, 1};
  rec.theObjectParentOffset = ofs;
  rec.theObjectParentRotation = rot;
  if (HostRequest(info, FourCC("AOBJ"), &rec) != 0) return nullptr;
  return rec.theObject;
}

namespace {

// data points to a local variable of the caller and is valid just for the duration of the request.
// The host's answer is not checked, so a channel that the object lacks is passed over silently.
void setKey(PluginInfoRec* info, void* object, int32_t hostId, uint32_t type, void* data) {
  HostSetChannelKeyRec rec{};
  rec.theChannelOwner = object;
  rec.theChannelReference = hostId;
  rec.theDataType = type;
  rec.theData = data;
  rec.theKeyPart = 10;
  rec.theKeySubPart = FourCC("CPAL");
  rec.theKeyIndex = 1;
  HostRequest(info, FourCC("SCHK"), &rec);
}

}  // namespace

void setObjectChannel(PluginInfoRec* info, void* object, int32_t hostId, DCoordinate v) {
  double d[3] = {v.x, v.y, v.z};
  setKey(info, object, hostId, FourCC("CORD"), d);
}

void setObjectChannel(PluginInfoRec* info, void* object, int32_t hostId, double v) {
  setKey(info, object, hostId, FourCC("REAL"), &v);
}

void clearObjectFrame(PluginInfoRec* info, void* object, int32_t hostId) {
  HostDelChannelFrameRec rec{};
  rec.theChannelOwner = object;
  rec.theChannelReference = hostId;
  HostRequest(info, FourCC("DCHF"), &rec);
}

// Checks everything before it touches the scene, so an error leaves no half-made object. The
// result is 1 for a new object and 0 if it already exists under that parent or the host did not
// create it.
bool FrameScene::CreateObject(ExprSceneObject kind, value* stack, int32_t argcount,
                              calcDataRec* data) {
  const Constructor& c = kConstructors[kind];
  if (argcount != c.arguments) {
    char message[64];
    std::snprintf(message, sizeof message, "function takes %d arguments", int(c.arguments));
    return fail(data, stack[0], message, 19);
  }
  // Has to come before the arguments are read as strings, vectors or numbers below.
  for (int32_t i = 1; i <= c.arguments; ++i)
    if (stack[i].tag == value_NONE) return fail(data, stack[i], "uninitialized variable", 49);
  PluginDataRec* theData = instanceOf(data);
  if (theData == nullptr) return fail(data, stack[0], "invalid function call", 23);
  const unsigned char* name = stack[1].string;
  const unsigned char* parentName = stack[2].string;
  void* parent = FindObject(theData, parentName);
  // An empty parent name asks for an object at the top level; a name that is given but not found
  // is an error.
  if (parent == nullptr && parentName[0] != 0) {
    std::string message = "object not found: " + text(parentName);
    return fail(data, stack[2], message.c_str(), 37);
  }
  // Expressions run again and again, so finding the object from an earlier run is normal and gives
  // 0. This test must come before the next one, which would find the same object by name and
  // report an error.
  if (FindObjectByParentAndName(theData, parent, name) != nullptr) {
    stack[0].setFloat(0);
    return true;
  }
  if (FindObject(theData, name) != nullptr) {
    std::string message = "an object with that name (" + text(name) + ") already exists";
    return fail(data, stack[1], message.c_str(), 39);
  }
  DCoordinate position = stack[3].floatval;
  // With a parent the position travels as the offset in the create request. Without one the offset
  // is zero and the position is set as a key on channel 1010 after creation.
  DCoordinate ofs = parent != nullptr ? position : nullvec;
  DCoordinate size = nullvec;
  double length = c.size == Constructor::kBoneLength ? stack[5].getFloat() : 0;
  if (c.size == Constructor::kFifth) size = stack[5].floatval;
  // A bone extends along negative z: length 2 gives the size (0, 0, -2).
  if (c.size == Constructor::kBoneLength) size = DCoordinate{0, 0, -length};
  PluginInfoRec* info = &theData->theInfo;
  void* object = create_basic_object(info, parent, name, c.type, size, ofs, nullvec);
  stack[0].setFloat(object != nullptr ? 1 : 0);
  if (object == nullptr) return true;
  if (parent == nullptr) setObjectChannel(info, object, 1010, position);
  // By this point argument 4 is a rotation or a reference vector, depending on the kind. Rotations
  // are split into three single channels, whereas the vector goes to channel 1100 in one piece.
  switch (c.keys) {
    case Constructor::kRotation:
    case Constructor::kBone:
      setObjectChannel(info, object, 1120, stack[4].floatval.x);
      setObjectChannel(info, object, 1130, stack[4].floatval.y);
      setObjectChannel(info, object, 1140, stack[4].floatval.z);
      if (c.keys == Constructor::kBone) {
        setObjectChannel(info, object, 2010, length);
        clearObjectFrame(info, object, 2010);
      }
      break;
    case Constructor::kCamera:
      // A camera uses argument 5 here as a plain number for channel 1110; it plays no part in the
      // size.
      setObjectChannel(info, object, 1110, stack[5].getFloat());
      setObjectChannel(info, object, 1100, stack[4].floatval);
      break;
    case Constructor::kReference: setObjectChannel(info, object, 1100, stack[4].floatval); break;
    case Constructor::kNone: break;
  }
  // The new object is entered in the cache right away, with the same cut name that the host
  // received.
  cachedObjectRec entry{};
  entry.type = c.type;
  uint8_t n = name[0] > 31 ? 31 : name[0];
  entry.name[0] = n;
  std::memcpy(entry.name + 1, name + 1, n);
  // Counted before the insertion, so the entry does not count itself. ObjectListRows takes 0 to
  // mean a unique name.
  entry.namecount = CountCachedObjectName(entry.name);
  entry.object = object;
  entry.parent = parent;
  entry.parentRV = FindParentRV(object, parent);
  InsertCachedObject(entry);
  return true;
}

bool FrameScene::ExistsObject(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount != 1) return fail(data, stack[0], "function should take only one argument", 19);
  PluginDataRec* theData = instanceOf(data);
  // Without an instance the answer is 0 and not an error, unlike in the other scene functions.
  bool found = theData != nullptr && FindObject(theData, stack[1].string) != nullptr;
  stack[0].setFloat(found ? 1 : 0);
  return true;
}

// Finds the rotations that turn srcDir towards dstPos, one axis at a time from the last entry of
// order to the first. For each axis it drops that component from both directions, measures the
// angle between what is left, and turns the target direction back by that angle before the next
// axis. Answers -1 and leaves outAngle alone if the points are closer than 1e-6.
int32_t LookAtAngles(const DCoordinate* srcPos, const DCoordinate* dstPos, const DCoordinate* srcDir,
                     const int32_t order[3], DCoordinate* outAngle) {
  DCoordinate d = *dstPos - *srcPos;
  double l = Length(d);
  if (l < 1e-6) return -1;
  d = d / l;
  // The components are reached by index from here on, which relies on x, y and z lying one after
  // another in DCoordinate.
  double* out = &outAngle->x;
  for (int i = 0; i < 3; ++i) {
    int32_t k = order[2 - i];
    if (k < 0 || k > 2) continue;
    out[k] = 0;
    // Two angles are enough to aim a direction, so the axis handled last, order[0], stays at 0.
    if (i == 2) break;
    DCoordinate s = *srcDir;
    (&s.x)[k] = 0;
    double ls = Length(s);
    if (ls < 1e-6) continue;
    s = s / ls;
    DCoordinate q0 = d;
    (&q0.x)[k] = 0;
    double lq = Length(q0);
    // The target lies along this axis, so a turn about it has no effect and the angle stays 0.
    // With order {2, 0, 1} and a target straight above, the y step ends here and the x step does
    // the whole turn.
    if (lq < 1e-6) continue;
    DCoordinate q = q0 / lq;
    out[k] = Angle(s, q);
    DCoordinate axis{0, 0, 0};
    (&axis.x)[k] = 1;
    if (Spat(s, q, axis) < 0) out[k] = -out[k];
    // Puts the flat part of d along s with its length kept and adds back the component along the
    // axis. With srcDir (0, 0, -1) and d (1, 0, 0), the y step makes a quarter turn and d becomes
    // (0, 0, -1), which leaves 0 for x.
    d = s * lq + (d - q0);
  }
  return 0;
}

// Looks along negative z, as bones and their sizes do here. The order makes y the first angle to
// be solved, then x, with z left at 0.
DCoordinate _lookat_raw(DCoordinate from, DCoordinate to) {
  const DCoordinate direction{0, 0, -1};
  const int32_t order[3] = {2, 0, 1};
  DCoordinate angles{0, 0, 0};
  if (LookAtAngles(&from, &to, &direction, order, &angles) != 0) return direction;
  return angles;
}

// Gives the rotation that points the first object at the second. Both arguments just name their
// objects; the positions come from the world transforms at the current frame and not from the
// values on the stack.
bool FrameScene::LookAt(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount != 2) return fail(data, stack[0], "function takes 2 arguments", 19);
  void* a = positionObject(stack[1]);
  if (a == nullptr) return fail(data, stack[1], "must be position variable", 42);
  void* b = positionObject(stack[2]);
  if (b == nullptr) return fail(data, stack[2], "must be position variable", 42);
  PluginDataRec* theData = instanceOf(data);
  if (theData == nullptr) return fail(data, stack[0], "invalid function call", 23);
  int32_t frame = data->CalcData->frame;
  Matrix4 ma, mb;
  if (!GetWorldTransform(theData, data->CalcData, a, frame, &ma) ||
      !GetWorldTransform(theData, data->CalcData, b, frame, &mb))
    return false;
  const double toRadians = M_PI / 180.0;
  double rx = readRotation(theData, a, 1120, frame) * toRadians;
  double ry = readRotation(theData, a, 1130, frame) * toRadians;
  double rz = readRotation(theData, a, 1140, frame) * toRadians;
  // Rebuilds the object's own rotation from its three angles, in the order z, x, y, to take it out
  // of the world transform below. Otherwise the result would depend on the very rotation that it
  // is meant to replace.
  Matrix4 r;
  InitMatrix4(&r);
  ZRotateMatrix4(&r, std::sin(rz), std::cos(rz));
  XRotateMatrix4(&r, std::sin(rx), std::cos(rx));
  YRotateMatrix4(&r, std::sin(ry), std::cos(ry));
  Matrix4 rinv;
  InvertMatrix4(&rinv, r);
  Matrix4 m = ma;
  double t[3] = {m.m.m30, m.m.m31, m.m.m32};
  // The translation is put aside while the inverse rotation is worked in and restored afterwards,
  // so that the object's position does not get rotated.
  m.m.m30 = m.m.m31 = m.m.m32 = 0;
  InsertMatrix4(&m, &rinv);
  m.m.m30 = t[0];
  m.m.m31 = t[1];
  m.m.m32 = t[2];
  Matrix4 minv;
  InvertMatrix4(&minv, m);
  // The origin taken through mb is the second object's world position; minv then brings it into
  // the unrotated space of the first object.
  DCoordinate p{0, 0, 0};
  TransformDCoordinate(&p, &mb);
  TransformDCoordinate(&p, &minv);
  // In that space the first object sits at the origin, hence nullvec as the starting point.
  stack[0].setVector(_lookat_raw(nullvec, p));
  return true;
}

// Converts a world position into the space of the object behind the first argument, using the
// inverse of its world transform. For an object moved by (1, 0, 0) without rotation or scaling,
// the point (3, 0, 0) becomes (2, 0, 0).
bool FrameScene::PlaceAt(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount != 2) return fail(data, stack[0], "function takes 2 arguments", 19);
  void* a = positionObject(stack[1]);
  if (a == nullptr) return fail(data, stack[1], "must be position variable", 42);
  if (!stack[2].isVector()) return fail(data, stack[2], "vector exspected", 19);
  PluginDataRec* theData = instanceOf(data);
  if (theData == nullptr) return fail(data, stack[0], "invalid function call", 23);
  Matrix4 ma;
  if (!GetWorldTransform(theData, data->CalcData, a, data->CalcData->frame, &ma)) return false;
  Matrix4 w;
  InvertMatrix4(&w, ma);
  DCoordinate v = stack[2].getVector();
  TransformDCoordinate(&v, &w);
  stack[0].setVector(v);
  return true;
}
