#include "ExportFrame.h"

#include "ModelMemory.h"
#include "OutputBuffer.h"

bool RunExporter(void (*write)(), LineEnds ends)
{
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
        result = !IsAborted();
    }
    FreeDetonateBuffer();
    CloseOutput();
    if (IsAborted()) {
        DeleteOutput();
        result = false;
    }
    return result;
}
