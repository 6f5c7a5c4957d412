#ifndef FWG_VERIFYPROGRESS_H
#define FWG_VERIFYPROGRESS_H

#include "Jf_VerifyProgress.h"

#include <memory>

class FWStatusDialog;
class Process;

// The master's display of the first job scan's check of the finished frames: a status
// dialog with one row per job, shown only once the check is worth showing.
class Fwg_VerifyProgress : public Jf_VerifyProgress {
public:
    Fwg_VerifyProgress();
    ~Fwg_VerifyProgress() override;

    void Open(const char* title, const FWString& rowLabel) override;
    void SetMaximum(int32_t maximum) override;
    void Show() override;
    void Advance() override;
    void Close() override;

    FWStatusDialog* Dialog() const { return fDialog; }
    Process* Row() const { return fRow.get(); }

private:
    FWStatusDialog* fDialog = nullptr;
    std::unique_ptr<Process> fRow;
};

#endif
