#ifndef RENDERFARM_TESTS_RENDERERPROCESS_H
#define RENDERFARM_TESTS_RENDERERPROCESS_H

// The renderer's side of a control block, played by the stub program in a process of its
// own (RsRendererStub.cpp lists its steps).

#include <string>
#include <vector>

class RendererProcess {
public:
    RendererProcess() = default;
    // Ends the stub when it still runs.
    ~RendererProcess();

    // False when the stub cannot be started.
    bool Start(int port, const std::vector<std::string>& steps);
    // The exit code, or -1 when the stub has not ended within the time.
    int Wait(unsigned milliseconds);

    static const char* ProgramName() { return "RsRendererStub"; }
    // The stub's file, beside the test program.
    static std::string Path();

    RendererProcess(const RendererProcess&) = delete;
    RendererProcess& operator=(const RendererProcess&) = delete;

private:
    void* fProcess = nullptr;
};

// Runs the stub to its end (at most 15 s) and answers its exit code.
int RunRenderer(int port, const std::vector<std::string>& steps);

#endif
