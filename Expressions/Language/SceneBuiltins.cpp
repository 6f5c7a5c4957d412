#include "SceneBuiltins.h"

#include "ExprScene.h"

namespace {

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
bool _speed(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->Speed(stack, argcount, data);
}
bool _delta(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->Delta(stack, argcount, data);
}
bool _setup(char* text, uint32_t* position, calcDataRec* data) {
  return ExprGetScene()->Setup(text, position, data);
}
