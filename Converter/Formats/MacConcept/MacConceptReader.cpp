#include "MacConceptFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

// Nothing in a MacConcept file tells it apart but its numbers: a file with a word that is no
// number is refused, so that another file chosen as MacConcept does not become lines.

namespace {

float NextNumber()
{
    const unsigned char* token = ReadToken();
    if (!IsNumberText(token) && !IsAborted()) {
        ReportError(PS("Not a MacConcept file: a word that is no number on line"),
                    TextLineCounter() - 1);
        return 0.0f;
    }
    return float(PStrToReal(token));
}

void ReadLines(BuildingGroup& build)
{
    uint32_t steps = 0;
    while (!AtEndOfText() && !IsAborted()) {
        StepWhenDue(&steps, InputPosition());
        bool started = false;
        float previous[3] = {0, 0, 0};
        while (!LineIsEmpty() && !IsAborted()) {
            float point[3];
            int32_t have = 0;
            while (have < 3 && !LineIsEmpty())
                point[have++] = NextNumber();
            if (have < 3)
                break;  // numbers left over at the end of a line are dropped
            if (started) {
                CoordQuad line = {2, 0xFFFFFFFFu, 0, {previous[0], point[0]},
                                  {previous[1], point[1]}, {previous[2], point[2]}};
                CoordQuadPoly(&build.coordinateCount, &build.polygonCount, line);
            }
            started = true;
            for (int i = 0; i < 3; ++i)
                previous[i] = point[i];
        }
        ReadNextLine();
    }
}

}  // namespace

bool ImportMacConcept()
{
    BeginTextInput();
    BeginProgress(PS("Reading MacConcept"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    BuildingGroup build;
    if (build.Make()) {
        ReadLines(build);
        build.Close(nullptr);
        StepProgress(InputSize());
    }
    EndTextInput();
    return FinishImport();
}
