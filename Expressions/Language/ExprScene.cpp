#include "ExprScene.h"

#include "ExprError.h"
#include "ExprHost.h"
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

namespace {

bool CreateInScene(ExprSceneObject kind, value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->CreateObject(kind, stack, argcount, data);
}
bool ExistsInScene(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->ExistsObject(stack, argcount, data);
}
bool LookAtInScene(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->LookAt(stack, argcount, data);
}
bool PlaceAtInScene(value* stack, int32_t argcount, calcDataRec* data) {
  return ExprGetScene()->PlaceAt(stack, argcount, data);
}
void BeepOfHost() { ExprGetHost()->Beep(); }

const ExprSceneCalls kSceneCalls = {&CreateInScene, &ExistsInScene, &LookAtInScene, &PlaceAtInScene,
                                    &BeepOfHost};

}  // namespace

const ExprSceneCalls* ExprGetSceneCalls() { return &kSceneCalls; }

