/*
 * Frames an export from opening its output to closing it, and keeps the tally of what the writer
 * had to drop. RunExporter zeroes the counts and calls the writer, which adds to them through
 * NoteLeftOut or NoteDecimalPiece; when the file is closed without an abort, the counts become one
 * notice. They are shared by the whole program, so they describe the latest export and stay
 * readable after it.
 */
#include "ExportFrame.h"

#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Indexed by the value of LeftOut. The rows of kTexts follow the same order, so a new kind needs
// an entry in both and a larger loop bound in ReportLeftOut.
int32_t gLeftOut[3] = {0, 0, 0};

int32_t& Slot(LeftOut what)
{
    return gLeftOut[int(what)];
}

void ReportLeftOut()
{
    // The singular and the plural of each count.
    static const char* const kTexts[][2] = {
        {"%d line or point (the file takes faces only)",
         "%d lines and points (the file takes faces only)"},
        {"%d polygon whose corners the file's precision makes one",
         "%d polygons whose corners the file's precision makes one"},
        {"%d coordinate beyond the range of the format, held at its edge",
         "%d coordinates beyond the range of the format, held at its edge"},
    };
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (gLeftOut[i] <= 0)
            continue;
        char part[96];
        std::snprintf(part, sizeof part, kTexts[i][gLeftOut[i] == 1 ? 0 : 1], int(gLeftOut[i]));
        // Counts of 3, 0 and 1 give the opening words, the first text in its plural, a semicolon
        // and the third text in its singular.
        text += text.empty() ? "The file holds less than the model: " : "; ";
        text += part;
    }
    if (text.empty())
        return;
    PStr255 shown;
    ReportNotice(CToPString(text.substr(0, 255).c_str(), shown));
}

}  // namespace

void NoteLeftOut(LeftOut what, int32_t count)
{
    Slot(what) += count;
}

int32_t LeftOutCount(LeftOut what)
{
    return Slot(what);
}

int32_t ExportedLinesAndPoints(const ModelGroup* group)
{
    const TranslationState* state = CurrentState();
    int32_t count = 0;
    const ModelPolygon* polygon = group->polygons;
    for (int32_t p = 0; p < group->info.polygonCount; ++p, polygon = NextPolygon(polygon)) {
        const int32_t n = polygon->vertexCount;
        if ((n == 1 && state->exportPoints) || (n == 2 && state->exportLines))
            ++count;
    }
    return count;
}

DecimalCorner DecimalCornerOf(const ModelGroup* group, const ModelVertex& vertex, int decimals)
{
    const float* p = vertex.coordinate->position;
    double x = p[0], y = p[1], z = p[2];
    if (!IsIdentityMatrix(&group->info.positionMatrix))
        TransformPoint(&x, &y, &z, &group->info.positionMatrix);
    static const double kSteps[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    // With 2 decimals 1.234 and 1.2301 both round to 123 steps and so compare equal. Decimals
    // outside 0 to 10 are held to the ends of the table.
    const double steps = kSteps[decimals < 0 ? 0 : decimals > 10 ? 10 : decimals];
    return {std::nearbyint(x * steps), std::nearbyint(y * steps), std::nearbyint(z * steps)};
}

void NoteDecimalPiece(const ModelGroup* group, const ModelPolygon* piece, int decimals)
{
    if (CornersFallTogether(piece, [group, decimals](const ModelVertex& v) {
            return DecimalCornerOf(group, v, decimals);
        }))
        NoteLeftOut(LeftOut::kFallenTogether);
}

bool RunExporter(void (*write)(), LineEnds ends)
{
    for (int32_t& count : gLeftOut)
        count = 0;
    BeginOutput();
    if (OutputBuffer* output = CurrentOutputBuffer()) {
        output->crLineEnds = ends != LineEnds::kLineFeed;
        output->lfLineEnds = ends != LineEnds::kCarriageReturn;
    }
    bool result = false;
    if (AllocDetonateBuffer() && !IsAborted()) {
        write();
        if (!CurrentState()->exportNoProgress)
            EndProgress();
        // The writer returns nothing, so the abort state is what tells whether it finished.
        result = !IsAborted();
    }
    FreeDetonateBuffer();
    CloseOutput();
    // Asked again after closing, so that an abort raised by then also removes the output.
    if (IsAborted()) {
        DeleteOutput();
        result = false;
    } else if (result) {
        ReportLeftOut();
    }
    return result;
}
