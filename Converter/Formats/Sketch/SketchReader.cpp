/*
 * Imports a scene in two stages: text is parsed into a database of typed objects, then the
 * database is walked to build groups in model memory. The language resource must be loaded first,
 * since it defines the types, and the default objects are parsed before the file itself. The walk
 * recurses through assemblies, handing down a placement matrix and the attributes of the parent
 * group, and passes counts of surviving groups back up. Geometry is placed as its coordinates are
 * made. An abort can come at almost any step, so loops test for it and half-built data is not
 * filed after it.
 */
#include "SketchFormat.h"
#include "StyleGuide.h"

#include "../ReaderSteps.h"

#include "ContourJoining.h"
#include "GroupAttributes.h"
#include "HSVColour.h"
#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "NurbsTessellation.h"
#include "PString.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWHandle.h"
#include "FWResourceFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// The scene is reached from each 'design' through its model to the top assembly; every
// assembly and shape becomes a group, placed by its own translation, scale and orientation
// and then by those of the assemblies around it.

using styleguide::Code;
using styleguide::Database;
using styleguide::Value;

namespace {

constexpr int16_t kLanguageResource = 1000;
constexpr int16_t kPreludeResource = 2000;
// 262,144 bytes. A longer prelude is passed over without a report.
constexpr size_t kLongestPrelude = 0x40000;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Assemblies nest by name, so a file can chain them as deep as it likes: past this depth
// the import is refused rather than the builder's recursion let grow.
constexpr int kDeepestAssembly = 256;

// Says how a component becomes a group. kNone marks a type that is skipped, while kEmpty still
// makes and closes a group but reads no geometry for it.
enum class Builder { kNone, kCurve, kEmpty, kMesh, kFace, kSurface, kAssembly };

Builder BuilderOf(const std::string& type)
{
    struct Entry {
        const char* type;
        Builder builder;
    };
    static const Entry kBuilders[] = {
        {"circle", Builder::kCurve},       {"curve", Builder::kCurve},
        {"curveOnSurface", Builder::kCurve}, {"square", Builder::kCurve},
        {"squareOnSurface", Builder::kCurve}, {"plane", Builder::kEmpty},
        {"cube", Builder::kMesh},          {"polygonalSurface", Builder::kMesh},
        {"capSurface", Builder::kFace},    {"circleFace", Builder::kFace},
        {"face", Builder::kFace},          {"squareFace", Builder::kFace},
        {"extrude", Builder::kSurface},    {"revolve", Builder::kSurface},
        {"sphere", Builder::kSurface},     {"surface", Builder::kSurface},
        {"assembly", Builder::kAssembly},
    };
    // The match is exact, including case. A type that is not in the table gives kNone, and
    // Assembly then passes over the component.
    for (const Entry& e : kBuilders)
        if (type == e.type)
            return e.builder;
    return Builder::kNone;
}

int32_t Clamp255(double value)
{
    const double r = std::round(value);
    // Written as !(r > 0) so that a NaN, which fails every comparison, becomes 0 along with the
    // negatives. A value of 127.5 rounds to 128.
    return !(r > 0) ? 0 : r > 255 ? 255 : int32_t(r);
}

uint32_t WithRGB(uint32_t word, int32_t red, int32_t green, int32_t blue)
{
    // The top byte is kept from the old word; the three channels must already lie in 0 to 255, or
    // they would spill into their neighbours.
    return (word & 0xFF000000u) | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
}

int32_t Channel(uint32_t word, int shift)
{
    return int32_t(word >> shift & 0xFF);
}

bool LoadLanguage(Database& db)
{
    FWHandle handle = FWResGetResource(FWResMakeType("Styl"), kLanguageResource);
    // Read straight after the resource call, before another call can replace it.
    const int16_t error = FWResError();
    if (!handle || !*handle || error != 0) {
        // A missing resource can come back with no error set; -192, the system's code for a
        // resource not found, then stands in so that the report does not carry a zero.
        ReportOSError(PS("Could not load StyleGuide language resource"), error != 0 ? error : -192);
        return false;
    }
    FWHLock(handle);
    // The bytes are copied while the handle is locked, so the handle can be released before the
    // parser runs.
    const std::vector<unsigned char> data(reinterpret_cast<unsigned char*>(*handle),
                                          reinterpret_cast<unsigned char*>(*handle) +
                                              FWGetHandleSize(handle));
    FWHUnlock(handle);
    FWResReleaseResource(handle);
    return db.LoadLanguage(data.data(), data.size());
}

void ParsePrelude(Database& db)
{
    FWHandle handle = FWResGetResource(FWResMakeType("TEXT"), kPreludeResource);
    // The prelude is optional: without it the import goes on with no default objects and no
    // report.
    if (!handle || !*handle)
        return;
    size_t size = size_t(FWGetHandleSize(handle));
    const char* text = reinterpret_cast<const char*>(*handle);
    // Zero bytes at the end are trimmed so that they do not reach the parser as text.
    while (size > 0 && text[size - 1] == 0)
        --size;
    const std::string prelude(text, size);
    FWResReleaseResource(handle);
    if (!prelude.empty() && prelude.size() <= kLongestPrelude)
        db.ParseText(prelude, true);
}

// Walks the parsed database and makes the groups. It keeps a reference to the database, which must
// therefore outlive it, and the path of open assemblies, which is empty again between designs.
class SceneBuilder {
public:
    explicit SceneBuilder(Database& database) : db(database)
    {
        const int32_t setting = CurrentState()->curveSegments;
        // 0 means that no number of segments was set, and Segments then asks each geometry.
        segmentSetting = setting >= 1 ? setting : 0;
    }

