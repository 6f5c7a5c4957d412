#ifndef POSTPROCESSING_H
#define POSTPROCESSING_H

#include <cstdint>

struct ModelCoordinate;
struct ModelGroup;
struct ModelPolygon;

// Cleans and completes a group that has just been built, in place, before CloseGroup links
// it into the model: repeated polygons, vertex normals the file did not give, shared
// coordinates, coplanar merges, consistent facing, redundant vertices, cone tips, unused
// coordinates, creases sharper than the smoothing angle, vertex colours and the final
// vertex normals, each as the settings and the group's flags ask.
//
// coordinateEnd is the address just above the group's oldest coordinate; the group's
// coordinates are the *coordinateCount records below it, at the top end of the model memory,
// and its polygons the *polygonCount records from firstPolygon, at the bottom end. Both
// counts follow the polygons and coordinates removed and added. Scratch records live in the
// free space between the two ends and are given back before the call returns.
//
// Answers whether the polygons are consistently oriented (true when the orientation step
// did not run). On return the group's flags have 0x00400000 (vertex normals) set. Every
// step stops once the translation is aborted.
bool ProcessGroup(ModelGroup* group, ModelPolygon* firstPolygon, ModelCoordinate* coordinateEnd,
                  int32_t* polygonCount, int32_t* coordinateCount);

#endif
