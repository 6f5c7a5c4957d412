#ifndef QUARRIX_STRM_POSITIONSAVER_H
#define QUARRIX_STRM_POSITIONSAVER_H

#include <cstdint>

namespace Quarrix {

class Strm_Stream;

// Remembers a stream's position so that a reader can look ahead and come back. Nothing is
// restored automatically: a reader that fails half-way has no position worth restoring.
class Strm_PositionSaver {
public:
    explicit Strm_PositionSaver(Strm_Stream& stream);
    // Remembers the position, then moves the stream to position.
    Strm_PositionSaver(Strm_Stream& stream, uint32_t position);

    void Restore();
    uint32_t GetSavedPosition() const { return fSaved; }

private:
    Strm_Stream& fStream;
    uint32_t fSaved;
};

} // namespace Quarrix

#endif
