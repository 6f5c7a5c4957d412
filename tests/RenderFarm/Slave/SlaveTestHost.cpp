// The slave without its window, for tests that need it as a process of its own: it serves
// the port of its folder's preferences and prints every line its window would show, until a
// file "SlaveTestHost.stop" appears beside it or two minutes have passed.
// Exit status 0 after a stop, 3 when the port is taken, 4 for a renderer of another version.

#include "Rs_SlavePackage.h"
#include "Sg_SlaveCore.h"
#include "Sg_SlaveView.h"
#include "Sg_StatusLines.h"

#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <cstdio>
#include <string>

namespace {

class PrintingView : public Sg_SlaveView {
public:
    void ShowStatus(Sg_StatusLines& lines) override
    {
        for (int32_t i = 0; i < Sg_StatusLines::kLineCount; ++i) {
            const auto line = static_cast<Sg_StatusLines::Line>(i);
            if (lines.IsChanged(line))
                std::printf("%s\n", lines.LineText(line).c_str());
        }
        std::fflush(stdout);
        lines.ClearChanged();
    }
};

std::string StopFile()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length < sizeof path ? length : 0);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "SlaveTestHost.stop";
}

} // namespace

int main()
{
    Rs_SlavePackage::Init();
    int result = 0;
    {
        PrintingView view;
        Sg_SlaveCore core(view);
        std::printf("%s\n", core.GetSlaveLineText().c_str());
        switch (core.Start()) {
        case Sg_SlaveCore::kPortInUse: result = 3; break;
        case Sg_SlaveCore::kOtherRenderer: result = 4; break;
        default: break;
        }
        const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
        while (result == 0 && GetFileAttributesA(StopFile().c_str()) == INVALID_FILE_ATTRIBUTES &&
               Quarrix::Thds_CurrentMilliseconds() - start < 120000) {
            core.Idle(Quarrix::Thds_CurrentMilliseconds());
            Quarrix::Thds_Sleep(10);
        }
        core.Stop();
        core.Idle(Quarrix::Thds_CurrentMilliseconds() + Sg_SlaveCore::kDrainInterval);
    }
    Rs_SlavePackage::CleanUp();
    return result;
}
