// The stand-in renderer: a windowless program that the farm starts beside itself, without
// arguments, to render the frames of "Pixlor.ccn" into the farm's image files. It attaches to
// its folder's control block, keeps the running flag set while it runs, takes each render
// request, and ends two seconds after no controller is attached any more. A side file
// (kPixlorFaultFile) makes it misbehave in the ways a real renderer can.

#include "PixlorFrame.h"

#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "RCP_ControlFile.h"
#include "Rs_ControlBlock.h"
#include "Rs_ExceptionX.h"
#include "Rs_SlavePackage.h"
#include "Strm_FileStream.h"
#include "Thds_Time.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include "Win32_Windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Quarrix;

namespace {

constexpr uint32_t kPoll = 10;              // ms between looks at the block while rendering
constexpr uint32_t kIdlePoll = 50;          // ms between looks while waiting for a frame
constexpr uint32_t kAloneLimit = 2000;      // ms without a controller before it ends
constexpr uint32_t kSlowRowDefault = 100;   // ms per row when slow

enum class Fault { kNone, kFail, kNothing, kShort, kCrash, kNoAttach, kHang, kSlow };

struct Mode {
    Fault fault = Fault::kNone;
    uint32_t rowPause = 0;
};

void ProgramFile(const char* name, FS_Locator& file)
{
    FS_GetStandardFolder(kFS_ApplicationDirectoryID, file);
    file.AppendComponent(name);
}

std::string FileText(const FS_Locator& file)
{
    std::string text;
    try {
        Strm_FileStream stream(file, 0, false);
        const uint32_t size = stream.GetSize();
        if (size > 0 && size < 256) {
            text.resize(size);
            stream.Read(&text[0], size);
        }
    } catch (const Env_ExceptionX&) {
    }
    return text;
}

Mode ReadMode()
{
    FS_Locator file;
    ProgramFile(kPixlorFaultFile, file);
    const std::string text = FileText(file);
    char word[32] = {};
    unsigned long number = 0;
    Mode mode;
    if (std::sscanf(text.c_str(), "%31s %lu", word, &number) < 1)
        return mode;
    static const struct {
        const char* word;
        Fault fault;
    } kFaults[] = {
        {"fail", Fault::kFail},   {"nothing", Fault::kNothing},   {"short", Fault::kShort},
        {"crash", Fault::kCrash}, {"noattach", Fault::kNoAttach}, {"hang", Fault::kHang},
        {"slow", Fault::kSlow},
    };
    for (const auto& f : kFaults) {
        if (std::strcmp(word, f.word) == 0)
            mode.fault = f.fault;
    }
    if (mode.fault == Fault::kSlow)
        mode.rowPause = number > 0 ? uint32_t(number) : kSlowRowDefault;
    return mode;
}

// Texts go into the block length-prefixed, at most 255 characters.
std::string Pascal(const std::string& text)
{
    const size_t length = text.size() < 255 ? text.size() : 255;
    return std::string(1, char(length)) + text.substr(0, length);
}

void SetStatus(Rs_ControlBlock& block, const std::string& text)
{
    const std::string p = Pascal(text);
    block.SetStatusText(reinterpret_cast<const uint8_t*>(p.data()));
}

void SetError(Rs_ControlBlock& block, const std::string& text)
{
    const std::string p = Pascal(text);
    block.SetProgress(0, 0, 0, reinterpret_cast<const uint8_t*>(p.data()));
}

// The controller is looked at on every poll; once it has been gone for two seconds the
// renderer has nothing more to do.
class Watch {
public:
    explicit Watch(Rs_ControlBlock& block)
        : fBlock(block), fAloneSince(Thds_CurrentMilliseconds()) {}
    // True once no controller has been attached for the limit.
    bool Abandoned()
    {
        const uint32_t now = Thds_CurrentMilliseconds();
        if (fBlock.IsControllerAttached())
            fAloneSince = now;
        return now - fAloneSince >= kAloneLimit;
    }

private:
    Rs_ControlBlock& fBlock;
    uint32_t fAloneSince;
};

// One line of the log beside the program, appended in one write, so that two renderers of
// one folder (one ending, one starting) never mix their lines.
void Log(const char* event, const PixlorFrame* frame, const FS_Locator* output)
{
    PixlorLogLine line;
    line.event = event;
    if (frame) {
        line.frame = frame->frame;
        line.strip = frame->strip;
        line.strips = frame->strips;
    }
    line.process = GetCurrentProcessId();
    if (output && output->GetComponentCount() > 0) {
        FWDynamicString path;
        FS_LocatorToPath(*output, path, false);
        line.output = path.CStr();
    }
    const std::string text = PixlorLogText(line);
    FS_Locator file;
    ProgramFile(kPixlorLogFile, file);
    FWDynamicString path;
    FS_LocatorToPath(file, path, false);
    HANDLE log = CreateFileA(path.CStr(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(log, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(log);
}

bool InTempFolder(const FS_Locator& path)
{
    const uint32_t count = path.GetComponentCount();
    return count >= 2 && std::strcmp(path.GetComponent(count - 2).CStr(), "Temp") == 0;
}

std::string LastComponent(const FS_Locator& path)
{
    return path.GetComponentCount() > 0 ? path.GetLastComponent().CStr() : "";
}

void WriteImage(const FS_Locator& output, const PixlorFrame& frame, uint32_t checksum,
                const Mode& mode, Rs_ControlBlock& block, Watch& watch, bool& aborted)
{
    const int32_t rows = frame.StripRows();
    Vid_EngineIMG writer(output, Vid_Engine::kWrite);
    const uint8_t white[4] = {255, 255, 255, 255};
    writer.SetBackgroundPixel(white);
    writer.BeginWrite(frame.width, rows, 24, float(frame.frame) / 30.0f);
    std::vector<uint32_t> row(static_cast<size_t>(frame.width));
    for (int32_t r = 0; r < rows; ++r) {
        if (block.GetAbortRequest()) {
            aborted = true;
            return;
        }
        char status[96];
        std::snprintf(status, sizeof status, "Rendering frame %d, row %d of %d", int(frame.frame),
                      int(r + 1), int(rows));
        SetStatus(block, status);
        for (int32_t x = 0; x < frame.width; ++x)
            row[size_t(x)] = PixlorPixel(frame, checksum, x, frame.StripTop() + r);
        writer.WriteRows(row.data(), 1, 4 * frame.width);
        if (mode.rowPause > 0) {
            // Paused in small steps, so that an abort or a vanished controller is seen.
            for (uint32_t slept = 0; slept < mode.rowPause; slept += kPoll) {
                if (block.GetAbortRequest() || watch.Abandoned())
                    break;
                Thds_Sleep(kPoll);
            }
        }
    }
    writer.EndWrite();
}

// Renders the frame of "Pixlor.ccn" and sets exactly one of finished, an error text and
// aborted.
void Render(Rs_ControlBlock& block, Watch& watch)
{
    const Mode mode = ReadMode();
    SetStatus(block, "Reading Pixlor.ccn");
    PixlorFrame frame;
    FS_Locator output;
    bool taken = false;
    // The outcome's line of the log, written on every way out of the frame.
    auto fail = [&](const std::string& text) {
        SetError(block, text);
        Log("fail", taken ? &frame : nullptr, taken ? &output : nullptr);
    };
    try {
        FS_Locator controlFile;
        ProgramFile("Pixlor.ccn", controlFile);
        Strm_FileStream stream(controlFile, 0, false);
        frame = PixlorReadControlFile(stream);
        RCP_ControlFileEntries entries;
        RCP_ReadControlFileEntries(stream, entries);
        bool hasOutput = false;
        for (const RCP_ControlFileEntry& entry : entries) {
            if (entry.GetFlags() & RCP_ControlFileEntry::kOutputFile) {
                entry.GetLocalPath(output);
                // The master's own machine leaves the local path empty: the original holds.
                if (output.GetComponentCount() == 0)
                    entry.GetOriginalPath(output);
                hasOutput = true;
            }
        }
        taken = true;
        Log("take", &frame, &output);
        if (mode.fault == Fault::kCrash)
            TerminateProcess(GetCurrentProcess(), 3);  // gone, with the running flag still set

        uint32_t checksum = 1;
        for (const RCP_ControlFileEntry& entry : entries) {
            FS_Locator path;
            entry.GetLocalPath(path);
            if (path.GetComponentCount() == 0)
                entry.GetOriginalPath(path);
            if (entry.GetFlags() & RCP_ControlFileEntry::kOutputFile) {
                continue;
            } else if (InTempFolder(path)) {
                Strm_FileStream scratch(path, 1, false);
                scratch.Write("scratch", 7);
            } else {
                if (!FS_FileExists(path)) {
                    fail("The input file " + LastComponent(path) + " is missing");
                    return;
                }
                Strm_FileStream input(path, 0, true);
                std::vector<char> bytes(input.GetSize());
                if (!bytes.empty())
                    input.Read(bytes.data(), uint32_t(bytes.size()));
                checksum = PixlorChecksum(checksum, bytes.data(), uint32_t(bytes.size()));
            }
        }
        if (!hasOutput) {
            fail("The control file names no output file");
            return;
        }
        if (mode.fault == Fault::kFail) {
            fail("The frame failed as the side file asks");
            return;
        }
        if (mode.fault == Fault::kHang) {
            Log("hang", &frame, &output);
            SetStatus(block, "Hanging on frame " + std::to_string(frame.frame));
            while (!watch.Abandoned())
                Thds_Sleep(kPoll);
            block.SetPixlorRunning(false);
            ExitProcess(0);
        }
        bool aborted = false;
        if (mode.fault != Fault::kNothing)
            WriteImage(output, frame, checksum, mode, block, watch, aborted);
        if (aborted) {
            Log("abort", &frame, &output);
            SetStatus(block, "Aborted frame " + std::to_string(frame.frame));
            block.SetAborted(true);
            return;
        }
        if (mode.fault == Fault::kShort) {
            // The picture cut off half-way, as by a full disk.
            FWDynamicString path;
            FS_LocatorToPath(output, path, false);
            HANDLE file = CreateFileA(path.CStr(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                LARGE_INTEGER size;
                if (GetFileSizeEx(file, &size)) {
                    size.QuadPart /= 2;
                    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
                    SetEndOfFile(file);
                }
                CloseHandle(file);
            }
        }
        Log(mode.fault == Fault::kNothing ? "nothing"
                                          : mode.fault == Fault::kShort ? "short" : "done",
            &frame, &output);
        SetStatus(block, "Finished frame " + std::to_string(frame.frame));
        block.SetFinished(true);
    } catch (const Env_ExceptionX& failure) {
        fail(std::string("Pixlor could not render the frame: ") + failure.GetName());
    } catch (...) {
        fail("Pixlor could not render the frame");
    }
}

int RunRenderer()
{
    Rs_ControlBlock block;
    Watch watch(block);
    if (ReadMode().fault == Fault::kNoAttach) {
        while (!watch.Abandoned())
            Thds_Sleep(kIdlePoll);
        return 0;
    }
    try {
        block.AttachRenderer();
    } catch (const Rs_ExceptionX&) {
        block.SetPixlorRunning(false);
        return 2;
    }
    SetStatus(block, "Waiting for a frame");
    // Every look at the block costs the system a call for its lock: a renderer that waits
    // looks seldom enough to cost next to nothing.
    while (!watch.Abandoned()) {
        if (block.GetRenderRequest()) {
            block.SetRenderRequest(false);
            Render(block, watch);
        }
        Thds_Sleep(kIdlePoll);
    }
    SetStatus(block, "Quit");
    block.SetPixlorRunning(false);
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int result = 1;
    try {
        Rs_SlavePackage::Init();
        result = RunRenderer();
    } catch (...) {
        result = 1;
    }
    Rs_SlavePackage::CleanUp();
    return result;
}