    void BuildDesigns()
    {
        const int32_t design = db.FindType("design");
        if (design < 0)
            return;
        // A copy of the list, so the loop does not depend on the database's own vector staying
        // where it is.
        const std::vector<int32_t> designs = db.Types()[size_t(design)].objects;
        for (int32_t d : designs) {
            if (IsAborted())
                return;
            const int32_t model = db.Reference(d, "model", "model", 0);
            const int32_t world = model < 0 ? -1 : db.Reference(model, "world", "assembly", 0);
            // The top assembly has no matrix, parent or counts around it. Assembly tests the
            // parent alone, so the three must be null together or given together.
            if (world >= 0)
                Assembly(world, nullptr, nullptr, nullptr);
        }
    }

private:
    struct Counts {
        int32_t children = 0;
        int32_t descendants = 0;
    };

    std::string NameOf(int32_t object) const
    {
        const std::string& name = db.Objects()[size_t(object)].name;
        // A name that consists of just two quote marks counts as no name.
        return name == "\"\"" ? std::string() : name;
    }

    const std::string& TypeOf(int32_t object) const
    {
        return db.Types()[size_t(db.Objects()[size_t(object)].type)].name;
    }

    int32_t Segments(int32_t geometry)
    {
        // The user's setting wins over the geometry's smoothness, and 6 is used when neither is at
        // least 1.
        if (segmentSetting >= 1)
            return segmentSetting;
        const int32_t smoothness = db.Int(geometry, "smoothness");
        return smoothness >= 1 ? smoothness : 6;
    }

    // The object's own translation, scale and orientation, ahead of the matrix around it.
    ModelMatrix Placed(int32_t object, const ModelMatrix& around)
    {
        // Only the scale has starting values. The other two arrays rely on the database calls to
        // fill them, even for an object without the attribute.
        double t[3], s[3] = {1, 1, 1}, r[4];
        db.Vector(object, "translation", t);
        // The ones are overwritten only when the object gives a scale, so an object without one
        // keeps its size.
        if (db.Count(object, "scale", Code("VECT")) > 0)
            db.Vector(object, "scale", s);
        db.Vector4(object, "orientation", r);
        ModelMatrix local = kIdentityMatrix;
        TranslateMatrix(&local, t[0], t[1], t[2]);
        ScaleMatrix(&local, s[0], s[1], s[2]);
        // The orientation is an axis followed by an angle in degrees, so only the fourth number is
        // converted: 90 becomes about 1.5708.
        RotateMatrixAxis(&local, r[0], r[1], r[2], r[3] * kRadiansPerDegree);
        ModelMatrix result = around;
        PreMultiplyMatrix(&result, &local);
        return result;
    }

