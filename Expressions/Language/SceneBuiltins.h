#ifndef SCENEBUILTINS_H
#define SCENEBUILTINS_H

#include <cstdint>

class value;
struct calcDataRec;

// The entries of the scene built-ins in the system table. The constructors, exists, lookat
// and placeat pass their call on to the installed ExprScene (see ExprScene.h); speed, vspeed
// and delta compare a source channel's value in this frame with the previous frame's (speed
// times the frames per second). The setup statement is with the other statements.
bool create_cross(value* stack, int32_t argcount, calcDataRec* data);
bool create_box(value* stack, int32_t argcount, calcDataRec* data);
bool create_joint(value* stack, int32_t argcount, calcDataRec* data);
bool create_bone(value* stack, int32_t argcount, calcDataRec* data);
bool create_camera(value* stack, int32_t argcount, calcDataRec* data);
bool create_cameralight(value* stack, int32_t argcount, calcDataRec* data);
bool create_parallellight(value* stack, int32_t argcount, calcDataRec* data);
bool create_radiallight(value* stack, int32_t argcount, calcDataRec* data);
bool create_ambientlight(value* stack, int32_t argcount, calcDataRec* data);
bool create_spotlight(value* stack, int32_t argcount, calcDataRec* data);
bool create_tubelight(value* stack, int32_t argcount, calcDataRec* data);
bool create_radialdomeilluminator(value* stack, int32_t argcount, calcDataRec* data);
bool create_radialboxilluminator(value* stack, int32_t argcount, calcDataRec* data);
bool create_smoker(value* stack, int32_t argcount, calcDataRec* data);
bool _existsobject(value* stack, int32_t argcount, calcDataRec* data);  // "exists"
bool _lookat(value* stack, int32_t argcount, calcDataRec* data);
bool _beat(value* stack, int32_t argcount, calcDataRec* data);  // "placeat"
bool _speed(value* stack, int32_t argcount, calcDataRec* data);  // "speed", "vspeed"
bool _delta(value* stack, int32_t argcount, calcDataRec* data);

#endif
