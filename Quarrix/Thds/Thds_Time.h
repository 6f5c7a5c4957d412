#ifndef QUARRIX_THDS_TIME_H
#define QUARRIX_THDS_TIME_H

#include <cstdint>

namespace Quarrix {

// Suspends the calling thread.
void Thds_Sleep(uint32_t milliseconds);

// Milliseconds since the process started, kept to 32 bits: it wraps after about 49.7 days
// and keeps counting, so a periodic timer that compares it with its last firing time by
// unsigned difference keeps firing in a long run.
uint32_t Thds_CurrentMilliseconds();

// The milliseconds in counts ticks of a clock of frequency ticks per second, kept to the
// low 32 bits. Exact for every count (no intermediate overflow); 0 for a frequency of 0.
uint32_t Thds_MillisecondsFromCounts(uint64_t counts, uint64_t frequency);

} // namespace Quarrix

#endif