    // Replaces the whole word, with alpha in the top byte. A missing colour leaves the word as it
    // was, so the caller's default stays.
    void Colour(int32_t colour, uint32_t* word)
    {
        if (colour < 0)
            return;
        double hsv[3];
        db.Vector(colour, "value", hsv);
        auto limited = [](double v, double most) {
            const double r = std::round(v);
            return uint32_t(!(r > 0) ? 0 : r > most ? most : r);
        };
        // The hue is scaled so that 360 reaches the limit of 6144: an input of 120 becomes 2048.
        // Saturation and value run from 0 to 4096.
        uint32_t h = limited(hsv[0] * 17.0667, 6144);
        uint32_t s = limited(hsv[1] * 4096, 4096);
        uint32_t v = limited(hsv[2] * 4096, 4096);
        // The conversion works in place: from here on h, s and v hold red, green and blue.
        HSVToRGB(&h, &s, &v);
        *word = uint32_t(Clamp255(db.Real(colour, "alpha") * 255)) << 24 |
                (h >> 4 & 0xFF) << 16 | (s >> 4 & 0xFF) << 8 | (v >> 4 & 0xFF);
    }

    // Expects the attributes to hold the parent's already. An inheriting object returns at once
    // and keeps them; otherwise they are reset first, so an object with no material of its own
    // gets the defaults and not its parent's look.
    void Material(int32_t object, GroupAttributes* a)
    {
        if (db.Bool(object, "materialInherited?"))
            return;
        InitGroupAttributes(a);
        const int32_t m = db.Reference(object, "material", "material", 0);
        if (m < 0)
            return;
        // Tests whether the material gives an attribute at all, so that an absent one leaves the
        // default in place instead of being read as a value.
        auto has = [&](const char* name) { return db.Count(m, name, Code("FLOT")) > 0; };
        if (has("diffuseness")) {
            const int32_t d = Clamp255(db.Real(m, "diffuseness") * 255);
            a->colour4 = WithRGB(a->colour4, d, d, d);
        }
        if (has("cosinePower"))
            a->value1 = float(db.Real(m, "cosinePower"));
        // Must come before the specular step, which mixes from groupColour.
        Colour(db.Reference(m, "color", "color", 0), &a->groupColour);
        const int32_t glow = db.Reference(m, "incandescence", "color", 0);
        if (glow >= 0) {
            Colour(glow, &a->levelColour3);
            // The alpha that Colour puts in the top byte is cleared here, leaving just the three
            // channels.
            a->levelColour3 &= 0x00FFFFFFu;
        }
        if (has("specularColorSource")) {
            const double s = db.Real(m, "specularColorSource");
            const uint32_t g = a->groupColour;
            int32_t c[3];
            for (int k = 0; k < 3; ++k) {
                const int32_t own = Channel(g, 16 - 8 * k);
                // Blends from white at 0 to the object's own colour at 1. With s = 0.25 and a
                // channel of 100 the result is 25 + 191.25, rounded to 216.
                c[k] = s <= 0 ? 255 : s >= 1 ? own : Clamp255(s * own + (1 - s) * 255);
            }
            a->colour3 = WithRGB(a->colour3, c[0], c[1], c[2]);
        }
        if (has("transparency")) {
            const int32_t t = Clamp255(db.Real(m, "transparency") * 255);
            // The top byte runs opposite to the other three: a transparency of 0.25 gives t = 64
            // and a top byte of 191.
            a->levelColour1 = uint32_t(255 - t) << 24 | uint32_t(t) << 16 | uint32_t(t) << 8 | uint32_t(t);
        }
        if (has("specularFraction")) {
            // Scales the specular colour found above, so it must follow that step. The two
            // constants multiply to almost exactly 1, which leaves the fraction itself as the
            // factor.
            const double f = db.Real(m, "specularFraction") * 0.00392157 * 255;
            const uint32_t c = a->colour3;
            a->colour3 = WithRGB(c, Clamp255(Channel(c, 16) * f), Clamp255(Channel(c, 8) * f),
                                 Clamp255(Channel(c, 0) * f));
        }
        if (has("reflectivity")) {
            const int32_t r = Clamp255(db.Real(m, "reflectivity") * 255);
            a->levelColour2 = WithRGB(a->levelColour2, r, r, r);
        }
    }

