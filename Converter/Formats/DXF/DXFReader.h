#ifndef DXFREADER_H
#define DXFREADER_H

#include "FWHandle.h"
#include "ModelMemory.h"
#include "PagesAhead.h"

#include <cstddef>
#include <cstdint>

// What the three parts of the DXF reader share: the group reader and the sections
// (DXFReader.cpp), the entities (DXFEntities.cpp), and the blocks, inserts and grouping
// (DXFBlocks.cpp). Working records live in the free space of the model memory: polygons,
// blocks and inserts are appended at the bottom, the layer table grows down from the top;
// both are given back when the groups are built over them.

// The keywords of group 0 that the reader acts on, told apart once when the group is read.
enum class DXFKeyword : uint8_t {
    kOther, kEOF, kSection, kEndSection, kTable, kEndTable, kLayer, kBlock, kEndBlock,
    kLine, k3DLine, kPoint, kCircle, kArc, kTrace, kSolid, k3DFace, kPolyline, kVertex,
    kSequenceEnd, kInsert,
};

struct DXFGroup {
    int32_t code;
    DXFKeyword keyword;  // of a group 0; kOther for every other code
    double real;         // codes 10-59 and 210-239
    int32_t integer;     // codes 60-79
    unsigned char text[256];  // the other codes; a group 0's keyword in upper case
};

// Items of a block (and of the polygon list) begin with their kind.
constexpr int32_t kDXFPolygonItem = 1;
constexpr int32_t kDXFInsertItem = 2;

// A temporary polygon: this header, then vertexCount (x, y, z) singles.
struct DXFPolygon {
    int32_t kind;  // kDXFPolygonItem; the grouping reuses it as the link to the next of its key
    int32_t vertexCount;
    int32_t layer;
    int16_t colour;  // the DXF colour number as read
    int16_t spare;
};

inline float* DXFVertices(DXFPolygon* polygon)
{
    return reinterpret_cast<float*>(polygon + 1);
}

inline const float* DXFVertices(const DXFPolygon* polygon)
{
    return reinterpret_cast<const float*>(polygon + 1);
}

// The bytes of a polygon record of n vertices, in 64 bits so that no count can wrap.
inline uint64_t DXFPolygonBytes(int64_t n)
{
    return (sizeof(DXFPolygon) + 12 * uint64_t(n) + kArenaAlignment - 1) & ~uint64_t(kArenaAlignment - 1);
}

// An INSERT kept as an item of the block being read (block grouping) or of a block
// definition; expanded when it is read otherwise.
struct DXFInsert {
    int32_t kind;  // kDXFInsertItem
    int32_t columns;
    int32_t rows;
    int32_t layer;
    int16_t colour;
    int16_t spare;
    float point[3];
    float scale[3];
    float rotation;  // degrees
    float columnSpacing;
    float rowSpacing;
    float extrusion[3];
    DXFInsert* next;  // the next insert of the same block, in file order
    unsigned char name[256];
};

// A block definition; its items follow the record directly.
struct DXFBlock {
    DXFBlock* previous;  // the block defined before this one
    DXFInsert* firstInsert;
    DXFInsert* lastInsert;
    int32_t insertCount;
    int32_t itemCount;
    int32_t flags;  // group 70, kept and not used
    float base[3];
    float extraZ;  // group 39 of the BLOCK record
    uint8_t busy;  // on the path of an expansion or a walk
    uint8_t walked;
    uint8_t contributes;  // polygons in it or in the blocks it inserts
    uint64_t visits;  // the groups building it makes, its own and its inserts', with their inserts'
    unsigned char name[256];
};

inline char* DXFBlockItems(DXFBlock* block)
{
    return reinterpret_cast<char*>(block) + ArenaSize(sizeof(DXFBlock));
}

// One entry of the layer table.
struct DXFLayer {
    unsigned char name[256];
    int16_t colour;
};

