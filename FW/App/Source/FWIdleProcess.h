#ifndef FWIDLEPROCESS_H
#define FWIDLEPROCESS_H

#include <cstdint>

class FWWindow;

// A mix-in for objects that do a slice of work whenever the program is idle. Running
// processes sit in one process-wide list in the order they were started; each idle pass
// calls them in turn (see FWRunIdleProcesses). User-interface thread only.
class FWIdleProcess {
public:
    FWIdleProcess() : fRunning(false) {}
    // A running process stops first.
    virtual ~FWIdleProcess();
    virtual void Idle() = 0;

    void Start();
    void Stop();
    bool IsRunning() const { return fRunning; }

private:
    FWIdleProcess(const FWIdleProcess&) = delete;
    FWIdleProcess& operator=(const FWIdleProcess&) = delete;

    bool fRunning;
};

// One idle pass: with a budget of 0 or less every process once, in list order; with a
// positive budget round-robin from where the last pass stopped, until the rotation is
// back at its start or the budget (in ticks) is spent.
void FWRunIdleProcesses();
void FWSetIdleBudget(int32_t ticks);   // 30 at start
int32_t FWGetIdleBudget();

// For tracking loops: waits (running idle passes) until the mouse, read in the window's
// content coordinates, differs from the remembered position, stores it in h and v and
// answers whether the button is still down; false with the last position read when the
// button is released first.
bool FWStillDownMoved(FWWindow* window, int32_t& h, int32_t& v);
void FWResetStillDownMoved();

#endif
