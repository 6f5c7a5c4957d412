#include "QTLayerPAC.h"

// The movie engines that will need the system's media services are not built yet, so
// nothing is loaded here: both halves come up at once and go down without work. Loading
// the media services' run-time library belongs here when an engine needs them.

int32_t QTLayerPAC::StartMedia()
{
    return 0;
}

int32_t QTLayerPAC::StartMovies()
{
    return 0;
}

void QTLayerPAC::StopMovies()
{
}

void QTLayerPAC::StopMedia()
{
}
