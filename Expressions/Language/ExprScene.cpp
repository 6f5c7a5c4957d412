/*
 * Routes the scene built-ins to whichever scene is installed and offers the same calls as a table
 * of plain functions. The scene pointer starts at a default object whose methods report error 23,
 * and it is never null. The wrappers in the table fetch the scene or host at call time, so
 * installing another one needs no new table.
 */
#include "ExprScene.h"

#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "ExprError.h"
#include "ExprHost.h"
#include "SceneBuiltins.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"

namespace {

// The function's own slot gives the error range; the false result stops the evaluation.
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

// The channel's symbol as the interpreter binds it to a source, holding the values, written
// by the interpreter's own code for the setup phase.
void WriteAtOnce(CalculatorDataRec* calcData, ChannelRec* source, const double values[4]) {
  if (calcData == nullptr || source == nullptr) return;
  // This local symbol gets the same channel, object and host fields as a variable that the
  // interpreter binds to a source, but no indexed access, since the value is only written.
  symbol s;
  s.tag = symbol_INDEXEDVARIABLE;
  s.channelRec = source;
  s.object = source->chanID.object;
  s.channelType = source->channelType;
  ExprHost* host = ExprGetHost();
  s.reference = host->HostReference(calcData->theData);
  s.hostproc = host->HostCallback(calcData->theData);
  value v;
  v.floatval = DCoordinate{values[0], values[1], values[2]};
  v.floatval_a = values[3];
  v.var = &s;
  v.assign_now();
  // The symbol is local, so the value lets go of it before both are destroyed.
  v.var = nullptr;
}

// The scene's built-ins themselves ask the installed scene.
const ExprSceneCalls kSceneCalls = {&CreateInScene, &_existsobject, &_lookat, &_beat, &BeepOfHost, &WriteAtOnce};

}  // namespace

const ExprSceneCalls* ExprGetSceneCalls() { return &kSceneCalls; }