constexpr size_t kDXFLayerBytes = ArenaSize(sizeof(DXFLayer));

// Section states.
constexpr int kDXFHeader = 1;
constexpr int kDXFTables = 2;
constexpr int kDXFBlocks = 3;
constexpr int kDXFExpandingEntities = 4;  // inserts expanded as they are read
constexpr int kDXFEntityBlock = 5;        // the ENTITIES section kept as a block

// The reader's state for one import.
struct DXFReaderState {
    DXFGroup group;
    bool binary;
    bool searchComments;       // text with dxfPolylineMode 2: comments name their producer
    bool polylinesAsPolygons;  // closed polylines become one polygon
    bool endedEarly;           // the input ran out before an EOF group
    bool leftOpen;             // ... inside a section: the file was cut short
    int section;
    int32_t currentLayer;
    int16_t currentColour;
    FWHandle colours;
    // The layer table: entry i lies at layerBase - (i + 1) * kDXFLayerBytes.
    char* layerBase;
    int32_t layerCount;
    char* temporaryStart;  // the bottom when the reading began
    char* entitiesEnd;     // end of the polygons the ENTITIES sections keep (layer, colour)
    DXFBlock* blocks;      // the newest block first
    int32_t blockCount;
    DXFBlock* readingBlock;  // the block whose items are being read; null while expanding
    int32_t itemCount;     // items of the block or section being read
    int64_t entityItems;   // items of every ENTITIES section
    uint64_t instances;    // block instances placed, and inserts of blocks walked, so far
    // Working polygons made so far and the vertices the groups will keep of them: what the
    // pages made resident ahead of the reading are measured by.
    uint64_t madePolygons;
    uint64_t madeVertices;
};

extern DXFReaderState gDXF;
// The pages of the free space made resident ahead while the file is read: before the reader
// writes beyond what it owns, NeedBottom / NeedTop (PagesAhead.h).
extern PagesAhead gDXFPages;

// The next group of the file into gDXF.group; a group 0 "EOF" at the end of the input.
void ReadDXFGroup();
// The plain way, for the test that compares it with the usual one: every text group read a
// line at a time with the input buffer's line reader, and no pages made resident ahead.
void SetPlainDXFReading(bool plain);
inline bool AtDXFGroup0()
{
    return gDXF.group.code == 0;
}
inline bool AtDXFKeyword(DXFKeyword keyword)
{
    return gDXF.group.code == 0 && gDXF.group.keyword == keyword;
}
// Any of the three keywords that end an entity loop.
bool AtDXFEntitiesEnd();

// The index of the layer of that name; a known layer's colour goes to *colour, a new layer is
// entered with *colour. -1 after a report when the table is full.
int32_t FindOrAddLayer(const unsigned char* name, int16_t* colour);
const DXFLayer* DXFLayerAt(int32_t index);
// Appends a polygon of n vertices (x, y, z each) as an item; false after a report.
bool AddDXFPolygon(int32_t layer, int16_t colour, int32_t n, const double* vertices);
uint32_t DXFColourWord(int32_t colour);
inline bool DXFSamePosition(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
// The vertices of a polygon that its group keeps: a vertex that repeats the one before it
// (or, the last, the first) is left out when three others remain; otherwise all n.
int32_t DXFKeptVertexCount(const float (*p)[3], int32_t n);
// Notes a working polygon just made at the bottom, for the pages made resident ahead.
void NoteDXFPolygon(const DXFPolygon* polygon);

// The entity loop, from the current group to an ENDBLK, ENDSEC or EOF, which stays current.
void ReadDXFEntities();

// DXFBlocks.cpp.
void ResetDXFBlocks();
void ReadDXFBlocks();
void ReadDXFEntitySection();
void ReadDXFInsert();
void BuildDXFGroups();
// Gives back the layer table and the temporary data when no groups are built over them.
void ReleaseDXFWorkspace();
void SwapDXFYZ();

#endif
