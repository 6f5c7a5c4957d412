#ifndef MESSAGERECORDER_H
#define MESSAGERECORDER_H

// Test stand-ins for the message box and the debugger's output: they record what would
// have been shown or written and answer buttons from a script.

#include "FWDebugOutput.h"
#include "FWMessagePresenter.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// One shown message, copied out of its request.
struct ShownMessage {
    std::string text;
    int32_t icon;
    bool beep;
    std::string button1;
    std::string button2;
    bool hasButton2;
    FWMessageButton defaultButton;
    FWMessageButton cancelButton;
};

inline std::string TextOf(const FWString& s)
{
    return std::string(s.CStr(), static_cast<size_t>(s.Length()));
}

// Installed for its lifetime. Answers the scripted buttons in turn, then the first one.
class MessageRecorder : public FWMessagePresenter {
public:
    MessageRecorder() : fPrevious(Install(this)) {}
    ~MessageRecorder() override { Install(fPrevious); }

    FWMessageButton Present(const FWMessageRequest& request) override
    {
        fShown.push_back({TextOf(request.Text()), request.Icon(), request.Beep(),
                          TextOf(request.ButtonText(kFWFirstButton)),
                          TextOf(request.ButtonText(kFWSecondButton)),
                          request.HasButton(kFWSecondButton), request.DefaultButton(),
                          request.CancelButton()});
        if (fThrow)
            throw std::runtime_error("out of memory");
        if (fAnswers.empty())
            return kFWFirstButton;
        FWMessageButton answer = fAnswers.front();
        fAnswers.pop_front();
        return answer;
    }

    void Answer(FWMessageButton button) { fAnswers.push_back(button); }
    void ThrowWhenShown() { fThrow = true; }
    const std::vector<ShownMessage>& Shown() const { return fShown; }

private:
    FWMessagePresenter* fPrevious;
    std::deque<FWMessageButton> fAnswers;
    std::vector<ShownMessage> fShown;
    bool fThrow = false;
};

// Captures the debugger's output for its lifetime.
class DebuggerRecorder {
public:
    DebuggerRecorder() : fPrevious(FWSetDebuggerWriter(&Write)) { Lines().clear(); }
    ~DebuggerRecorder() { FWSetDebuggerWriter(fPrevious); }

    const std::vector<std::string>& Written() const { return Lines(); }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Write(const char* text) { Lines().push_back(text); }

    FWDebuggerWriter fPrevious;
};

#endif
