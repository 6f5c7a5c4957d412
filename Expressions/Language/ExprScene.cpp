#include "ExprScene.h"

#include "ExprError.h"
#include "ExprHost.h"
#include "SceneBuiltins.h"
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
void BeepOfHost() { ExprGetHost()->Beep(); }

// The scene's built-ins themselves ask the installed scene.
const ExprSceneCalls kSceneCalls = {&CreateInScene, &_existsobject, &_lookat, &_beat, &BeepOfHost};

}  // namespace

const ExprSceneCalls* ExprGetSceneCalls() { return &kSceneCalls; }

