// The framework's start and stop of the media services, through our own layer.

#include "Win32_FWUtils.h"

#include "QTLayer.h"

bool FWStartQuickTime()
{
    return QTLayer_Start();
}

void FWStopQuickTime()
{
    QTLayer_Stop();
}
