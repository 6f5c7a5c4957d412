/*
 * Notes the stream's position when built and seeks back only on Restore; the stream must outlive
 * the saver.
 */
#include "Strm_PositionSaver.h"

#include "Strm_Stream.h"

namespace Quarrix {

Strm_PositionSaver::Strm_PositionSaver(Strm_Stream& stream)
    : fStream(stream), fSaved(stream.GetPosition())
{
}

Strm_PositionSaver::Strm_PositionSaver(Strm_Stream& stream, uint32_t position)
    : fStream(stream), fSaved(stream.GetPosition())
{
    // The old position is already saved by the initialiser list.
    fStream.SetPosition(position);
}

void Strm_PositionSaver::Restore()
{
    fStream.SetPosition(fSaved);
}

} // namespace Quarrix
