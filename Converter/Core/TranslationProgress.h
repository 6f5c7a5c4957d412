#ifndef TRANSLATIONPROGRESS_H
#define TRANSLATIONPROGRESS_H

#include <cstdint>

class ProgressSink;

// Progress of the translation code. Readers and writers follow one pattern: BeginProgress
// and RefreshProgress, StepProgress inside the main loop whenever ProgressUpdateDue, and
// EndProgress at the end (also after an abort). Titles and units are length-prefixed.
// Without an attached sink every call still keeps the update timing and shows nothing.

// Makes sink the place of the status dialog and its messages (null: none); the sink stays
// owned by the caller. Answers the sink it replaces. The next update falls due 30 ticks on.
ProgressSink* AttachProgressSink(ProgressSink* sink);
ProgressSink* AttachedProgressSink();

void BeginProgress(const unsigned char* title, const unsigned char* unit, int32_t minimum,
                   int32_t maximum);
void ChangeProgress(const unsigned char* title, const unsigned char* unit, int32_t minimum,
                    int32_t maximum);
void RefreshProgress();
bool ProgressUpdateDue();
void StepProgress(int32_t value);
void EndProgress();
// Called by long loops every 256 iterations; the place where cooperative yielding would go.
void YieldProgress();

// Ticks of 1/60 s between two progress updates.
constexpr int32_t kProgressUpdateTicks = 30;

// The clock of the update timing, in ticks; the system's tick count unless replaced
// (null restores it). Answers the clock replaced.
using ProgressClock = int32_t (*)();
ProgressClock SetProgressClock(ProgressClock clock);
// The tick count of that clock, for a pass that times a progress item of its own.
int32_t ProgressTickCount();

#endif
