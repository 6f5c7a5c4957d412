#include "3DMFFormat.h"
#include "3DMFReader.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The objects are read into a tree of nodes at the bottom of the model memory; once the file
// is read the groups are built behind the tree and moved down over it. Every object's size is
// cut to the range that encloses it, so no reader looks past its container or the file.
//
// A group's descendants are summed when it closes (at its 'endg', or at the end of the file
// for a group left open), and the tree is walked through its parent links, so that deep
// nesting costs neither quadratic time nor the stack.

Reader3DMF g3DMF;

namespace {

constexpr int64_t kObjectHeader = 8;
constexpr int32_t kMaxSubdivision = 1024;

// What a reference leads to is worked out once per entry: an object that is itself a
// reference (or a container whose first member is one) is a hop to the next entry, and every
// entry of a chain of hops is resolved to the object at its end, or to nothing when the chain
// leads back into itself or out of the file.
enum class Resolution3DMF : uint8_t { kUnknown, kVisiting, kObject, kNothing };

struct Reference3DMF {
    uint32_t id;
    Resolution3DMF resolution;
    int32_t hop;  // while visiting: the entry the object leads to, -1 for none
    uint64_t location;
    uint64_t target;  // kObject: where the object at the end of the chain lies
};

struct ReaderExtras {
    Reference3DMF* references = nullptr;
    int32_t referenceCount = 0;
    GroupNode3DMF* root = nullptr;
    // What the references may still read, in bytes of objects: a file cannot have the same
    // small objects read again and again without end through chains of references.
    int64_t referenceBudget = 0;
    uint32_t steps = 0;
};

ReaderExtras gExtras;

void StepIfDue()
{
    if ((++gExtras.steps & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

// Whether a count read from the file or the settings is usable, and the value to use.
int32_t ClampSubdivision(double count)
{
    if (!(count >= 1.0))
        return 1;
    return count > kMaxSubdivision ? kMaxSubdivision : int32_t(count);
}

void SubdivisionFromSettings()
{
    const TranslationState* state = CurrentState();
    g3DMF.uCount = ClampSubdivision(state->subdivisionU);
    g3DMF.vCount = ClampSubdivision(state->subdivisionV);
    g3DMF.tolerance = float(state->subdivisionTolerance);
    g3DMF.method = state->subdivisionMethod;
}

uint8_t ColourByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 255;
    return uint8_t(int32_t(c * 255.0f + 0.5f));
}

// r, g, b singles into the colour word, whose flag byte stays.
void ReadColour(uint32_t* word)
{
    const uint32_t r = ColourByte(ReadFloatLE());
    const uint32_t g = ColourByte(ReadFloatLE());
    const uint32_t b = ColourByte(ReadFloatLE());
    *word = (*word & 0xFF000000u) | r << 16 | g << 8 | b;
}

void ReadSingles(float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = ReadFloatLE();
}

// The next object of a range that ends at `end`: its type and the end of its data, cut to
// the range. False when fewer than the header's bytes are left.
bool NextObject(int64_t end, uint32_t* type, int64_t* dataEnd)
{
    // An object of no data at the end of its range is still read: a box without data is
    // the unit cube.
    if (IsAborted() || InputLeftBefore(end) < kObjectHeader)
        return false;
    StepIfDue();
    *type = ReadUInt32LE();
    const int64_t size = ReadUInt32LE();
    const int64_t left = InputLeftBefore(end);
    *dataEnd = InputPosition() + std::min(size, std::max<int64_t>(left, 0));
    return !IsAborted();
}

GroupNode3DMF* NewGroupNode(GroupNode3DMF* parent)
{
    void* p;
    if (!AllocFromBottom(int32_t(sizeof(GroupNode3DMF)), &p))
        return nullptr;
    GroupNode3DMF* node = static_cast<GroupNode3DMF*>(p);
    std::memset(node, 0, sizeof *node);
    node->parent = parent;
    node->open = true;
    if (parent) {
        if (parent->lastChild)
            parent->lastChild->nextSibling = node;
        else
            parent->firstChild = node;
        parent->lastChild = node;
        ++parent->childCount;
    }
    return node;
}

// The node's subtree is complete: its parent counts it and what it holds.
void CloseGroupNode(GroupNode3DMF* node)
{
    if (!node->open)
        return;
    node->open = false;
    if (node->parent)
        node->parent->descendantCount += node->descendantCount + 1;
}

void ReadNameObject(int64_t dataEnd, int64_t end, GroupNode3DMF* group);
void ReadAttributeSet(int64_t dataEnd, int64_t end, GroupNode3DMF* group, Attributes3DMF* a);
void ReadObject(int64_t end);

// ---- header and table of contents ------------------------------------------------------------

bool ReadTableOfContents(uint64_t location)
{
    // Each table is read once: a chain that leads back to an earlier table ends there.
    int32_t tables = 0;
    while (location != 0 && !IsAborted() && tables < 1024) {
        ++tables;
        if (g3DMF.fileSize < 28 || location > uint64_t(g3DMF.fileSize) - 28)
            break;
        SeekInput(int32_t(location));
        const uint32_t type = ReadUInt32LE();
        const uint32_t size = ReadUInt32LE();
        if (type != Code3DMF("toc ") || size <= 27)
            break;
        const int64_t end = InputPosition() + std::min<int64_t>(size, InputLeftBefore(g3DMF.fileSize));
        const uint64_t next = ReadUInt64LE();
        ReadUInt32LE();  // reference seed
        ReadUInt32LE();  // type seed
        ReadUInt32LE();  // entry type
        const uint32_t entrySize = ReadUInt32LE();
        const uint32_t entryCount = ReadUInt32LE();
        if (IsAborted())
            return false;
        if (entrySize >= 12 && uint64_t(size) - 28 >= uint64_t(entryCount) * entrySize &&
            int64_t(entryCount) * entrySize <= InputLeftBefore(end)) {
            const uint64_t bytes = uint64_t(entryCount) * sizeof(Reference3DMF);
            if (bytes + kArenaAlignment >= uint64_t(FreeModelBytes())) {
                ReportError(PS("Out of memory reading table of contents"),
                            int32_t(std::min<uint64_t>(uint64_t(entryCount) * 12, INT32_MAX)));
                return false;
            }
            Reference3DMF* records = reinterpret_cast<Reference3DMF*>(gModelMemory.bottom);
            gModelMemory.bottom += ArenaSize(size_t(bytes));
            if (!gExtras.references)
                gExtras.references = records;
            for (uint32_t i = 0; i < entryCount && !IsAborted(); ++i) {
                Reference3DMF& r = gExtras.references[gExtras.referenceCount++];
                r.id = ReadUInt32LE();
                r.location = ReadUInt64LE();
                r.resolution = Resolution3DMF::kUnknown;
                r.hop = -1;
                r.target = 0;
                SkipInput(int32_t(entrySize - 12));
            }
        }
        location = next;
    }
    return !IsAborted();
}

bool Read3DMFHeader()
{
    gExtras.references = nullptr;
    gExtras.referenceCount = 0;
    if (g3DMF.fileSize < 24)
        return false;
    const uint32_t magic = ReadUInt32LE();
    const uint32_t headerSize = ReadUInt32LE();
    if (magic == Code3DMF("FMD3")) {
        ReportMessage(PS("Big-endian 3DMF files cannot be read: only little-endian ones"));
        return false;
    }
    if (magic != Code3DMF("3DMF") || headerSize < 16)
        return false;
    ReadUInt16LE();  // major version
    ReadUInt16LE();  // minor version
    ReadUInt32LE();  // flags
    const uint64_t location = ReadUInt64LE();
    if (!ReadTableOfContents(location))
        return false;
    // By id, for the look-ups; the first entry of an id stays the one that counts.
    std::stable_sort(gExtras.references, gExtras.references + gExtras.referenceCount,
                     [](const Reference3DMF& a, const Reference3DMF& b) { return a.id < b.id; });
    SeekInput(24);
    return !IsAborted();
}

// ---- transforms and styles ------------------------------------------------------------------

void ReadMatrix(int64_t size)
{
    if (size < 64)
        return;
    ModelMatrix m;
    for (auto& row : m.m)
        for (double& v : row)
            v = ReadFloatLE();
    MultiplyMatrix(&g3DMF.matrix, &m);
}

void Rotate(uint32_t axis, double angle)
{
    const double s = std::sin(angle), c = std::cos(angle);
    switch (axis) {
    case 0: RotateMatrixX(&g3DMF.matrix, s, c); break;
    case 1: RotateMatrixY(&g3DMF.matrix, s, c); break;
    case 2: RotateMatrixZ(&g3DMF.matrix, s, c); break;
    default: break;
    }
}

void ReadTransform(uint32_t type, int64_t size)
{
    ModelMatrix& m = g3DMF.matrix;
    float v[7];
    if (type == Code3DMF("trns") && size >= 12) {
        ReadSingles(v, 3);
        TranslateMatrix(&m, v[0], v[1], v[2]);
    } else if (type == Code3DMF("scal") && size >= 12) {
        ReadSingles(v, 3);
        ScaleMatrix(&m, v[0], v[1], v[2]);
    } else if (type == Code3DMF("mtrx")) {
        ReadMatrix(size);
    } else if (type == Code3DMF("rott") && size >= 8) {
        const uint32_t axis = ReadUInt32LE();
        Rotate(axis, ReadFloatLE());
    } else if (type == Code3DMF("rtap") && size >= 20) {
        const uint32_t axis = ReadUInt32LE();
        ReadSingles(v, 4);
        TranslateMatrix(&m, -v[1], -v[2], -v[3]);
        Rotate(axis, v[0]);
        TranslateMatrix(&m, v[1], v[2], v[3]);
    } else if (type == Code3DMF("rtaa") && size >= 28) {
        ReadSingles(v, 7);
        TranslateMatrix(&m, -v[0], -v[1], -v[2]);
        RotateMatrixAxis(&m, v[3], v[4], v[5], v[6]);
        TranslateMatrix(&m, v[0], v[1], v[2]);
    } else if (type == Code3DMF("qtrn") && size >= 16) {
        ReadSingles(v, 4);
        const ModelQuaternion q{v[1], v[2], v[3], v[0]};
        ModelMatrix r;
        QuaternionToMatrix(&q, &r);
        MultiplyMatrix(&m, &r);
    }
}

void ReadSubdivisionStyle(int64_t size)
{
    const bool keep = CurrentState()->overrideSubdivision != 0;
    const uint32_t method = size >= 4 ? ReadUInt32LE() : 2;
    if (method == 0 && size >= 12) {
        const float c1 = ReadFloatLE(), c2 = ReadFloatLE();
        if (!keep) {
            g3DMF.uCount = ClampSubdivision(c1);
            g3DMF.vCount = ClampSubdivision(c2);
            g3DMF.method = 1;
        }
    } else if (method == 1 && size >= 8) {
        const float c1 = ReadFloatLE();
        if (!keep) {
            g3DMF.tolerance = c1;
            g3DMF.method = 0;
        }
    } else {
        SubdivisionFromSettings();
    }
}

// ---- groups, references, containers ---------------------------------------------------------

void BeginGroup()
{
    if (GroupNode3DMF* node = NewGroupNode(g3DMF.current))
        g3DMF.current = node;
}

void EndGroup()
{
    GroupNode3DMF* node = g3DMF.current;
    if (node->parent) {
        CloseGroupNode(node);
        g3DMF.current = node->parent;
    }
}

Reference3DMF* FindReference(uint32_t id)
{
    Reference3DMF* end = gExtras.references + gExtras.referenceCount;
    Reference3DMF* r = std::lower_bound(gExtras.references, end, id,
                                        [](const Reference3DMF& a, uint32_t b) { return a.id < b; });
    return r != end && r->id == id ? r : nullptr;
}

// The id of the reference that the object at `location` is, directly or as the first member
// of a container, with the sizes cut as reading the object would cut them; 0 when the object
// is something else.
uint32_t HopAt(uint64_t location, bool* isObject)
{
    *isObject = false;
    const int64_t fileSize = g3DMF.fileSize;
    if (location >= uint64_t(fileSize) - kObjectHeader)
        return 0;
    SeekInput(int32_t(location));
    uint32_t type = ReadUInt32LE();
    const int64_t objectSize = ReadUInt32LE();
    int64_t end = InputPosition() + std::min(objectSize, std::max<int64_t>(InputLeftBefore(fileSize), 0));
    if (type == Code3DMF("cntr")) {
        if (InputLeftBefore(end) < kObjectHeader) {
            *isObject = true;
            return 0;
        }
        type = ReadUInt32LE();
        const int64_t size = ReadUInt32LE();
        end = InputPosition() + std::min<int64_t>(size, std::max<int64_t>(InputLeftBefore(end), 0));
        if (type != Code3DMF("rfrn")) {
            *isObject = true;
            return 0;
        }
    } else if (type != Code3DMF("rfrn")) {
        *isObject = true;
        return 0;
    }
    return InputLeftBefore(end) >= 4 ? ReadUInt32LE() : 0;
}

// Follows the chain of hops from r to its end, without recursion, and resolves every entry
// on it; each entry is visited once in the whole import.
void Resolve(Reference3DMF* r)
{
    Reference3DMF* const chain = r;
    Resolution3DMF resolution = Resolution3DMF::kNothing;
    uint64_t target = 0;
    while (!IsAborted()) {
        if (r->resolution == Resolution3DMF::kObject || r->resolution == Resolution3DMF::kNothing) {
            resolution = r->resolution;
            target = r->target;
            break;
        }
        if (r->resolution == Resolution3DMF::kVisiting)
            break;  // back into the chain: nothing to read
        r->resolution = Resolution3DMF::kVisiting;
        r->hop = -1;
        bool isObject = false;
        const uint32_t next = HopAt(r->location, &isObject);
        if (isObject) {
            resolution = Resolution3DMF::kObject;
            target = r->location;
            break;
        }
        Reference3DMF* following = next != 0 ? FindReference(next) : nullptr;
        if (!following)
            break;
        r->hop = int32_t(following - gExtras.references);
        r = following;
    }
    // The chain again, each entry taking its outcome.
    for (Reference3DMF* e = chain; e->resolution == Resolution3DMF::kVisiting;) {
        e->resolution = resolution;
        e->target = target;
        if (e->hop < 0)
            break;
        e = gExtras.references + e->hop;
    }
}

void ReadReference(int64_t dataEnd)
{
    const uint32_t id = InputLeftBefore(dataEnd) >= 4 ? ReadUInt32LE() : 0;
    if (id == 0 || IsAborted())
        return;
    Reference3DMF* r = FindReference(id);
    if (!r)
        return;
    const int64_t back = InputPosition();
    if (r->resolution == Resolution3DMF::kUnknown)
        Resolve(r);
    if (r->resolution == Resolution3DMF::kObject && !IsAborted()) {
        // The object at the end of a chain is no reference, so reading it never comes back
        // here: the depth stays one whatever the file.
        SeekInput(int32_t(r->target));
        SkipInput(4);
        const int64_t objectSize = int64_t(ReadUInt32LE()) + kObjectHeader;
        SeekInput(int32_t(r->target));
        const int64_t cost = std::min<int64_t>(objectSize, g3DMF.fileSize - int64_t(r->target));
        if (cost <= gExtras.referenceBudget && !IsAborted()) {
            gExtras.referenceBudget -= cost;
            ReadObject(g3DMF.fileSize);
        }
    }
    SeekInput(int32_t(back));
}

void ReadContainer(int64_t dataEnd)
{
    uint32_t type;
    int64_t memberEnd;
    if (!NextObject(dataEnd, &type, &memberEnd))
        return;
    const int64_t memberSize = memberEnd - InputPosition();
    const Object3DMF object{memberSize, dataEnd - memberEnd};
    if (type == Code3DMF("rfrn")) {
        ReadReference(memberEnd);
    } else if (type == Code3DMF("attr")) {
        ReadAttributeSet(memberEnd, dataEnd, g3DMF.current, &g3DMF.defaults);
    } else if (type == Code3DMF("name")) {
        ReadNameObject(memberEnd, dataEnd, g3DMF.current);
    } else if (Is3DMFGeometry(type)) {
        Read3DMFGeometry(type, object, g3DMF.current);
    }
}

void ReadObject(int64_t end)
{
    uint32_t type;
    int64_t dataEnd;
    if (!NextObject(end, &type, &dataEnd))
        return;
    const int64_t size = dataEnd - InputPosition();
    switch (type) {
    case Code3DMF("cntr"): ReadContainer(dataEnd); break;
    case Code3DMF("bgng"): BeginGroup(); break;
    case Code3DMF("endg"): EndGroup(); break;
    case Code3DMF("rfrn"): ReadReference(dataEnd); break;
    case Code3DMF("sbdv"): ReadSubdivisionStyle(size); break;
    case Code3DMF("trns"):
    case Code3DMF("scal"):
    case Code3DMF("mtrx"):
    case Code3DMF("rott"):
    case Code3DMF("rtap"):
    case Code3DMF("rtaa"):
    case Code3DMF("qtrn"): ReadTransform(type, size); break;
    default:
        if (Is3DMFGeometry(type))
            Read3DMFGeometry(type, Object3DMF{size, 0}, g3DMF.current);
        break;
    }
    Skip3DMFTo(dataEnd);
}

void Read3DMFObjects()
{
    InitAttributes3DMF(&g3DMF.defaults);
    SetIdentityMatrix(&g3DMF.matrix);
    SubdivisionFromSettings();
    g3DMF.current = gExtras.root;
    while (!IsAborted() && InputLeftBefore(g3DMF.fileSize) >= kObjectHeader)
        ReadObject(g3DMF.fileSize);
    // Groups left open close at the end of the file, the innermost first.
    for (GroupNode3DMF* node = g3DMF.current; node && node != gExtras.root; node = node->parent)
        CloseGroupNode(node);
}

// ---- attribute sets and names ---------------------------------------------------------------

void ReadNameObject(int64_t dataEnd, int64_t end, GroupNode3DMF* group)
{
    Skip3DMFTo(dataEnd);
    uint32_t type;
    int64_t objectEnd;
    while (NextObject(end, &type, &objectEnd)) {
        if (type == Code3DMF("strc") && group && group->name[0] == 0) {
            unsigned char name[32];
            name[0] = 0;
            while (InputLeftBefore(objectEnd) > 0 && name[0] < 31 && !IsAborted()) {
                const uint8_t c = ReadUInt8();
                if (c == 0)
                    break;
                name[++name[0]] = c;
            }
            std::memcpy(group->name, name, size_t(name[0]) + 1);
        }
        Skip3DMFTo(objectEnd);
    }
}

// The first member of a container that ends at `end`; false (the container skipped) when it
// has none.
bool ContainerMember(int64_t end, uint32_t* type, int64_t* memberEnd)
{
    if (!NextObject(end, type, memberEnd)) {
        Skip3DMFTo(end);
        return false;
    }
    return true;
}

void ReadAttributeSet(int64_t dataEnd, int64_t end, GroupNode3DMF* group, Attributes3DMF* a)
{
    struct Colour {
        uint32_t type, bit;
        uint32_t* word;
    };
    struct Singles {
        uint32_t type, bit;
        float* values;
        int32_t count;
    };
    const Colour colours[] = {{Code3DMF("kdif"), kHasDiffuse3DMF, &a->diffuse},
                              {Code3DMF("kspc"), kHasSpecular3DMF, &a->specular},
                              {Code3DMF("kxpr"), kHasTransparency3DMF, &a->transparency}};
    const Singles singles[] = {{Code3DMF("cspc"), kHasSpecularControl3DMF, &a->specularControl, 1},
                               {Code3DMF("sruv"), kHasSurfaceUV3DMF, a->surfaceUV, 2},
                               {Code3DMF("shuv"), kHasShadingUV3DMF, a->shadingUV, 2},
                               {Code3DMF("srtn"), kHasTangent3DMF, a->tangent, 6},
                               {Code3DMF("nrml"), kHasNormal3DMF, a->normal, 3}};
    Skip3DMFTo(dataEnd);
    uint32_t type;
    int64_t objectEnd;
    while (NextObject(end, &type, &objectEnd)) {
        const int64_t size = objectEnd - InputPosition();
        for (const Colour& c : colours)
            if (type == c.type && size >= 12) {
                ReadColour(c.word);
                a->present |= c.bit;
            }
        for (const Singles& v : singles)
            if (type == v.type && size >= 4 * v.count) {
                ReadSingles(v.values, v.count);
                a->present |= v.bit;
            }
        if (type == Code3DMF("camb") && size >= 4) {
            const uint32_t c = ColourByte(ReadFloatLE());
            a->ambient = (a->ambient & 0xFF000000u) | c << 16 | c << 8 | c;
            a->present |= kHasAmbient3DMF;
        } else if (type == Code3DMF("cntr")) {
            uint32_t member;
            int64_t memberEnd;
            if (ContainerMember(objectEnd, &member, &memberEnd) && member == Code3DMF("name") && group)
                ReadNameObject(memberEnd, objectEnd, group);
        }
        Skip3DMFTo(objectEnd);
    }
}

// ---- attribute set lists --------------------------------------------------------------------

// Applies the k-th attribute set of a list to its element.
struct ListPlacement {
    uint32_t packing;
    const uint32_t* indices;
    int64_t indexCount;
    int64_t next = 0;     // include: position in the indices; exclude: the next element
    int64_t skipped = 0;  // exclude: the next index to skip
    int64_t previous = -1;

    int64_t NextElement()
    {
        if (packing == 0) {
            const int64_t e = next < indexCount ? int64_t(indices[next]) : previous + 1;
            ++next;
            previous = e;
            return e;
        }
        while (skipped < indexCount && int64_t(indices[skipped]) <= next) {
            if (int64_t(indices[skipped]) == next)
                ++next;
            ++skipped;
        }
        return next++;
    }
};

void ReadAttributeList(int64_t dataEnd, int64_t end, GeometryNode3DMF* node, bool faces)
{
    const bool applies = faces ? node->faceTable && node->faceCount > 0 : node->vertexCount > 0;
    if (!applies || InputLeftBefore(dataEnd) < 12) {
        Skip3DMFTo(end);
        return;
    }
    const uint32_t objectCount = ReadUInt32LE();
    const uint32_t packing = ReadUInt32LE();
    const uint32_t indexCount = ReadUInt32LE();
    if (packing > 1 || objectCount == 0 || int64_t(indexCount) * 4 > InputLeftBefore(dataEnd)) {
        Skip3DMFTo(end);
        return;
    }
    char* const mark = gModelMemory.top;
    void* room = nullptr;
    if (indexCount > 0 && !AllocFromTop(int32_t(indexCount * 4), &room))
        return;
    uint32_t* indices = static_cast<uint32_t*>(room);
    for (uint32_t i = 0; i < indexCount; ++i)
        indices[i] = ReadUInt32LE();
    Skip3DMFTo(dataEnd);
    ListPlacement place{packing, indices, indexCount};
    uint32_t type;
    int64_t objectEnd;
    while (NextObject(end, &type, &objectEnd)) {
        uint32_t member;
        int64_t memberEnd;
        if (type == Code3DMF("cntr") && ContainerMember(objectEnd, &member, &memberEnd) &&
            member == Code3DMF("attr")) {
            Attributes3DMF set;
            InitAttributes3DMF(&set);
            ReadAttributeSet(memberEnd, objectEnd, nullptr, &set);
            const int64_t e = place.NextElement();
            if (faces && e >= 0 && e < node->faceCount) {
                if (set.present & kHasDiffuse3DMF)
                    node->faceTable[e]->colour = set.diffuse;
            } else if (!faces && e >= 0 && e < node->vertexCount) {
                Vertex3DMF& v = node->vertices[e];
                if (set.present & kHasDiffuse3DMF)
                    v.colour = set.diffuse;
                if (set.present & kHasNormal3DMF)
                    std::memcpy(v.normal, set.normal, sizeof v.normal);
            }
        }
        Skip3DMFTo(objectEnd);
    }
    gModelMemory.top = mark;
}

// The 'attr' containers among a cap set's sub-objects, into the record.
void ReadCapSet(int64_t dataEnd, int64_t end, GroupNode3DMF* group, Attributes3DMF* a)
{
    Skip3DMFTo(dataEnd);
    uint32_t type;
    int64_t objectEnd;
    while (NextObject(end, &type, &objectEnd)) {
        uint32_t member;
        int64_t memberEnd;
        if (type == Code3DMF("cntr") && ContainerMember(objectEnd, &member, &memberEnd) &&
            member == Code3DMF("attr") && a)
            ReadAttributeSet(memberEnd, objectEnd, group, a);
        Skip3DMFTo(objectEnd);
    }
}

// ---- building the groups --------------------------------------------------------------------

GroupNode3DMF* NextInPreorder(GroupNode3DMF* node)
{
    if (node->firstChild)
        return node->firstChild;
    while (node && !node->nextSibling)
        node = node->parent;
    return node ? node->nextSibling : nullptr;
}

void CopyAttributes(const Attributes3DMF& a, GroupAttributes* g)
{
    g->groupColour = a.diffuse;
    g->colour2 = a.ambient;
    g->colour3 = a.specular;
    g->value1 = a.specularControl;
    g->levelColour1 = a.transparency;
}

void BuildNode(GroupNode3DMF* node)
{
    BuildingGroup build;
    if (!build.Make())
        return;
    ModelGroup* group = build.group;
    bool ownColours = false;
    if (node->firstGeometry)
        CopyAttributes(node->firstGeometry->attributes, &group->attributes);
    for (GeometryNode3DMF* g = node->firstGeometry; g && !IsAborted(); g = g->next) {
        for (Face3DMF* f = g->firstFace; f && !IsAborted(); f = f->next) {
            const int32_t n = f->vertexCount;
            if (n <= 0)
                continue;
            if (PolygonRecordSize(n) + uint64_t(n) * kCoordinateRecordSize + kArenaAlignment >=
                uint64_t(FreeModelBytes())) {
                ReportError(PS("Out of memory building polygons"), build.polygonCount);
                break;
            }
            ModelPolygon* polygon =
                NewPolygonAtBottom(n, f->colour != 0 ? f->colour : g->attributes.diffuse);
            ModelVertex* entries = PolygonVertices(polygon);
            const Vertex3DMF* v = FaceVertices3DMF(f);
            for (int32_t i = 0; i < n && !IsAborted(); ++i) {
                ModelCoordinate* c =
                    NewCoordinate(&build.coordinateCount, v[i].position[0], v[i].position[1],
                                  -v[i].position[2]);
                if (c) {
                    std::memcpy(c->normal, v[i].normal, sizeof c->normal);
                    c->colour = v[i].colour != 0 ? v[i].colour : g->attributes.diffuse;
                    ownColours = ownColours || v[i].colour != 0;
                }
                entries[i].coordinate = c;
            }
            InsertPolygon(&polygon, &build.polygonCount);
        }
    }
    group->info.flags |= kGroupHasNormals;
    if (ownColours)
        group->info.flags |= kGroupHasColours;
    PStr255 name;
    if (node->name[0] != 0) {
        PStrCpy(name, node->name);
    } else {
        PStrCpy(name, PS("Group "));
        PStrAppend(name, PStrLongStr(CurrentState()->groupCount));
    }
    group->info.childCount = node->childCount;
    group->info.descendantCount = node->descendantCount;
    CloseGroup(group, build.base, build.coordinateStart, build.polygonStart,
               &build.coordinateCount, &build.polygonCount, name);
}

void Build3DMFGroups(GroupNode3DMF* root, char* start)
{
    int32_t built = 0;
    GroupNode3DMF* node = root->firstGeometry ? root : NextInPreorder(root);
    for (; node && !IsAborted(); node = NextInPreorder(node)) {
        if ((++built & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(g3DMF.fileSize);
        BuildNode(node);
    }
    if (IsAborted())
        return;
    if (ModelGroup* first = gModelMemory.firstGroup) {
        char* const groups = reinterpret_cast<char*>(first);
        if (groups > start)
            RelocateGroups(first, int32_t(start - groups));
    }
}

}  // namespace

void InitAttributes3DMF(Attributes3DMF* a)
{
    std::memset(a, 0, sizeof *a);
    a->diffuse = 0xFFFFFFFFu;
    a->specular = 0xFFFFFFFFu;
    a->specularControl = 60.0f;
    a->transparency = 0xFF000000u;
    a->ambient = 0xFFFFFFFFu;
}

void Skip3DMFTo(int64_t end)
{
    if (!IsAborted() && InputLeftBefore(end) != 0)
        PlaceInputAt(end);
}

void Read3DMFGeometryExtras(int64_t subBytes, GroupNode3DMF* group, GeometryNode3DMF* node,
                            Attributes3DMF* bottom, Attributes3DMF* top, uint32_t* caps)
{
    const int64_t end = InputPosition() + subBytes;
    uint32_t type;
    int64_t objectEnd;
    while (NextObject(end, &type, &objectEnd)) {
        if (type == Code3DMF("caps")) {
            if (InputLeftBefore(objectEnd) >= 4) {
                const uint32_t flags = ReadUInt32LE();
                if (caps)
                    *caps = flags;
            }
        } else if (type == Code3DMF("cntr")) {
            uint32_t member;
            int64_t memberEnd;
            if (ContainerMember(objectEnd, &member, &memberEnd)) {
                switch (member) {
                case Code3DMF("attr"):
                    ReadAttributeSet(memberEnd, objectEnd, group, &node->attributes);
                    if (bottom)
                        *bottom = node->attributes;
                    if (top)
                        *top = node->attributes;
                    break;
                case Code3DMF("tcas"): ReadCapSet(memberEnd, objectEnd, group, top); break;
                case Code3DMF("bcas"): ReadCapSet(memberEnd, objectEnd, group, bottom); break;
                case Code3DMF("fcas"):
                    ReadCapSet(memberEnd, objectEnd, group, &node->attributes);
                    break;
                case Code3DMF("fasl"):
                case Code3DMF("gasl"): ReadAttributeList(memberEnd, objectEnd, node, true); break;
                case Code3DMF("vasl"): ReadAttributeList(memberEnd, objectEnd, node, false); break;
                case Code3DMF("name"): ReadNameObject(memberEnd, objectEnd, group); break;
                default: break;
                }
            }
        }
        Skip3DMFTo(objectEnd);
    }
    Skip3DMFTo(end);
}

bool Import3DMF()
{
    ResetInput();
    g3DMF = Reader3DMF();
    gExtras = ReaderExtras();
    g3DMF.fileSize = InputSize();
    char* const start = gModelMemory.bottom;
    if (!Read3DMFHeader()) {
        CloseInput();
        gModelMemory.bottom = start;
        return false;
    }
    // References may read up to 32 times the file (and a megabyte) of objects again.
    gExtras.referenceBudget = int64_t(g3DMF.fileSize) * 32 + (int64_t(1) << 20);
    BeginProgress(PS("Reading 3DMF"), PS("File Position"), 1, g3DMF.fileSize);
    RefreshProgress();
    gExtras.root = NewGroupNode(nullptr);
    if (gExtras.root && !IsAborted())
        Read3DMFObjects();
    if (!IsAborted()) {
        StepProgress(g3DMF.fileSize);
        Build3DMFGroups(gExtras.root, start);
    }
    const bool built = FinishImport();
    CloseInput();
    return built;
}
