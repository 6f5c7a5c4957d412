/*
 * Plays the user inside a dialog's modal loop: a step run from an idle pass posts key and mouse
 * messages to the dialog's window, and they are handled after the step has returned. Later passes
 * can look at the outcome, until a step answers true or the bound on passes or time cancels the
 * dialog.
 */
#include "SettingsDialogTestSupport.h"

#include "Win32_Windows.h"

#include <cctype>

namespace SettingsTest {

FWMessageButton AssertionRecorder::Present(const FWMessageRequest& request)
{
    texts.emplace_back(request.Text().CStr());
    // "Switch to Debugger": the caller goes on after its check.
    return kFWSecondButton;
}

RunDriver::RunDriver(Step step, int32_t maxPasses, int32_t maxMilliseconds)
    : fStep(std::move(step)), fMaxPasses(maxPasses), fMaxMilliseconds(maxMilliseconds), fStart(GetTickCount())
{
    Start();
}

RunDriver::~RunDriver()
{
    Stop();
}

void RunDriver::Idle()
{
    FWModalDialog* dialog = FWModalDialog::GetTopDialog();
    if (fDone || !dialog || !dialog->IsShown())
        return;
    if (!fSawDialog) {
        fSawDialog = true;
        fTitle = dialog->GetTitle().CStr();
    }
    // The unsigned difference stays right when the tick count wraps past zero during a run.
    const bool late = static_cast<int32_t>(GetTickCount() - fStart) > fMaxMilliseconds;
    if (++fPasses > fMaxPasses || late) {
        // The bound: a dialog that the steps did not end is cancelled, so the test ends.
        fTimedOut = true;
        fDone = true;
        const std::vector<CancelButton*> cancels = ViewsOf<CancelButton>(*dialog);
        if (!cancels.empty())
            dialog->HandleViewHit(cancels[0]);
        Stop();
        return;
    }
    if (fStep(*dialog, fPasses - 1)) {
        fDone = true;
        Stop();
    }
}

void PostVirtualKey(FWWindow& dialog, int32_t virtualKey)
{
    PostMessageA(dialog.GetHWND(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
}

void PostKeys(FWWindow& dialog, const std::string& keys)
{
    for (char c : keys) {
        // Virtual-key codes of letters equal the capitals, so 'a' is posted as 'A'; the cast keeps
        // toupper defined for negative chars.
        const int32_t virtualKey = c == '\b' ? VK_BACK : std::toupper(static_cast<unsigned char>(c));
        PostVirtualKey(dialog, virtualKey);
    }
}

PostedClicks::PostedClicks() = default;

PostedClicks::~PostedClicks()
{
    fScope.reset();
}

void PostedClicks::Click(FWWindow& dialog, FWView& view)
{
    const FWPoint centre = view.WindowRect().Center();
    // The scope was given a raw pointer to the script, so it has to go before the script is
    // replaced.
    fScope.reset();
    fInput.reset(new ScriptedInputSource);
    WidgetTest::ScriptPress(*fInput, dialog, {centre});
    fScope.reset(new FWInputSourceScope(fInput.get()));
    // The view's centre goes from window to frame to screen to client coordinates, because mouse
    // messages carry client positions.
    const FWPoint frame = WidgetTest::FramePoint(dialog, centre);
    POINT client = FrameToScreen(frame.h, frame.v);
    ScreenToClient(dialog.GetHWND(), &client);
    const LPARAM at = MAKELPARAM(static_cast<int16_t>(client.x), static_cast<int16_t>(client.y));
    PostMessageA(dialog.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(dialog.GetHWND(), WM_LBUTTONUP, 0, at);
}

}  // namespace SettingsTest
