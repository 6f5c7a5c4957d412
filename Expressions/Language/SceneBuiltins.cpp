/*
 * Forwards script calls that create, query or place scene objects to the current scene, and
 * computes how much an animated channel changed between two frames. The scene calls hand over the
 * value stack, argument count and evaluation state untouched, and return the scene's answer as
 * their own. The channel functions share one routine, which finds its argument in stack[1], reads
 * it at two frames and leaves the difference in stack[0]. A false return from that routine follows
 * an error it has already reported.
 */
#include "SceneBuiltins.h"

#include "CalculatorDataRec.h"
#include "ExprError.h"
#include "ExprScene.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"

namespace {

// The constructors below differ only in the kind they pass here. The scene is fetched anew on each
// call, so nothing here holds on to an earlier one.
bool Create(ExprSceneObject kind, value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->CreateObject(kind, stack, argcount, data);
}

}  // namespace

bool create_cross(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_CROSS, stack, argcount, data);
}
bool create_box(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_BOX, stack, argcount, data);
}
bool create_joint(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_JOINT, stack, argcount, data);
}
bool create_bone(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_BONE, stack, argcount, data);
}
bool create_camera(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_CAMERA, stack, argcount, data);
}
bool create_cameralight(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_CAMERALIGHT, stack, argcount, data);
}
bool create_parallellight(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_PARALLELLIGHT, stack, argcount, data);
}
bool create_radiallight(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_RADIALLIGHT, stack, argcount, data);
}
bool create_ambientlight(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_AMBIENTLIGHT, stack, argcount, data);
}
bool create_spotlight(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_SPOTLIGHT, stack, argcount, data);
}
bool create_tubelight(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_TUBELIGHT, stack, argcount, data);
}
bool create_radialdomeilluminator(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_RADIALDOMEILLUMINATOR, stack, argcount, data);
}
bool create_radialboxilluminator(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_RADIALBOXILLUMINATOR, stack, argcount, data);
}
bool create_smoker(value* stack, int32_t argcount, calcDataRec* data) {
  return Create(sceneObject_SMOKER, stack, argcount, data);
}

bool _existsobject(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->ExistsObject(stack, argcount, data);
}
bool _lookat(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->LookAt(stack, argcount, data);
}
bool _beat(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->PlaceAt(stack, argcount, data);
}

namespace {

// What a channel's value reads as for the frame differences: a vec's x, y, z, a float-like
// value's number, anything else 0.
struct Reading {
  // Both flags stay false for a value that is neither a vector nor float-like, and v then stays
  // zero.
  bool vector = false;
  bool number = false;
  DCoordinate v{0, 0, 0};
};

Reading readingOf(const value& v) {
  Reading r;
  if (v.isVector()) {
    r.vector = true;
    r.v = v.getVector();
  } else if (v.isFloat()) {
    r.number = true;
    // A plain number travels in x, so one subtraction of x serves both numbers and vectors.
    r.v.x = v.getFloat();
  }
  return r;
}

// The argument's channel value in this frame and in the one before; speed scales the
// difference by the frames per second.
bool frameDifference(value* stack, int32_t argcount, calcDataRec* data, bool perSecond) {
  // The error range runs from the first argument to the end of the last: with three arguments,
  // from stack[1].pos to stack[3].posEnd.
  if (argcount != 1) {
    error(data, stack[1].pos, stack[argcount].posEnd, "function should take only one argument",
          19);
    return false;
  }
  value& arg = stack[1];
  // The symbol is taken before the accesses below write to arg, so the second access does not
  // depend on what the first leaves there.
  symbol* s = arg.var;
  // The argument has to be the channel itself, since its value is needed at two frames. The null
  // test must come first, because the other two read through s.
  if (s == nullptr || s->tag != symbol_INDEXEDVARIABLE || s->indexedAccess() == nullptr) {
    error(data, arg.pos, arg.posEnd, "function needs an indexable variable as argument", 30);
    return false;
  }
  const CalculatorDataRec& calcData = *data->CalcData;
  int32_t frame = calcData.frame;
  // Frame 0 has no predecessor to compare with; frame 1 is the first that works, reading frames 1
  // and 0.
  if (frame < 1) {
    error(data, stack[0].pos, arg.posEnd, "variable index before frame 0", 46);
    return false;
  }
  // The access function puts the channel's value for the given frame into arg. Both calls reuse
  // that slot, so the first reading must be copied out before the second call replaces it.
  s->indexedAccess()(calcData.theData, &arg, frame);
  Reading now = readingOf(arg);
  s->indexedAccess()(calcData.theData, &arg, frame - 1);
  Reading before = readingOf(arg);
  // With x going from 2 to 2.5 at 30 frames per second, delta gives 0.5 and speed gives 0.5 * 30 =
  // 15.
  double scale = perSecond ? calcData.fps : 1.0;
  // The previous frame's reading decides whether the result is a vector or a number.
  if (before.vector) {
    stack[0].setVector(DCoordinate{(now.v.x - before.v.x) * scale, (now.v.y - before.v.y) * scale,
                                   (now.v.z - before.v.z) * scale});
  } else if (before.number) {
    stack[0].setFloat((now.v.x - before.v.x) * scale);
  }
  return true;
}

}  // namespace

bool _speed(value* stack, int32_t argcount, calcDataRec* data) {
  return frameDifference(stack, argcount, data, true);
}
bool _delta(value* stack, int32_t argcount, calcDataRec* data) {
  return frameDifference(stack, argcount, data, false);
}
