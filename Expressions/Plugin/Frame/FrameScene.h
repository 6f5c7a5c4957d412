#ifndef FRAMESCENE_H
#define FRAMESCENE_H

#include <cstdint>

#include "DCoordinate.h"
#include "ExprScene.h"
#include "HostRecords.h"

// The language's scene built-ins as the plug-in frame answers them: the object constructors
// ask the host to create objects and key their channels, exists looks an object up, lookat
// and placeat read world transforms.
class FrameScene : public ExprScene {
 public:
  bool CreateObject(ExprSceneObject kind, value* stack, int32_t argcount,
                    calcDataRec* data) override;
  bool ExistsObject(value* stack, int32_t argcount, calcDataRec* data) override;
  bool LookAt(value* stack, int32_t argcount, calcDataRec* data) override;
  bool PlaceAt(value* stack, int32_t argcount, calcDataRec* data) override;
};

void* create_basic_object(PluginInfoRec* info, void* parent, const unsigned char* name,
                          uint32_t type, DCoordinate size, DCoordinate ofs, DCoordinate rot);
void setObjectChannel(PluginInfoRec* info, void* object, int32_t hostId, DCoordinate value);
void setObjectChannel(PluginInfoRec* info, void* object, int32_t hostId, double value);
void clearObjectFrame(PluginInfoRec* info, void* object, int32_t hostId);

// The rotation angles (degrees, about x, y, z) that turn the direction srcDir at srcPos
// toward dstPos, solved axis by axis in the given order; -1 when the points coincide.
int32_t LookAtAngles(const DCoordinate* srcPos, const DCoordinate* dstPos, const DCoordinate* srcDir,
                     const int32_t order[3], DCoordinate* outAngle);
DCoordinate _lookat_raw(DCoordinate from, DCoordinate to);

// Installs the frame's implementations of the language's host, scene and key state.
void InstallFrameHost();

#endif
