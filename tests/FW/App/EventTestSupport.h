#ifndef EVENTTESTSUPPORT_H
#define EVENTTESTSUPPORT_H

// What the event tests share: a framework window that records what reaches it, posting
// messages and fetching their events through the dispatcher, and a message presenter that
// keeps what would have been shown.

#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWString.h"
#include "FWWindow.h"
#include "FrameworkTestApp.h"
#include "Win32_Windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace EventTest {

// A document window that writes every handler call and hook it sees into a log.
class RecordingWindow : public FWWindow {
public:
    explicit RecordingWindow(const char* name, int32_t style = FWWindow::Document)
        : FWWindow(style), fName(name)
    {
    }

    bool MouseDown(FWEvent& event) override { return Note("MouseDown", event, fTakesMouse); }
    bool MouseUp(FWEvent& event) override { return Note("MouseUp", event, fTakesMouse); }
    bool KeyDown(FWEvent& event) override { return Note("KeyDown", event, fTakesKeys); }
    bool KeyUp(FWEvent& event) override { return Note("KeyUp", event, fTakesKeys); }
    bool AutoKey(FWEvent& event) override { return Note("AutoKey", event, fTakesKeys); }
    bool Cut(FWEvent& event) override { return Note("Cut", event, true); }
    bool SelectNone(FWEvent& event) override { return Note("SelectNone", event, true); }
    bool CanCut() override { return fCanCut; }
    bool Activate(bool active) override
    {
        fLog.push_back(active ? "Activate" : "Deactivate");
        return FWWindow::Activate(active);
    }
    bool MayClose() override
    {
        fLog.push_back("MayClose");
        return fMayClose;
    }
    bool WindowsChanged() override
    {
        fLog.push_back("WindowsChanged");
        return false;
    }
    bool Resized() override
    {
        fLog.push_back("Resized");
        return false;
    }
    bool Moved() override
    {
        fLog.push_back("Moved");
        return false;
    }
    bool TrackResize(FWEvent& event) override
    {
        fLog.push_back("TrackResize");
        return FWWindow::TrackResize(event);
    }
    bool Draw(FWEvent* event, FWDrawContext* context) override
    {
        fLog.push_back(context ? "Draw" : "Draw without context");
        return FWWindow::Draw(event, context);
    }
    bool MouseEntered() override
    {
        fLog.push_back("MouseEntered");
        return false;
    }
    bool MouseWithin() override
    {
        fLog.push_back("MouseWithin");
        return false;
    }
    bool MouseLeft() override
    {
        fLog.push_back("MouseLeft");
        return true;
    }
    bool ShowInfo() override
    {
        fLog.push_back("ShowInfo");
        return fInfoAccepted;
    }
    // Hiding is never taken: the dispatcher then hides the pop-up information itself.
    bool HideInfo() override
    {
        fLog.push_back("HideInfo");
        return false;
    }

    // Opens at a rectangle in frame coordinates and shows the window.
    bool OpenAt(int16_t left, int16_t top, int16_t right, int16_t bottom)
    {
        if (!Open(nullptr, FWRect(left, top, right, bottom)))
            return false;
        Show();
        return true;
    }

    size_t Count(const std::string& entry) const
    {
        size_t n = 0;
        for (const std::string& logged : fLog)
            n += (logged == entry);
        return n;
    }

    std::vector<std::string> fLog;
    FWEvent fLastEvent;
    bool fTakesMouse = true;
    bool fTakesKeys = true;
    bool fMayClose = true;
    bool fInfoAccepted = false;
    bool fCanCut = false;

private:
    bool Note(const char* what, FWEvent& event, bool answer)
    {
        fLog.push_back(what);
        fLastEvent = event;
        return answer;
    }

    std::string fName;
};

// Collects the texts of the messages the framework would show, each answered with its
// default button, or with the given one (an assertion's box answered with its second
// button, "Switch to Debugger", lets the program go on).
class RecordingPresenter : public FWMessagePresenter {
public:
    RecordingPresenter() : fPrevious(FWMessagePresenter::Install(this)) {}
    explicit RecordingPresenter(FWMessageButton answer) : RecordingPresenter()
    {
        fAnswer = answer;
        fAnswers = true;
    }
    ~RecordingPresenter() override { FWMessagePresenter::Install(fPrevious); }

    FWMessageButton Present(const FWMessageRequest& request) override
    {
        fTexts.emplace_back(request.Text().CStr());
        return fAnswers ? fAnswer : request.DefaultButton();
    }

    std::vector<std::string> fTexts;

private:
    FWMessagePresenter* fPrevious;
    FWMessageButton fAnswer{};
    bool fAnswers = false;
};

// Drops whatever waits in the thread's queue without handing it to anyone (the next
// test starts with an empty queue).
inline void DiscardMessages()
{
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_PAINT)
            ValidateRect(message.hwnd, nullptr);
    }
}

// The first event that the messages waiting now (and those posted by post) give; type 0
// when none does. A wake-up message behind them ends the wait in any case.
inline FWEvent NextEvent()
{
    FWEventDispatcher::Instance().WakeUp();
    FWEvent event;
    FWEventDispatcher::Instance().GetNextEvent(event);
    return event;
}

inline LPARAM ClientPoint(int32_t x, int32_t y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

}  // namespace EventTest

#endif
