#include "ExprScene.h"

#include "ExprError.h"
#include "calcDataRec.h"
#include "value.h"

namespace {

bool Refuse(value* stack, calcDataRec* data) {
  error(data, stack[0].pos, stack[0].posEnd, "invalid function call", 23);
  return false;
}

ExprScene gRefusingScene;
ExprScene* gScene = &gRefusingScene;

}  // namespace

bool ExprScene::CreateObject(ExprSceneObject, value* stack, int32_t, calcDataRec* data) {
  return Refuse(stack, data);
}
bool ExprScene::ExistsObject(value* stack, int32_t, calcDataRec* data) {
  return Refuse(stack, data);
}
bool ExprScene::LookAt(value* stack, int32_t, calcDataRec* data) { return Refuse(stack, data); }
bool ExprScene::PlaceAt(value* stack, int32_t, calcDataRec* data) { return Refuse(stack, data); }

ExprScene* ExprGetScene() { return gScene; }

void ExprSetScene(ExprScene* scene) { gScene = scene != nullptr ? scene : &gRefusingScene; }

