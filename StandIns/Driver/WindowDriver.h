#ifndef WINDOWDRIVER_H
#define WINDOWDRIVER_H

// What the programs that work another process's windows as a user would share: the command
// line of steps, run in the order given, waiting, the mouse and the screen's pixels.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WindowDriver {

// The command line as a series of steps, each a "--name" followed by its values.
class Steps {
public:
    Steps(const char* program, int argc, char** argv) : program_(program), argc_(argc), argv_(argv) {}

    const char* Program() const { return program_; }
    // The step at hand.
    const std::string& Step() const { return step_; }
    // Ends the program with status 2 unless the step has count more values.
    void Need(int count) const;
    // The step's next value (checked by Need first), or null at the end of the command line.
    const char* Peek() const { return index_ + 1 < argc_ ? argv_[index_ + 1] : nullptr; }
    const char* Next() { return argv_[++index_]; }
    int NextNumber();

    bool Advance();

private:
    const char* program_;
    int argc_;
    char** argv_;
    int index_ = 0;
    std::string step_;
};

enum class Outcome { Done, Failed, Unknown };

inline Outcome OutcomeOf(bool ok)
{
    return ok ? Outcome::Done : Outcome::Failed;
}

// Runs every step through handle; "--sleep MS" is known to every driver. A wrong command line
// ends with status 2 ("PROGRAM: unknown step S"), the first step that failed with 1
// ("PROGRAM: the step S failed"), otherwise 0. With announce, "PROGRAM: S done" follows each
// step that succeeded.
int Run(Steps& steps, const std::function<Outcome(Steps&)>& handle, bool announce);

// Polls found every 100 ms, at least once, until it holds or the seconds have passed.
bool WaitUntil(int seconds, const std::function<bool()>& found);

void SendMouse(DWORD flags);

// A left press at a screen point with frame in front, moved by (dh, dv) in small steps before
// the release; (0, 0) is a click.
void PressAndDrag(HWND frame, POINT from, int dh, int dv);

// The screen's pixels under window (0x00RRGGBB, rows from the top), with its top-level frame
// brought to the front and the window redrawn; with aboveAll the frame stays above every other
// window while it is read (another program's window may lie over it). Parts beyond the
// screen's top and left edges are left out (a maximised frame reaches past them). Empty when
// the pixels could not be read.
std::vector<uint32_t> GrabWindow(HWND frame, HWND window, bool aboveAll, int& width, int& height);

} // namespace WindowDriver

#endif