    uint32_t PolygonColour(const BuildingGroup& b) const
    {
        // The top byte is forced full, so the alpha of the group's colour does not reach its
        // polygons.
        return b.group->attributes.groupColour | 0xFF000000u;
    }

    // Uses the group's matrix as it stands, so the full placement must be there before the first
    // point is made. The transform is done in double and narrowed to float at the end.
    ModelCoordinate* Point(BuildingGroup& b, double x, double y, double z)
    {
        TransformPoint(&x, &y, &z, &b.group->info.positionMatrix);
        return NewCoordinate(&b.coordinateCount, float(x), float(y), float(z));
    }

    // The polygons made behind a record at `record` move down over it.
    static void MoveDownOver(char* record, char* polygons)
    {
        if (IsAborted())
            return;
        // The ranges can overlap, hence memmove. With a record of 400 bytes and 1000 bytes of
        // polygons behind it, the 1000 bytes move down and the bottom drops by 400.
        std::memmove(record, polygons, size_t(gModelMemory.bottom - polygons));
        gModelMemory.bottom -= polygons - record;
    }

    // The curve of a geometry, its record taken at the bottom; null when it was refused.
    NurbsCurve* Curve(int32_t geometry, int32_t n, int32_t d)
    {
        NurbsCurve* curve = NewNurbsCurve(&gModelMemory.bottom, FreeSpaceEnd(), n, d,
                                          Segments(geometry));
        if (!curve)
            return nullptr;
        ControlPoints(geometry, "controlVertices", curve->points, n);
        // A curve of n points and degree d takes n + d - 1 knots: 4 points of degree 3 take 6. The
        // sum is made in 64 bits so that large numbers from the file cannot overflow it.
        Knots(geometry, "knots", curve->knots, int64_t(n) + d - 1);
        // Works on the points just read, so it has to come after ControlPoints.
        WeightCurvePoints(curve);
        return curve;
    }

    void ControlPoints(int32_t geometry, const char* name, NurbsPoint* points, int64_t count)
    {
        const std::vector<Value>* values = db.Values(geometry, name, Code("VEC4"));
        const size_t n = values ? values->size() : 0;
        // Stops at the shorter of the two lengths: surplus values in the file are ignored, and
        // points with no value keep what the new record held.
        for (int64_t i = 0; i < count && size_t(i) < n; ++i) {
            const std::vector<double>& v = (*values)[size_t(i)].numbers;
            points[i] = {v[0], v[1], v[2], v[3]};
        }
    }

    void Knots(int32_t geometry, const char* name, double* knots, int64_t count)
    {
        const std::vector<Value>* values = db.Values(geometry, name, Code("FLOT"));
        const size_t n = values ? values->size() : 0;
        for (int64_t i = 0; i < count && size_t(i) < n; ++i)
            knots[i] = (*values)[size_t(i)].numbers[0];
    }

    void CurvePart(BuildingGroup& b, int32_t geometry)
    {
        const int32_t n = db.Int(geometry, "numberOfControlVertices");
        const int32_t d = db.Int(geometry, "curveDegree");
        char* record = gModelMemory.bottom;
        NurbsCurve* curve = Curve(geometry, n, d);
        if (!curve)
            return;
        // Marks where the curve's record ends and its lines begin; MoveDownOver then reclaims the
        // record, which is needed only while the lines are made.
        char* polygons = gModelMemory.bottom;
        CurveToLines(b.group, &b.coordinateCount, &b.polygonCount, curve);
        MoveDownOver(record, polygons);
    }

