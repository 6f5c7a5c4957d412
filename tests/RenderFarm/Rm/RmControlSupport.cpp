/*
 * Runs a render control without any rendering: its worker threads sleep, and the events posted to
 * them wait in their queues until a test takes them as short texts. The factory hands each thread
 * it makes both to the control and to the rig, which is how a test reaches it. In the other
 * direction a test posts main events, drains the main queue and reads the result from the model's
 * rows or the fake window. Time is a plain number that the test moves. Job folders are real ones
 * on disk, written through the job writer.
 */
#include "RmControlSupport.h"

#include "RmTestSupport.h"

#include "Comm_Event.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "Jf_FileUtil.h"
#include "Jf_JobWriter.h"
#include "Rm_OutputSpec.h"
#include "Rm_RenderEvent.h"
#include "Rm_StitcherEvent.h"
#include "TestFiles.h"

#include <chrono>
#include <thread>

using namespace Quarrix;

int32_t FakeThread::Run()
{
    // Bounded by the control's own stop request, which every test's end makes.
    for (;;) {
        // CheckTerminate is the only way out of this loop. Once a test clears lingers, a stop
        // request made meanwhile takes effect at the next pass, about 2 ms later.
        if (!lingers)
            CheckTerminate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Empties the queue in posting order, so a second call answers only what came since. An event of a
// type not listed here is removed without leaving a text.
std::vector<std::string> FakeThread::Take()
{
    std::vector<std::string> taken;
    while (HasEvent()) {
        // The event is fetched before it is popped, and from then on it belongs to this loop,
        // which deletes it once its text has been made.
        Comm_Event* event = FrontEvent();
        PopEvent();
        if (auto* render = dynamic_cast<Rm_RenderEventRender*>(event)) {
            FWDynamicString path;
            FS_LocatorToPath(render->GetControlFile(), path, false);
            std::string name = path.CStr();
            // The frame number from the control file's name, PixlorTemp<7 digits>.ccn.
            std::string digits = name.substr(name.size() - 11, 7);
            // The last 11 characters are seven digits and ".ccn": PixlorTemp0000012.ccn gives
            // "0000012", which stoi reads in base ten as 12. With a delay of 5 the text is "render
            // 12 5".
            taken.push_back("render " + std::to_string(std::stoi(digits)) + " " +
                            std::to_string(render->GetDelay()));
        } else if (dynamic_cast<Rm_RenderEventAbort*>(event)) {
            taken.push_back("abort");
        } else if (auto* s = dynamic_cast<Rm_StitcherEventStitch*>(event)) {
            taken.push_back("stitch " + s->GetJobFolderName());
        } else if (auto* s = dynamic_cast<Rm_StitcherEventSubframeStitch*>(event)) {
            taken.push_back("substitch " + s->GetJobFolderName());
        } else if (auto* s = dynamic_cast<Rm_StitcherEventFolderStitch*>(event)) {
            taken.push_back("folderstitch " + std::to_string(s->GetFramesPerSecond()));
        } else if (dynamic_cast<Rm_StitcherEventAbort*>(event)) {
            taken.push_back("stitcherabort");
        }
        delete event;
    }
    return taken;
}

// The list shares the pointer with the control and does not own it, so a test must not use a
// thread after the control has let it go. The list must be set before the first call.
Comm_QueueThread* FakeFactory::MakeRemote(Comm_EventQueue&, const Net_Address&)
{
    made->push_back(new FakeThread());
    return made->back();
}

Comm_QueueThread* FakeFactory::MakeLocal(Comm_EventQueue&, Rs_ControlBlock&)
{
    made->push_back(new FakeThread());
    return made->back();
}

Comm_QueueThread* FakeFactory::MakeStitcher(Comm_EventQueue&)
{
    *stitcher = new FakeThread();
    return *stitcher;
}

// Messages are copied out before the changes are cleared; lines therefore gathers them over all
// updates, not just the latest.
void FakeWindow::UpdateFromModel(Fwg_WindowModel& model)
{
    ++updates;
    for (int32_t i = 0; i < model.MessageCount(); ++i)
        lines.push_back(model.Message(i));
    model.ClearChanges();
}

ControlRig::ControlRig() : block(1699)
{
    // The factory gets its targets before it is moved into the control, since the rig cannot reach
    // it afterwards.
    auto factory = std::make_unique<FakeFactory>();
    factory->made = &threads;
    factory->stitcher = &stitcher;
    control = std::make_unique<Rm_DrovemarkControl>(&window, &model, &block, std::move(factory));
    // The clock reads the rig's own now, so time stands still until a test changes it, and the rig
    // must not move in memory while the control lives.
    control->SetClock([this] { return now; });
}

ControlRig::~ControlRig()
{
    // The control holds pointers to the window, the model and the block, so it must go first.
    // Being declared last it would anyway; the explicit reset keeps that true if the members are
    // reordered.
    control.reset();
}

void ControlRig::Post(Comm_Event* event)
{
    control->MainQueue().Post(event);
}

std::string ControlRig::JobRow(int32_t index) const
{
    const Fwg_ListRow& row = model.JobRow(index);
    return row.columns[0] + "|" + row.columns[1] + "|" + row.columns[2];
}

std::string ControlRig::SlaveRow(int32_t index) const
{
    const Fwg_ListRow& row = model.SlaveRow(index);
    return row.columns[0] + "|" + row.columns[1] + "|" + row.columns[2];
}

std::string JobsFolderPath()
{
    return ProgramFolder() + "Drovemark Jobs\\";
}

std::string WriteJob(const std::string& name, const std::vector<int32_t>& frames,
                     const std::vector<int32_t>& done, bool subFrame)
{
    const int32_t none[Rm_OutputSpec::kSettingCount] = {};
    Rm_OutputSpec output(LocatorOf(ProgramFolder() + name + ".img", kImageType), none);
    {
        Jf_JobWriter writer(name.c_str(), int32_t(name.size()), 1.0f, output);
        if (subFrame)
            writer.WriteSubFrameDescriptor(1);
        else
            writer.WriteDescriptor(1);
        for (int32_t frame : frames) {
            FS_Locator control;
            writer.GetControlFile(frame, control);
            FWDynamicString path;
            FS_LocatorToPath(control, path, false);
            WriteWholeFile(path.CStr(), "control");
        }
        // The listing below must come after the commit, when the job is complete.
        writer.Commit();
    }
    std::string folder;
    std::vector<std::string> jobs;
    Jf_ListJobs(jobs);
    // A folder is the job's name plus a stamp of fixed length. The prefix alone would let "Shot"
    // match the folder of "Shot2"; the length rules that out. Among several jobs of one name the
    // last listed wins.
    for (const std::string& job : jobs)
        if (job.compare(0, name.size(), name) == 0 && job.size() == name.size() + kJf_StampLength)
            folder = job;
    for (int32_t frame : done) {
        FS_Locator file;
        Jf_GetOutputFrameFile(folder.c_str(), int32_t(folder.size()), frame, file);
        FWDynamicString path;
        FS_LocatorToPath(file, path, false);
        // The text is no real image: it makes the frame's file exist, and cannot be decoded.
        WriteWholeFile(path.CStr(), "image");
    }
    return folder;
}
