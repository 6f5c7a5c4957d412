// Plays the renderer's side of the shared control block for the tests, from a process of
// its own. Arguments: the slave port, then one step per argument, run in order:
//   attach               AttachRenderer (exit code 3 when it refuses the controller)
//   status:TEXT          SetStatusText
//   error:TEXT           SetProgress(11, 22, 33, TEXT)
//   finish | aborted     SetFinished(true) | SetAborted(true)
//   running:0|1          SetPixlorRunning
//   take                 SetRenderRequest(false): the renderer has taken the request
//   poke:OFFSET:VALUE    writes one byte of the record under the lock
//   await:OFFSET:VALUE   waits (at most 10 s, else exit code 4) until the byte holds VALUE
//   sleep:MS
// Exit code 0 when every step ran, 2 for a bad argument, 5 for an unexpected failure.

#include "Rs_ControlBlock.h"
#include "Rs_ExceptionX.h"

#include "Comm_SharedMemLock.h"
#include "Win32_Windows.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string PascalText(const std::string& text)
{
    const size_t length = text.size() < 255 ? text.size() : 255;
    return std::string(1, char(length)) + text.substr(0, length);
}

const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

bool Split(const std::string& rest, long& offset, long& value)
{
    const size_t colon = rest.find(':');
    if (colon == std::string::npos)
        return false;
    offset = std::strtol(rest.substr(0, colon).c_str(), nullptr, 10);
    value = std::strtol(rest.substr(colon + 1).c_str(), nullptr, 10);
    return offset >= 0 && offset < Rs_ControlBlock::kRecordSize;
}

uint8_t ReadByte(Rs_ControlBlock& block, long offset)
{
    Comm_SharedMemLock lock(block);
    return block.Data()[offset];
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Rs_ControlBlock block(static_cast<uint16_t>(std::atoi(argv[1])));
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string rest = colon == std::string::npos ? std::string() : step.substr(colon + 1);
        long offset = 0, value = 0;
        if (verb == "attach") {
            try {
                block.AttachRenderer();
            } catch (const Rs_ExceptionX&) {
                return 3;
            }
        } else if (verb == "status") {
            block.SetStatusText(Bytes(PascalText(rest)));
        } else if (verb == "error") {
            block.SetProgress(11, 22, 33, Bytes(PascalText(rest)));
        } else if (verb == "finish") {
            block.SetFinished(true);
        } else if (verb == "aborted") {
            block.SetAborted(true);
        } else if (verb == "running") {
            block.SetPixlorRunning(rest == "1");
        } else if (verb == "take") {
            block.SetRenderRequest(false);
        } else if (verb == "poke" && Split(rest, offset, value)) {
            Comm_SharedMemLock lock(block);
            block.Data()[offset] = static_cast<uint8_t>(value);
        } else if (verb == "await" && Split(rest, offset, value)) {
            int waited = 0;
            while (ReadByte(block, offset) != static_cast<uint8_t>(value)) {
                if (waited >= 10000)
                    return 4;
                Sleep(10);
                waited += 10;
            }
        } else if (verb == "sleep") {
            Sleep(static_cast<DWORD>(std::atoi(rest.c_str())));
        } else {
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (...) {
        return 5;
    }
}
