#ifndef MODELCHECKSUM_H
#define MODELCHECKSUM_H

// A 64-bit checksum of the model in memory, bit for bit: the model header's counts and
// bounds, and per group (in list order) its record, attributes, names, chunks, every
// coordinate (creation order: colour, position, normal, texture coordinates, basis) and every
// polygon (stored order: count, colour, flags, and per vertex its flags and the number of its
// coordinate). Left out is what depends on addresses or the clock (pointers, time stamps) and
// the scratch words of the building and post-processing steps (a coordinate's link, a
// polygon's unused fourth word). Two imports that give the same checksum built the
// same model; the benchmarks and the differential tests compare it before and after a change.

#include "ModelMemory.h"
#include "Translation.h"
#include "TranslationState.h"

#include <cstdint>
#include <cstring>

class ModelChecksum {
public:
    void Word(uint32_t w)
    {
        fHash = (fHash ^ w) * 0x100000001B3ull;
        fHash ^= fHash >> 29;
    }
    void Words(const void* data, size_t count)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < count; ++i, p += 4) {
            uint32_t w;
            std::memcpy(&w, p, 4);
            Word(w);
        }
    }
    void Bytes(const void* data, size_t count)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < count; ++i)
            Word(p[i]);
    }
    void Name(const unsigned char* name) { Bytes(name, size_t(name[0]) + 1); }
    void Matrix(const ModelMatrix& m) { Bytes(&m, sizeof m); }
    uint64_t Value() const { return fHash; }

private:
    uint64_t fHash = 0xCBF29CE484222325ull;
};

inline uint64_t ChecksumModel()
{
    ModelChecksum sum;
    const TranslationState* s = CurrentState();
    if (s) {
        sum.Word(uint32_t(s->groupCount));
        sum.Word(uint32_t(s->totalCoordinates));
        sum.Word(uint32_t(s->totalPolygons));
        sum.Words(&s->countPoints, 5);
        sum.Words(s->modelBounds, 6);
    }
    for (const ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        const GroupInformation& info = g->info;
        sum.Word(uint32_t(info.coordinateCount));
        sum.Word(uint32_t(info.polygonCount));
        sum.Word(uint32_t(info.thirdCount));
        sum.Words(info.localBounds, 6);
        sum.Word(info.flags);
        sum.Name(info.name);
        sum.Word(uint32_t(uint16_t(info.groupNumber)));
        sum.Matrix(info.positionMatrix);
        sum.Matrix(info.normalMatrix);
        sum.Matrix(info.thirdMatrix);
        sum.Matrix(info.fourthMatrix);
        sum.Word(uint32_t(info.childCount));
        sum.Word(uint32_t(info.descendantCount));
        sum.Word(uint32_t(info.lastWord));
        const GroupAttributes& a = g->attributes;
        sum.Word(a.flags);
        sum.Word(a.groupColour);
        sum.Word(a.colour2);
        sum.Word(a.colour3);
        sum.Words(&a.value1, 1);
        sum.Word(a.levelColour1);
        sum.Words(&a.value2, 1);
        sum.Word(a.levelColour2);
        sum.Word(a.levelColour3);
        sum.Words(&a.value3, 1);
        sum.Words(&a.value4, 1);
        sum.Word(a.levelColour4);
        sum.Word(a.colour4);
        sum.Words(a.values5to11, 7);
        sum.Word(a.secondFlags);
        sum.Word(a.levelColour5);
        sum.Words(&a.value12, 1);
        sum.Word(a.levelColour6);
        sum.Words(a.values13to19, 7);
        sum.Words(a.values20to21, 2);
        sum.Name(g->displayName);
        sum.Word(uint32_t(g->index));
        sum.Words(g->worldBounds, 6);
        sum.Word(g->parent ? uint32_t(g->parent->index) : 0u);
        for (const ModelGroupChunk* c = g->firstChunk; c; c = c->next) {
            sum.Word(c->id);
            sum.Word(uint32_t(c->size));
            sum.Bytes(ChunkData(c), size_t(c->size > 0 ? c->size : 0));
        }
        const int32_t coordinates = info.coordinateCount;
        for (int32_t i = 0; i < coordinates; ++i) {
            const ModelCoordinate* c = GroupCoordinate(g, i);
            sum.Word(c->colour);
            sum.Words(c->position, 3);
            sum.Words(c->normal, 3);
            sum.Words(c->texture, 3);
            sum.Words(VertexBasis(*c), 9);
        }
        const ModelPolygon* p = g->polygons;
        for (int32_t i = 0; i < info.polygonCount && p; ++i, p = NextPolygon(p)) {
            sum.Word(uint32_t(p->vertexCount));
            sum.Word(p->colour);
            sum.Word(uint32_t(p->flags));
            const ModelVertex* v = PolygonVertices(p);
            for (int32_t k = 0; k < p->vertexCount; ++k) {
                sum.Word(v[k].flags);
                // The coordinate's number counted down from the group's coordinates pointer
                // (a coordinate of another group gets a number outside 0 .. count - 1).
                sum.Word(v[k].coordinate ? uint32_t(g->coordinates - v[k].coordinate - 1)
                                         : 0xFFFFFFFFu);
            }
        }
    }
    return sum.Value();
}

#endif
