#ifndef SG_WINDOW_H
#define SG_WINDOW_H

#include "Sg_SlaveView.h"

#include "FWWindow.h"

#include <string>

class StaticText;

// The slave's one window: its title, its dark background and four lines of text, the
// slave's own address and port, then the master, the job and the state, which it shows as
// the status lines change.
class Sg_Window : public FWWindow, public Sg_SlaveView {
public:
    static const char kTitle[];   // "Halvorn Drovemark Slave"
    enum Line : int32_t { kSlaveLine = 0, kMasterLine = 1, kJobLine = 2, kStateLine = 3, kLineCount = 4 };

    Sg_Window();
    ~Sg_Window() override;

    // The first line's text ("Slave:  " + address + ":" + port), before the window opens.
    void SetSlaveLine(const std::string& text) { fSlaveLine = text; }
    // Opens the window in the rectangle (global coordinates) and makes its four lines, the
    // last three reading "None".
    bool Open(FWDocument* document, const FWRect& bounds) override;

    void ShowStatus(Sg_StatusLines& lines) override;

    // What a line reads now; empty before the window is open.
    std::string LineText(Line line) const;
    StaticText* GetLine(Line line) const { return fLines[line]; }

private:
    void SetLine(Line line, const std::string& text);

    std::string fSlaveLine;
    StaticText* fLines[kLineCount];
};

#endif
