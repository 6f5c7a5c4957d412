#include "FWIdleProcess.h"

#include "FWInputSource.h"
#include "FWPoint.h"
#include "FWWindow.h"
#include "Win32_FWUtils.h"

#include <cstdlib>
#include <iterator>
#include <list>
#include <vector>

namespace {

struct IdleEntry {
    FWIdleProcess* process;
    // Start order: a pass over every process leaves out those started while it runs.
    uint64_t serial;
};

typedef std::list<IdleEntry> IdleList;

// The running processes in start order, the rotating cursor, and every other position
// that a pass is holding. Stopping a process moves each of them off its entry, so a pass
// survives processes that stop themselves or others.
class HeldPosition;

struct IdleState {
    IdleList list;
    IdleList::iterator cursor;
    // How often a stop moved the cursor off its entry.
    uint64_t cursorMoves = 0;
    std::vector<HeldPosition*> held;
    uint64_t nextSerial = 1;
};

IdleState* gIdle = nullptr;

void DeleteIdleList()
{
    delete gIdle;
    gIdle = nullptr;
}

IdleState& FWCreateIdleList()
{
    if (!gIdle) {
        gIdle = new IdleState;
        gIdle->cursor = gIdle->list.end();
        std::atexit(DeleteIdleList);
    }
    return *gIdle;
}

// Registers a position held by a pass for as long as the pass runs, exceptions included.
class HeldPosition {
public:
    HeldPosition(IdleState& state, IdleList::iterator position)
        : fState(state), fPosition(position), fMoves(0)
    {
        fState.held.push_back(this);
    }
    ~HeldPosition()
    {
        for (auto it = fState.held.begin(); it != fState.held.end(); ++it) {
            if (*it == this) {
                fState.held.erase(it);
                break;
            }
        }
    }
    HeldPosition(const HeldPosition&) = delete;
    HeldPosition& operator=(const HeldPosition&) = delete;

    IdleList::iterator& Get() { return fPosition; }
    // How often a stop moved the position off its entry.
    uint64_t Moves() const { return fMoves; }
    // Called by a stop before the entry goes.
    void Leave(IdleList::iterator entry)
    {
        if (fPosition == entry) {
            ++fPosition;
            ++fMoves;
        }
    }

private:
    IdleState& fState;
    IdleList::iterator fPosition;
    uint64_t fMoves;
};

int32_t gIdleBudget = 30;

FWPoint gStillDownPoint(-16000, -16000);

}  // namespace

FWIdleProcess::~FWIdleProcess()
{
    Stop();
}

void FWIdleProcess::Start()
{
    if (fRunning)
        return;
    IdleState& state = FWCreateIdleList();
    fRunning = true;
    state.list.push_back(IdleEntry{this, state.nextSerial++});
    if (state.list.size() == 1)
        state.cursor = state.list.begin();
}

void FWIdleProcess::Stop()
{
    if (!fRunning)
        return;
    IdleState& state = FWCreateIdleList();
    for (auto entry = state.list.begin(); entry != state.list.end();) {
        if (entry->process != this) {
            ++entry;
            continue;
        }
        if (state.cursor == entry) {
            ++state.cursor;
            ++state.cursorMoves;
        }
        for (HeldPosition* position : state.held)
            position->Leave(entry);
        entry = state.list.erase(entry);
    }
    fRunning = false;
}

void FWRunIdleProcesses()
{
    IdleState& state = FWCreateIdleList();
    if (state.list.empty())
        return;

    if (gIdleBudget <= 0) {
        const uint64_t lastSerial = state.nextSerial - 1;
        HeldPosition position(state, state.list.begin());
        IdleList::iterator& it = position.Get();
        while (it != state.list.end() && it->serial <= lastSerial) {
            const uint64_t moves = position.Moves();
            it->process->Idle();
            // A process that stopped during its call has moved the position on already.
            if (position.Moves() == moves)
                ++it;
        }
        return;
    }

    HeldPosition start(state, state.cursor);
    const int32_t deadline = FWTickCount() + gIdleBudget;
    for (;;) {
        const bool wrapped = (state.cursor == state.list.end());
        if (wrapped)
            state.cursor = state.list.begin();
        const bool atStart = (state.cursor == start.Get());
        const uint64_t moves = state.cursorMoves;
        state.cursor->process->Idle();
        // A process that stopped during its call has moved the cursor on already, to one
        // that has not had its turn yet.
        const bool movedByStop = (state.cursorMoves != moves);
        if (state.list.empty())
            return;
        if (!movedByStop) {
            // The call that wraps around leaves the cursor on the first process when the
            // pass began there, so the pass ends on it and the next one starts with it; a
            // pass that began elsewhere moves on, and the first process is not called twice
            // in a row.
            if (!(wrapped && atStart))
                ++state.cursor;
            if (state.cursor == start.Get())
                return;
        }
        if (FWTickCount() - deadline >= 0)
            return;
    }
}

void FWSetIdleBudget(int32_t ticks)
{
    gIdleBudget = ticks;
}

int32_t FWGetIdleBudget()
{
    return gIdleBudget;
}

bool FWStillDownMoved(FWWindow* window, int32_t& h, int32_t& v)
{
    FWPoint point;
    for (;;) {
        if (window)
            window->GetMouse(point);
        else
            FWGetMouseInFrame(point);
        if (point != gStillDownPoint) {
            h = point.h;
            v = point.v;
            gStillDownPoint = point;
            return FWButtonIsDown();
        }
        FWRunIdleProcesses();
        if (!FWButtonIsDown())
            break;
        FWInputSource::Current().Wait();
    }
    h = point.h;
    v = point.v;
    return false;
}

void FWResetStillDownMoved()
{
    gStillDownPoint.Set(-16000, -16000);
}
