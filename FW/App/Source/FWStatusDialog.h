#ifndef FWSTATUSDIALOG_H
#define FWSTATUSDIALOG_H

#include "FWList.h"
#include "FWWindow.h"

#include <cstdint>

class Process;

// A small window of progress rows (Process), stacked in the order they were added. It
// is not modal: the task that owns it runs on and calls Layout now and then, which sizes
// the window to its rows, shows it and draws it. The rows stay the caller's.
class FWStatusDialog : public FWWindow {
public:
    static constexpr int32_t kContentWidth = 195;
    static constexpr int32_t kRowHeight = 48;
    static constexpr int32_t kRowStep = 46;

    // Opens the window, not yet shown, centred in the frame, one row high.
    FWStatusDialog(const char* title, bool flag);
    // The rows are left alive.
    ~FWStatusDialog() override;

    void AddProcess(Process* row);
    // A row that is not in the dialog is ignored.
    void RemoveProcess(Process* row);
    int32_t ProcessCount() const { return fRows.Count(); }
    bool GetFlag() const { return fFlag; }

    void Layout(bool resize);
    void Draw(FWDrawContext* context);
    // An update redraws the rows too, so that they outlive another window passing over.
    bool Draw(FWEvent* event, FWDrawContext* context) override;

private:
    bool fFlag;
    FWList<Process> fRows;
};

#endif