    // Builds a table from vertex number to coordinate first, so that faces sharing a vertex share
    // one coordinate.
    void MeshPart(TableGroup& t, int32_t geometry)
    {
        BuildingGroup& b = t;
        const std::vector<Value>* vertices = db.Values(geometry, "vertices", Code("VERT"));
        const int32_t v = vertices ? int32_t(vertices->size()) : 0;
        if (!t.TakeVertexTable(v, "Out of memory reading coordinates", v))
            return;
        for (int32_t i = 0; i < v && !IsAborted(); ++i) {
            const std::vector<double>& p = (*vertices)[size_t(i)].numbers;
            // The position is in numbers 1 to 3 of the value; number 0 is not used.
            t.table[t.tableLength++] = Point(b, p[1], p[2], p[3]);
        }
        const size_t faces = t.coordinateCount > 0 ? db.ReferenceCount(geometry, "face", "polygonalSurfaceFace") : 0;
        for (size_t f = 0; f < faces && !IsAborted(); ++f) {
            const int32_t face = db.Reference(geometry, "face", "polygonalSurfaceFace", f);
            const std::vector<Value>* indices = face < 0 ? nullptr : db.Values(face, "vertices", Code("INTG"));
            const int64_t k = indices ? int64_t(indices->size()) : 0;
            // A polygon that does not fit ends the whole loop, not just this face. The loop is
            // left by break and not by return, so the table below is still dropped.
            if (!PolygonFits(k, "Out of memory adding polygon", b.polygonCount))
                break;
            ModelPolygon* polygon = NewPolygonAtBottom(int32_t(k), PolygonColour(b));
            ModelVertex* entries = PolygonVertices(polygon);
            for (int64_t j = 0; j < k; ++j) {
                const int32_t index = int32_t((*indices)[size_t(j)].numbers[0]);
                // Vertex numbers count from 0, so with 8 vertices 7 is the last one accepted.
                if (index < 0 || index >= v) {
                    ReportError(PS("Vertex out of range"), index);
                    break;
                }
                entries[j].coordinate = t.table[index];
            }
            if (IsAborted())
                break;
            InsertPolygon(&polygon, &b.polygonCount);
        }
        t.DropVertexTable();
    }

    // One polygon from 'VEC4' values; answers whether one was filed.
    bool FacePolygon(BuildingGroup& b, int32_t geometry, const char* name)
    {
        const std::vector<Value>* points = db.Values(geometry, name, Code("VEC4"));
        const int64_t k = points ? int64_t(points->size()) : 0;
        if (!PolygonFits(k, "Out of memory adding face polygon", b.polygonCount))
            return false;
        ModelPolygon* polygon = NewPolygonAtBottom(int32_t(k), PolygonColour(b));
        ModelVertex* entries = PolygonVertices(polygon);
        for (int64_t j = 0; j < k && !IsAborted(); ++j) {
            const std::vector<double>& p = (*points)[size_t(j)].numbers;
            entries[j].coordinate = Point(b, p[0], p[1], p[2]);
        }
        if (IsAborted())
            return false;
        // InsertPolygon can leave the count unchanged, so the answer comes from comparing the
        // count before and after.
        const int32_t before = b.polygonCount;
        InsertPolygon(&polygon, &b.polygonCount);
        return b.polygonCount > before;
    }

    // The polygons of a face's curves; answers how many were filed, each marked a hole when
    // `hole`.
    int32_t FaceCurves(BuildingGroup& b, int32_t geometry, const char* name, bool hole)
    {
        int32_t filed = 0;
        const size_t count = db.ReferenceCount(geometry, name, "curveShape");
        for (size_t i = 0; i < count && !IsAborted(); ++i) {
            const int32_t curveShape = db.Reference(geometry, name, "curveShape", i);
            if (curveShape < 0)
                continue;
            const int32_t n = db.Int(curveShape, "numberOfControlVertices");
            const int32_t d = db.Int(curveShape, "curveDegree");
            // Unusable curves are skipped one by one here. A curve that is refused later, when its
            // record is made, ends the loop instead and gives back the number filed so far.
            if (n < 2 || d < 1)
                continue;
            char* record = gModelMemory.bottom;
            NurbsCurve* curve = Curve(curveShape, n, d);
            if (!curve)
                return filed;
            char* polygons = gModelMemory.bottom;
            const int32_t before = b.polygonCount;
            CurveToPolygon(b.group, &b.coordinateCount, &b.polygonCount, curve);
            MoveDownOver(record, polygons);
            if (b.polygonCount > before) {
                ++filed;
                // After MoveDownOver the new polygon lies where the curve's record was, so the
                // record's address is now the polygon's.
                if (hole)
                    reinterpret_cast<ModelPolygon*>(record)->flags |= kContourHole;
            }
        }
        return filed;
    }

