#ifndef FWG_WINDOW_H
#define FWG_WINDOW_H

#include "FWColor.h"
#include "FWWindow.h"
#include "Rm_DrovemarkControl.h"

#include <cstdint>
#include <vector>

class FWCmdView;
class Fwg_ListBox;
class PushButton;

// What the window's buttons, lists and close box ask for: the application's commands.
class Fwg_WindowCommands {
public:
    virtual ~Fwg_WindowCommands() = default;
    virtual void ToggleRendering() = 0;
    virtual void RemoveJob(int32_t index) = 0;
    virtual void ToggleJobEnabled(int32_t index) = 0;
    virtual void AddSlave() = 0;
    virtual void RemoveSlave(int32_t index) = 0;
    virtual void ToggleSlaveEnabled(int32_t index) = 0;
    virtual void Quit() = 0;
};

// The master's one window: Go, the job and slave lists with their buttons, and the message
// view. It decides nothing: clicks become commands, and what it shows comes from the model.
class Fwg_Window : public FWWindow, public Rm_ControlWindow {
public:
    enum : int16_t { kContentWidth = 740, kContentHeight = 520 };

    explicit Fwg_Window(Fwg_WindowCommands& commands);
    ~Fwg_Window() override;

    // Opens the platform window and builds the views.
    bool Open(FWDocument* document, const FWRect& bounds) override;
    // The window's place at (left, top) in the frame whose view area is the layout's
    // kContentWidth by kContentHeight: the content grown by the title strip and the frame.
    FWRect BoundsForLayout(int16_t left, int16_t top);
    // Closing the window quits the program.
    bool MayClose() override;
    bool HandleViewHit(FWView* view) override;

    void UpdateFromModel(Fwg_WindowModel& model) override;
    void ShowMessage(const char* text) override;

    Fwg_ListBox* JobList() const { return fJobList; }
    Fwg_ListBox* SlaveList() const { return fSlaveList; }
    FWCmdView* Messages() const { return fMessages; }
    PushButton* GoButton() const { return fGo; }
    PushButton* JobRemoveButton() const { return fJobRemove; }
    PushButton* SlaveAddButton() const { return fSlaveAdd; }
    PushButton* SlaveRemoveButton() const { return fSlaveRemove; }
    // After the user clicked check marks of a list: one toggle command per row whose mark
    // differs from the one last applied, in row order.
    void MarksChangedByUser(Fwg_ListBox* list);
    // Rows redrawn by the updates so far, for the window's tests.
    int32_t RedrawnRows() const { return fRedrawnRows; }

    static const FWColor kBackground;

private:
    void BuildViews();
    void ApplyRows(Fwg_ListBox* list, bool rebuild, int32_t count,
                   const std::vector<int32_t>& offsets, const Fwg_WindowModel& model, bool jobs);
    void ApplyMarks(Fwg_ListBox* list, std::vector<uint8_t>& remembered, int32_t count,
                    const Fwg_WindowModel& model, bool jobs);
    void ToggleChangedMarks(Fwg_ListBox* list, const std::vector<uint8_t>& remembered, bool jobs);

    Fwg_WindowCommands& fCommands;
    PushButton* fGo = nullptr;
    PushButton* fJobRemove = nullptr;
    PushButton* fSlaveAdd = nullptr;
    PushButton* fSlaveRemove = nullptr;
    Fwg_ListBox* fJobList = nullptr;
    Fwg_ListBox* fSlaveList = nullptr;
    FWCmdView* fMessages = nullptr;
    std::vector<uint8_t> fSlaveMarks;
    std::vector<uint8_t> fJobMarks;
    int32_t fRedrawnRows = 0;
};

#endif
