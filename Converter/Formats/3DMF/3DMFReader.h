#ifndef THREEDMFREADER_H
#define THREEDMFREADER_H

#include "ModelMatrix.h"

#include <cstdint>

// What the metafile reader and its geometry readers share: the temporary tree of group and
// geometry nodes (in the model memory, faces at the bottom, a geometry's vertices and face
// table at the top while it is read) and the state of one import.

constexpr uint32_t Code3DMF(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

// Present flags of an attribute record.
constexpr uint32_t kHasDiffuse3DMF = 1u << 31;
constexpr uint32_t kHasSpecular3DMF = 1u << 30;
constexpr uint32_t kHasSpecularControl3DMF = 1u << 29;
constexpr uint32_t kHasTransparency3DMF = 1u << 28;
constexpr uint32_t kHasAmbient3DMF = 1u << 27;
constexpr uint32_t kHasSurfaceUV3DMF = 1u << 26;
constexpr uint32_t kHasShadingUV3DMF = 1u << 25;
constexpr uint32_t kHasTangent3DMF = 1u << 24;
constexpr uint32_t kHasNormal3DMF = 1u << 23;

struct Attributes3DMF {
    uint32_t present;
    uint32_t diffuse;       // colour words: flag, red, green, blue
    uint32_t specular;
    float specularControl;
    uint32_t transparency;
    uint32_t ambient;
    float surfaceUV[2];
    float shadingUV[2];
    float tangent[6];
    float normal[3];
};

void InitAttributes3DMF(Attributes3DMF* attributes);

struct Vertex3DMF {
    float position[3];  // transformed by the current matrix
    float normal[3];
    uint32_t colour;  // 0: none
    int32_t index;    // the vertex number; kDirectVertex3DMF for points put straight into a face
};

static_assert(sizeof(Vertex3DMF) == 32, "vertex records tile the arena");
constexpr int32_t kDirectVertex3DMF = 0x7FFFFFFF;

struct Face3DMF {
    Face3DMF* next;
    int32_t vertexCount;
    uint32_t colour;  // 0: none
    // vertexCount copies of vertex records follow
};

inline Vertex3DMF* FaceVertices3DMF(Face3DMF* face)
{
    return reinterpret_cast<Vertex3DMF*>(face + 1);
}

struct GeometryNode3DMF {
    GeometryNode3DMF* next;
    Attributes3DMF attributes;
    Face3DMF* firstFace;
    Face3DMF* lastFace;
    int64_t faceCount;
    Vertex3DMF* vertices;  // vertex i is vertices[i]
    int64_t vertexCount;
    int64_t vertexRoom;
    Face3DMF** faceTable;  // null unless the object takes face attributes
    int64_t faceRoom;
    char* topMark;  // the top end before the node took its share
};

struct GroupNode3DMF {
    GroupNode3DMF* parent;
    GroupNode3DMF* firstChild;
    GroupNode3DMF* lastChild;
    GroupNode3DMF* nextSibling;
    unsigned char name[32];  // length-prefixed
    GeometryNode3DMF* firstGeometry;
    GeometryNode3DMF* lastGeometry;
    int32_t geometryCount;
    int32_t childCount;
    int32_t descendantCount;  // summed up when the node closes
    bool open;
};

struct Reader3DMF {
    ModelMatrix matrix;
    Attributes3DMF defaults;
    int32_t uCount;
    int32_t vCount;
    float tolerance;
    uint8_t method;  // 1: uniform grid, 0: adaptive
    GroupNode3DMF* current;
    int32_t fileSize;
};

extern Reader3DMF g3DMF;

// The range a reader works in: its data, then the sub-objects that follow them.
struct Object3DMF {
    int64_t dataSize;
    int64_t subBytes;
};

// Reads the sub-objects of a geometry (attribute sets, cap sets, attribute set lists, names,
// caps flags); bottom and top (and caps) may be null.
void Read3DMFGeometryExtras(int64_t subBytes, GroupNode3DMF* group, GeometryNode3DMF* node,
                            Attributes3DMF* bottom, Attributes3DMF* top, uint32_t* caps);

// Whether the type is one of the geometry objects; and its reader.
bool Is3DMFGeometry(uint32_t type);
void Read3DMFGeometry(uint32_t type, const Object3DMF& object, GroupNode3DMF* group);

// Skips to the end of the range that started at `start`.
void Skip3DMFTo(int64_t end);

#endif
