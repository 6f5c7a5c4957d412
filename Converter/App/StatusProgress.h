#ifndef STATUSPROGRESS_H
#define STATUSPROGRESS_H

#include "ProgressSink.h"

class FWStatusDialog;
class Process;

// The translation code's progress and messages in the application: one row of the status
// dialog "Reading model file" per progress item, messages in the framework's message box.
class StatusDialogSink : public ProgressSink {
public:
    explicit StatusDialogSink(FWStatusDialog* dialog) : fDialog(dialog) {}
    ~StatusDialogSink() override;

    void BeginItem(const char* title, const char* unit, int32_t minimum, int32_t maximum) override;
    void ChangeItem(const char* title, const char* unit, int32_t minimum, int32_t maximum) override;
    void SetValue(int32_t value) override;
    void Refresh() override;
    void EndItem() override;
    void ShowMessage(const char* text) override;

    // The rows left are removed from the dialog and destroyed.
    void EndAll();

private:
    StatusDialogSink(const StatusDialogSink&) = delete;
    StatusDialogSink& operator=(const StatusDialogSink&) = delete;

    FWStatusDialog* fDialog;
    // The items begun and not ended, the current one last.
    Process* fItems[8] = {};
    int fCount = 0;
    int fOverflow = 0;
};

// Makes the status dialog, keeps it in the application and attaches the sink over it.
void InitProgress();
// Detaches the sink; the dialog tells its dependants that it goes, and is deleted.
void CleanUpProgress();

#endif