    // Perimeters and holes can each come as plain vertices or as curves, and all of them are filed
    // as separate polygons of the group. Joining waits until the last one is filed, because it
    // works on the group's polygons together.
    void FacePart(BuildingGroup& b, int32_t geometry)
    {
        FacePolygon(b, geometry, "perimeterVertices");
        FaceCurves(b, geometry, "perimeter", false);
        int32_t holes = 0;
        // Read after the perimeters are filed, since they move the bottom. The next polygon starts
        // at this address, and it is used only if FacePolygon says that one was filed.
        ModelPolygon* last = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
        if (FacePolygon(b, geometry, "holeVertices")) {
            last->flags |= kContourHole;
            ++holes;
        }
        holes += FaceCurves(b, geometry, "hole", true);
        // A face without holes keeps its polygons as they were filed, neither oriented nor joined.
        if (holes > 0 && !IsAborted()) {
            OrientContours(b.polygonStart, b.polygonCount);
            JoinHolesToPerimeters(b.polygonStart, &b.polygonCount);
        }
    }

    void SurfacePart(BuildingGroup& b, int32_t geometry)
    {
        const int32_t u = db.Int(geometry, "numControlVerticesInU");
        const int32_t v = db.Int(geometry, "numControlVerticesInV");
        const int32_t du = db.Int(geometry, "uDegree");
        const int32_t dv = db.Int(geometry, "vDegree");
        const int32_t segments = Segments(geometry);
        char* record = gModelMemory.bottom;
        NurbsSurface* surface = NewNurbsSurface(&gModelMemory.bottom, FreeSpaceEnd(), u, v, du,
                                                dv, segments, segments);
        if (!surface)
            return;
        // The product is made in 64 bits. A net of 4 by 5 points with degrees 3 and 2 takes 20
        // points, 6 knots in u and 6 in v.
        ControlPoints(geometry, "controlVertices", surface->points, int64_t(u) * v);
        Knots(geometry, "uKnots", surface->knotsU, int64_t(u) + du - 1);
        Knots(geometry, "vKnots", surface->knotsV, int64_t(v) + dv - 1);
        WeightSurfacePoints(surface);
        char* polygons = gModelMemory.bottom;
        SurfaceToQuads(b.group, &b.coordinateCount, &b.polygonCount, surface);
        MoveDownOver(record, polygons);
    }

    void Close(BuildingGroup& b, int32_t object)
    {
        PStr255 name;
        const std::string text = NameOf(object);
        // The name is a Pascal string whose first byte is its length, so longer names are cut at
        // 255 bytes.
        name[0] = uint8_t(text.size() > 255 ? 255 : text.size());
        std::memcpy(name + 1, text.data(), name[0]);
        CloseGroup(b.group, b.base, b.coordinateStart, b.polygonStart, &b.coordinateCount,
                   &b.polygonCount, name);
    }

    // Makes one group for a shape. A component without its shape object, or for which no group
    // could be made, leaves the counts alone.
    void Part(int32_t part, Builder builder, const ModelMatrix& around, const ModelGroup* parent,
              Counts* counts)
    {
        const std::string& type = TypeOf(part);
        TableGroup b;
        if (builder == Builder::kEmpty) {
            if (!b.Make())
                return;
            Close(b, part);
        } else {
            // The geometry's type is the component's type with a suffix: a cube refers to a
            // cubeShape.
            const int32_t geometry = db.Reference(part, "shape", type + "Shape", 0);
            if (geometry < 0 || !b.Make())
                return;
            // The placement sits in the group only while its points are made. It is set back to
            // identity before Close, since leaving it would place the coordinates twice.
            b.group->info.positionMatrix = Placed(part, around);
            // Copied before Material runs, because an inheriting object keeps exactly what it
            // finds here.
            b.group->attributes = parent->attributes;
            Material(part, &b.group->attributes);
            switch (builder) {
            case Builder::kCurve: CurvePart(b, geometry); break;
            case Builder::kMesh: MeshPart(b, geometry); break;
            case Builder::kFace: FacePart(b, geometry); break;
            case Builder::kSurface: SurfacePart(b, geometry); break;
            default: break;
            }
            b.group->info.positionMatrix = kIdentityMatrix;
            Close(b, part);
        }
        DiscardEmptyGroup(&b.group);
        // Tested after the discard, which can clear the pointer, so the parent counts only groups
        // that remain.
        if (b.group) {
            ++counts->children;
            ++counts->descendants;
        }
    }

