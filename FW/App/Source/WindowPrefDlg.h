#ifndef WINDOWPREFDLG_H
#define WINDOWPREFDLG_H

#include "FWColor.h"
#include "FWModalDialog.h"

#include <cstdint>

class DiskImage;
class EditText;
class Slider;

// "Window Preferences": edits the appearance that every framework window draws its frame
// with, shown live on the dialog's own frame, and copies it to every window on OK. The
// colour being edited is one of four slots: 0 the title strip (with its shade), 1 the
// strip's active shade, 2 the title text, 3 the background the content is erased in.
class WindowPrefDlg : public FWModalDialog {
public:
    enum : int32_t {
        kRedSlider = 5, kGreenSlider = 6, kBlueSlider = 7, kRedField = 15, kGreenField = 9,
        kBlueField = 10, kSlotSet = 16, kSizeField = 18, kFirstStyleBox = 19, kLastStyleBox = 23,
        kFlagBox = 24, kColorButton = 34, kPictureButton = 35
    };
    static constexpr int16_t kInterfaceID = 8000;

    WindowPrefDlg(FWWindow* behind, FWWindow* target);
    ~WindowPrefDlg() override;

    FWColor GetSlotColor();
    void SetSlotColor(const FWColor& color);
    void SyncControls();

    bool HandleViewChanged(FWView* view, FWViewMessage message) override;
    bool HandleViewHit(FWView* view) override;
    // Run when OK is hit: every window of the application takes the values.
    bool Accept(FWView* view) override;

    bool IsOpen() const { return fOpen; }

private:
    void RedrawFrame();
    void ShowComponent(EditText* field, double value);

    FWWindow* fTarget;
    FWColor fOpeningBackColor;
    FWColor fEditedBackColor;
    DiskImage* fOpeningPicture;
    Slider* fSliders[3];
    EditText* fFields[3];
    bool fOpen;
};

// Red, green or blue differ; alpha is not compared.
bool FWColorDiffers(const FWColor& a, const FWColor& b);

#endif
