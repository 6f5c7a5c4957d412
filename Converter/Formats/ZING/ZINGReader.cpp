#include "ZINGFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// The whole file is read into the bottom of the model memory and taken apart there. Every
// offset of the header and every face's index count is checked against the file before it is
// used: a table outside the file, or a face whose indices would run past the start of the
// file or backwards, is refused with its number.

namespace {

constexpr int32_t kHeaderSize = 36;
constexpr int32_t kVertexSize = 6;
constexpr int32_t kFaceSize = 12;

int32_t Word(const unsigned char* at)
{
    return int32_t(uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]);
}

int16_t Half(const unsigned char* at)
{
    return int16_t(uint16_t(at[0] << 8 | at[1]));
}

struct Header {
    int32_t listEnd, vertexStart, faceStart, faceEnd;
};

// False after the report when an offset lies outside the file or the tables overlap.
bool CheckHeader(const unsigned char* image, int32_t size, Header* h)
{
    if (size < kHeaderSize) {
        ReportError(PS("ZING offset outside the file"), kHeaderSize);
        return false;
    }
    h->listEnd = Word(image + 12);
    h->vertexStart = Word(image + 20);
    h->faceStart = Word(image + 24);
    h->faceEnd = Word(image + 28);
    const int32_t offsets[] = {h->listEnd, h->vertexStart, h->faceStart, h->faceEnd};
    for (int32_t offset : offsets) {
        if (offset < kHeaderSize || offset > size) {
            ReportError(PS("ZING offset outside the file"), offset);
            return false;
        }
    }
    if (h->faceStart < h->vertexStart) {
        ReportError(PS("ZING offset outside the file"), h->faceStart);
        return false;
    }
    if (h->faceEnd < h->faceStart) {
        ReportError(PS("ZING offset outside the file"), h->faceEnd);
        return false;
    }
    return true;
}

void ReadZING(TableGroup& build, const unsigned char* image, int32_t size)
{
    Header h;
    if (!CheckHeader(image, size, &h))
        return;
    BeginProgress(PS("Reading ZING"), PS("File Position"), 1, h.faceEnd);
    RefreshProgress();

    const int32_t vertexCount = (h.faceStart - h.vertexStart) / kVertexSize;
    if (!build.TakeVertexTable(vertexCount, "Out of memory reading coordinates", h.vertexStart))
        return;
    uint32_t steps = 0;
    for (int32_t i = 0; i < vertexCount && !IsAborted(); ++i) {
        const int32_t at = h.vertexStart + i * kVertexSize;
        StepWhenDue(&steps, at);
        build.Add(float(Half(image + at) / 16), float(Half(image + at + 2) / 16),
                  float(Half(image + at + 4) / 16));
    }
    if (IsAborted())
        return;

    const int32_t faceCount = (h.faceEnd - h.faceStart) / kFaceSize;
    int64_t previous = 0;
    for (int32_t k = 0; k < faceCount && !IsAborted(); ++k) {
        const unsigned char* face = image + h.faceStart + k * kFaceSize;
        StepWhenDue(&steps, h.faceStart + k * kFaceSize);
        const int64_t end = Word(face);
        if (end < previous || end > h.listEnd) {
            // Backwards, or running past the start of the file.
            ReportError(PS("Bad ZING face record"), k + 1);
            return;
        }
        if (face[4] == 0) {
            const int64_t n = (end - previous) / 2;
            if (!PolygonFits(n, "Out of memory reading faces", k + 1))
                return;
            const uint32_t colour =
                0xFF000000u | uint32_t(face[5]) << 16 | uint32_t(face[6]) << 8 | face[7];
            ModelPolygon* polygon = NewPolygonAtBottom(int32_t(n), colour);
            ModelVertex* v = PolygonVertices(polygon);
            for (int64_t i = 0; i < n; ++i) {
                const int16_t index = Half(image + h.listEnd - previous - 2 * (i + 1));
                if (index < 0 || index >= build.tableLength) {
                    ReportError(PS("Vertex out of range"), index);
                    return;
                }
                v[i].coordinate = build.table[index];
            }
            InsertPolygon(&polygon, &build.polygonCount);
        }
        previous = end;
    }
}

}  // namespace

bool ImportZING()
{
    ResetInput();
    const int32_t size = InputSize();
    TableGroup build;
    if (build.Make()) {
        // The file image and the vertex table after it are one table to the polygons.
        unsigned char* image = static_cast<unsigned char*>(
            build.TakeTable(uint64_t(size), 0, "Out of memory reading file", size));
        if (image && ReadBytes(image, size) == size) {
            if (size < 10 || std::memcmp(image, "Pro3D 0001", 10) != 0) {
                PStr255 text;
                PStrCpy(text, PS("Wrong ZING file version "));
                for (int32_t i = 0; i < 10 && i < size; ++i)
                    text[++text[0]] = image[i];
                ReportMessage(text);
            } else {
                ReadZING(build, image, size);
                if (!IsAborted())
                    build.DropTable(image, ArenaSize(size_t(size)) + build.tableBytes);
                build.Close(nullptr);
                StepProgress(InputPosition());
            }
        }
    }
    CloseInput();
    return FinishImport();
}