    // Makes the assembly's own group, then its components inside it. The group is closed before
    // the first child is begun, so parents precede their children, and its counts are filled in
    // after the last one.
    void Assembly(int32_t assembly, const ModelMatrix* outer, const ModelGroup* parent,
                  Counts* counts)
    {
        const int32_t shape = db.Reference(assembly, "shape", "assemblyShape", 0);
        if (shape < 0 || IsAborted())
            return;
        // An assembly met again inside itself is left out there.
        for (int32_t open : path)
            if (open == assembly)
                return;
        // The path does not yet include this assembly, so 256 can be open at once and the next one
        // inside them is refused.
        if (int(path.size()) >= kDeepestAssembly) {
            ReportError(PS("Assemblies nested too deeply"), kDeepestAssembly);
            return;
        }
        BuildingGroup b;
        if (!b.Make())
            return;
        ModelMatrix around;
        if (parent) {
            around = *outer;
            b.group->attributes = parent->attributes;
        } else {
            double values[16];
            std::memcpy(values, kIdentityMatrix.m, sizeof values);
            // The top assembly starts from an identity with y and z exchanged, and everything
            // beneath it is placed through that matrix.
            SetMatrixSwappingYZ(&around, values);
        }
        const ModelMatrix placed = Placed(assembly, around);
        b.group->info.positionMatrix = placed;
        Material(assembly, &b.group->attributes);
        Close(b, assembly);
        ModelGroup* group = b.group;
        path.push_back(assembly);
        Counts own;
        // Each component is looked up by its own type below, so shapes and assemblies can be mixed
        // in one list.
        const size_t components = db.ReferenceCount(shape, "components", "");
        for (size_t i = 0; i < components && !IsAborted(); ++i) {
            const int32_t part = db.Reference(shape, "components", "", i);
            if (part < 0)
                continue;
            const Builder builder = BuilderOf(TypeOf(part));
            if (builder == Builder::kAssembly)
                Assembly(part, &placed, group, &own);
            else if (builder != Builder::kNone)
                Part(part, builder, placed, group, &own);
        }
        path.pop_back();
        if (IsAborted())
            return;
        // Every group is one record when the model is read into a single group: its
        // coordinates are in scene space already, and it has no children.
        if (CurrentState()->singleGroup) {
            group->info.positionMatrix = kIdentityMatrix;
            return;
        }
        // Filled in before the check for an empty group, so the record already shows its children
        // by then.
        group->info.childCount = own.children;
        group->info.descendantCount = own.descendants;
        DiscardEmptyGroup(&group);
        if (!group)
            return;
        // The top group keeps the exchange of y and z (its own placement is in its
        // children's coordinates).
        group->info.positionMatrix = parent ? kIdentityMatrix : around;
        if (parent) {
            ++counts->children;
            // Adds this group and everything beneath it. An assembly of two shapes and a
            // subassembly with three shapes has 3 children and 2 + 3 + 1 = 6 descendants.
            counts->descendants += own.descendants + 1;
        }
    }

    Database& db;
    int32_t segmentSetting = 0;
    std::vector<int32_t> path;  // the assemblies being built, outermost first
};

}  // namespace

// The prelude is parsed from its own text, so the input stays at the file's first line.
bool ImportSketch()
{
    // The delimiters and the quote character are set before anything is parsed.
    BeginTextInput();
    SetTextDelimiters(PS(" \t"));
    SetTextQuoteCharacter('"');
    BeginProgress(PS("Reading Sketch"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    Database db;
    // The order matters: types first, then the default objects written in them, then the file. A
    // failed language load skips both parses.
    if (!IsAborted() && LoadLanguage(db) && !IsAborted()) {
        ParsePrelude(db);
        if (!IsAborted())
            db.ParseInput(false);
    }
    StepProgress(InputPosition());
    // The text can be closed here because the builder reads only the database.
    EndTextInput();
    if (!IsAborted()) {
        SceneBuilder builder(db);
        builder.BuildDesigns();
    }
    // Reached after an abort as well, so every import ends through the same call.
    return FinishImport();
}
