#ifndef JF_VERIFYPROGRESS_H
#define JF_VERIFYPROGRESS_H

#include <cstdint>

class FWString;

// Shows the progress of a frame listing that verifies its output images. The master
// installs its status dialog here; without a presenter the images are verified all the
// same and nothing is shown. Calls come in this order, on the user-interface thread:
// Open, SetMaximum, any number of Show (at most one) and Advance, then Close.
class Jf_VerifyProgress {
public:
    virtual ~Jf_VerifyProgress();

    // A status display with the title and one progress row with the label.
    virtual void Open(const char* title, const FWString& rowLabel) = 0;
    virtual void SetMaximum(int32_t maximum) = 0;
    // The display is laid out to its rows and drawn: verification is taking long enough
    // to be worth showing. Until then it stays out of sight.
    virtual void Show() = 0;
    // One more image verified.
    virtual void Advance() = 0;
    // The display goes. Must not throw: it also runs while a failed listing unwinds.
    virtual void Close() = 0;

    // Makes presenter the one verification uses (null: none) and answers the one it
    // replaces. The presenter stays owned by the caller and must outlive its installation.
    static Jf_VerifyProgress* Install(Jf_VerifyProgress* presenter);
    static Jf_VerifyProgress* Installed();
};

#endif
