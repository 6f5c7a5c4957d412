#include "QTLayer.h"

#include "QTLayerPAC.h"

namespace {

// Set only when both halves came up, so that a stop never takes down what never started.
bool gRunning = false;

} // namespace

bool QTLayer_Start()
{
    if (gRunning)
        return true;
    if (QTLayerPAC::StartMedia() != 0)
        return false;
    if (QTLayerPAC::StartMovies() != 0) {
        QTLayerPAC::StopMedia();
        return false;
    }
    gRunning = true;
    return true;
}

bool QTLayer_IsRunning()
{
    return gRunning;
}

void QTLayer_Stop()
{
    if (!gRunning)
        return;
    QTLayerPAC::StopMovies();
    QTLayerPAC::StopMedia();
    gRunning = false;
}
