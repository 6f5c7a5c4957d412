// A small program that the program-end tests start as a real process: each mode leaves the
// library's reporters in one situation, and the test reads the exit code and the output.

#include "Dbg_AssertionFailure.h"
#include "Dbg_ImpPAC.h"
#include "Dbg_InitCounter.h"
#include "Dbg_Package.h"
#include "Env_Package.h"
#include "FWDebugOutput.h"
#include "FWMessagePresenter.h"

#include <cstdio>
#include <cstring>

using namespace Quarrix;

namespace {

// Prints the text and returns; output is flushed at once because the program then ends
// without running the runtime's clean-up.
void PrintText(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The debug log, made visible: each text as it is written, between brackets.
void PrintDebugText(const char* text)
{
    std::printf("[%s]", text);
    std::fflush(stdout);
}

// A message box that prints its text and answers with one button.
class PrintingBox : public FWMessagePresenter {
public:
    explicit PrintingBox(FWMessageButton answer) : fAnswer(answer) { Install(this); }
    FWMessageButton Present(const FWMessageRequest& request) override
    {
        std::printf("box: ");
        PrintText(request.Text().CStr());
        return fAnswer;
    }

private:
    FWMessageButton fAnswer;
};

} // namespace

int main(int argc, char** argv)
{
    FWSetDebuggerWriter(PrintDebugText);
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "assert") == 0) {
        Dbg_AssertionFailure("DbgChild", 7, "the default hook ends the program");
    } else if (std::strcmp(mode, "assert-abort") == 0) {
        PrintingBox box(kFWFirstButton);
        Dbg_AssertionFailure("DbgChild", 9, "Abort");
    } else if (std::strcmp(mode, "assert-debugger") == 0) {
        PrintingBox box(kFWSecondButton);
        Dbg_AssertionFailure("DbgChild", 10, "Switch to Debugger");
    } else if (std::strcmp(mode, "hook-returns") == 0) {
        Dbg_ImpPAC::SetAssertionHook(PrintText);
        Dbg_AssertionFailure("DbgChild", 8, nullptr);
    } else if (std::strcmp(mode, "counter-left") == 0) {
        Dbg_ImpPAC::SetAssertionHook(PrintText);
        Dbg_InitCounter counter;
        counter.ShouldInit();
        return 0;  // the counter reports on its way out
    } else if (std::strcmp(mode, "package-left") == 0) {
        Dbg_Package::Init();
        return 0;  // the package's counter reports at program end
    } else if (std::strcmp(mode, "cleanup-too-many") == 0) {
        Dbg_Package::CleanUp();
    } else if (std::strcmp(mode, "env-left") == 0) {
        Env_Package::Init();
        return 0;
    } else if (std::strcmp(mode, "env-cleanup-too-many") == 0) {
        Env_Package::CleanUp();
    } else if (std::strcmp(mode, "balanced") == 0) {
        Dbg_Package::Init();
        Dbg_Package::Init();
        Dbg_Package::CleanUp();
        Dbg_Package::CleanUp();
        return 0;
    } else {
        return 2;
    }
    PrintText("returned");
    return 0;
}
