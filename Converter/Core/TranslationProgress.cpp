#include "TranslationProgress.h"

#include "ProgressSink.h"
#include "PString.h"

#include "Win32_FWUtils.h"

ProgressSink::~ProgressSink() = default;

namespace {

ProgressSink* gSink = nullptr;
bool gItemOpen = false;
int32_t gNextUpdate = 0;

int32_t SystemClock()
{
    return FWTickCount();
}

ProgressClock gClock = SystemClock;

int32_t Now()
{
    return gClock();
}

void ScheduleNextUpdate()
{
    // The tick count wraps round (ProgressUpdateDue compares differences): so does this sum.
    gNextUpdate = int32_t(uint32_t(Now()) + uint32_t(kProgressUpdateTicks));
}

} // namespace

ProgressSink* AttachProgressSink(ProgressSink* sink)
{
    ProgressSink* previous = gSink;
    gSink = sink;
    gItemOpen = false;
    ScheduleNextUpdate();
    return previous;
}

ProgressSink* AttachedProgressSink()
{
    return gSink;
}

ProgressClock SetProgressClock(ProgressClock clock)
{
    ProgressClock previous = gClock;
    gClock = clock ? clock : SystemClock;
    return previous;
}

int32_t ProgressTickCount()
{
    return Now();
}

void BeginProgress(const unsigned char* title, const unsigned char* unit, int32_t minimum,
                   int32_t maximum)
{
    if (gSink) {
        // One item at a time: a reader that failed to end its item must not leave it
        // standing in the dialog under the next one.
        if (gItemOpen)
            gSink->EndItem();
        gSink->BeginItem(PToCString(title), PToCString(unit), minimum, maximum);
        gItemOpen = true;
    }
    ScheduleNextUpdate();
}

void ChangeProgress(const unsigned char* title, const unsigned char* unit, int32_t minimum,
                    int32_t maximum)
{
    if (gSink && gItemOpen)
        gSink->ChangeItem(PToCString(title), PToCString(unit), minimum, maximum);
    gNextUpdate = Now();
}

void RefreshProgress()
{
    if (gSink)
        gSink->Refresh();
}

bool ProgressUpdateDue()
{
    // The difference, not the values, is compared, so the test survives the tick count
    // wrapping around.
    return static_cast<int32_t>(static_cast<uint32_t>(Now()) -
                                static_cast<uint32_t>(gNextUpdate)) >= 0;
}

void StepProgress(int32_t value)
{
    if (gSink && gItemOpen)
        gSink->SetValue(value);
    ScheduleNextUpdate();
}

void EndProgress()
{
    if (gSink && gItemOpen)
        gSink->EndItem();
    gItemOpen = false;
}

void YieldProgress()
{
}
