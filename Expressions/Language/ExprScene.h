#ifndef EXPRSCENE_H
#define EXPRSCENE_H

#include <cstdint>

class value;
struct calcDataRec;
struct CalculatorDataRec;
struct ChannelRec;

// The object constructors, in the order of the built-in table.
enum ExprSceneObject : int32_t {
  sceneObject_CROSS,
  sceneObject_BOX,
  sceneObject_JOINT,
  sceneObject_BONE,
  sceneObject_CAMERA,
  sceneObject_CAMERALIGHT,
  sceneObject_PARALLELLIGHT,
  sceneObject_RADIALLIGHT,
  sceneObject_AMBIENTLIGHT,
  sceneObject_SPOTLIGHT,
  sceneObject_TUBELIGHT,
  sceneObject_RADIALDOMEILLUMINATOR,
  sceneObject_RADIALBOXILLUMINATOR,
  sceneObject_SMOKER
};

constexpr int kSceneObjectCount = 14;

// The built-ins that work on the host's scene: the object constructors, exists, lookat and
// placeat. Their names are in the system table from the start; each call goes to the scene
// that the plug-in frame installs (ExprSetScene), with the calling convention of ExprFunction.
// Without a scene every one of them fails with error 23 "invalid function call". (speed,
// vspeed, delta and setup need no scene: they read source channels through their indexed
// access and live in the language itself.)
class ExprScene {
 public:
  virtual ~ExprScene() = default;

  virtual bool CreateObject(ExprSceneObject kind, value* stack, int32_t argcount,
                            calcDataRec* data);
  virtual bool ExistsObject(value* stack, int32_t argcount, calcDataRec* data);
  virtual bool LookAt(value* stack, int32_t argcount, calcDataRec* data);
  virtual bool PlaceAt(value* stack, int32_t argcount, calcDataRec* data);
};

// The scene and the beep as plain functions, which the plug-in hands a native expression
// library (CalculatorDataRec::SceneCallsDLL): the library's own copy of the language reaches
// the host's scene through the plug-in's, with the same values and records.
struct ExprSceneCalls {
  bool (*createObject)(ExprSceneObject kind, value* stack, int32_t argcount, calcDataRec* data);
  bool (*existsObject)(value* stack, int32_t argcount, calcDataRec* data);
  bool (*lookAt)(value* stack, int32_t argcount, calcDataRec* data);
  bool (*placeAt)(value* stack, int32_t argcount, calcDataRec* data);
  void (*beep)();
  // A setup's write of a source channel's values (x, y, z, a) to the host at once, as the
  // interpreter writes it.
  void (*writeAtOnce)(CalculatorDataRec* calcData, ChannelRec* source, const double values[4]);
};
// The calls of the installed scene and host.
const ExprSceneCalls* ExprGetSceneCalls();

// The installed scene; the refusing default when none is installed (or null is passed).
ExprScene* ExprGetScene();
void ExprSetScene(ExprScene* scene);

#endif
