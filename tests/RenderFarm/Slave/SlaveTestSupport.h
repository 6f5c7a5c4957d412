#ifndef SLAVETESTSUPPORT_H
#define SLAVETESTSUPPORT_H

// What the slave's tests share: one slave serving real connections on 127.0.0.1 for the
// whole run, with the stand-in renderer beside this test program (the slave's folder), a view
// that records what the window would show, masters of explicit ids, and the frame files that
// a master sends.

#include "PixlorFrame.h"
#include "SlaveTestPlaces.h"
#include "Sg_SlaveCore.h"
#include "Sg_SlaveView.h"

#include "Net_Address.h"
#include "RCP_RenderControl.h"

#include "ThrownName.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t kMasterA = 0x0A000001;  // 10.0.0.1
constexpr int32_t kMasterB = 0x0A000002;

// Records every line the window would show, in order, as its label and text.
class RecordingView final : public Sg_SlaveView {
public:
    void ShowStatus(Sg_StatusLines& lines) override;
    std::vector<std::string> shown;
    // The lines' texts as the window reads now.
    std::string master, job, state;
};

// The slave's job folder of a master on 127.0.0.1 and a job display name.
std::string JobFolder(const std::string& display);
bool PathIsFile(const std::string& path);

// The slave of the run, its port and its view.
Sg_SlaveCore& Slave();
RecordingView& SlaveView();
uint16_t SlavePort();
Net_Address SlaveAddress();
// Applies the slave's queued events, as the idle processing does.
void PumpEvents();
// Pumps events and asks until the condition holds (true) or the time is up (false).
bool WaitFor(const std::function<bool()>& condition, uint32_t milliseconds = 10000);
// Pumps and answers the lines shown from now on for about the given time.
std::vector<std::string> LinesShownWhile(const std::function<void()>& action);
// Frees the slave's owner and removes the job folders, the renderer's control file and the
// side file, so that a test starts with a slave that nobody owns.
void ResetSlave();

// The renderer's side file (kPixlorFaultFile) beside the program; "" removes it.
void SetRendererFault(const std::string& text);
// Ends every running renderer of this folder and marks the block as attached by none, as a
// fresh slave would find it.
void StopRenderers();
int32_t CountRenderers();

// A master of an explicit id.
class TestMaster : public RCP_RenderControl {
public:
    explicit TestMaster(int32_t id, const Net_Address& slave = SlaveAddress());
    void Progress(const char*, bool, int32_t, int32_t) override {}
};

// The output entry of a frame's control file.
struct OutputEntry {
    int32_t flags = 0x01;
    uint32_t type = 0x48564449;  // 'HVDI'
    std::string name = "Drovemark_Output.img";
};

// The files of one frame, made in a folder of the test's and sent as the farm's master
// sends them: two inputs, a plug-in and a shader of the slave's own, a scratch file and the
// output.
class FrameFiles {
public:
    explicit FrameFiles(const PixlorFrame& frame = PixlorFrame(),
                        const OutputEntry& output = OutputEntry());
    // Sends the inputs and the control file ("Pixlor_temp").
    void Send(TestMaster& master) const;
    // The checksum that the renderer makes of the inputs.
    uint32_t Checksum() const { return fChecksum; }
    const PixlorFrame& Frame() const { return fFrame; }
    std::string ControlFilePath() const;
    // The names the inputs go under: as the farm's master names them, one name per input
    // file ("mat_scene" and "mat_texture" with the frame number).
    std::string SceneName() const;
    std::string TextureName() const;

private:
    PixlorFrame fFrame;
    std::string fFolder;
    uint32_t fChecksum;
};

// Polls the status every 100 ms until the progress is 1000 or the status throws; answers
// the exception's name ("" when done), "timeout" after the time.
std::string RenderToEnd(TestMaster& master, uint32_t milliseconds = 20000);
// The renderer's log beside the program ("Pixlor.log"), and its removal.
std::vector<PixlorLogLine> RendererLog();
void ClearRendererLog();
// The lines of the log for one frame (its number), in order.
std::vector<std::string> RendererEvents(int32_t frame);

// Every pixel of the first frame of an image file.
std::vector<uint32_t> ImagePixels(const std::string& path, int32_t& width, int32_t& height);


#endif
