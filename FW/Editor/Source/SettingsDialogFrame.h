#ifndef SETTINGSDIALOGFRAME_H
#define SETTINGSDIALOGFRAME_H

#include "FWModalDialog.h"

#include <cstdint>

class FWDocument;
class FWEvent;
class FWView;

// What tells one widget class's settings dialog from another's: its layout ('WINT' record),
// the title's prefix (ending in "(ID:"), the capacity of the string the title is built in,
// the name field and the first of the six geometry fields (left, top, right, bottom,
// width, height at consecutive ids).
struct SettingsDialogKind {
    int16_t layoutID;
    const char* titlePrefix;
    int32_t nameField;
    int32_t geometryBase;
    int32_t titleCapacity;  // 31 or 255
};

// The frame every widget settings dialog shares. The constructor sets the title, opens the
// window over the layout and fills the name and the geometry fields; the subclass's
// constructor then fills its class controls and calls Show when HasLayout(). While the
// dialog runs, every key-down that reaches it goes to the geometry handler (HandleKey),
// which keeps width and height consistent with the edges and redraws the dialog; Return,
// Escape and Ctrl+period do not end it. OK writes the name and the four edges (low 16 bits)
// back, then the subclass's settings (StoreSettings), then calls the widget's SetRect last,
// so that the widget lays itself out with all of them. Cancel writes nothing.
class SettingsDialogFrame : public FWModalDialog {
public:
    ~SettingsDialogFrame() override;

    // The geometry handler: always false, so the key goes on along the handler chain.
    bool HandleKey(FWEvent& event) override;
    // The write-back; always true.
    bool Accept(FWView* view) override;
    // A dialog whose layout is missing, or holds neither an OK nor a Cancel button, could
    // never be ended: its run answers false at once and nothing is left open.
    bool DoModal() override;

    // The layout exists and holds an OK or a Cancel button.
    bool HasLayout() const { return mHasLayout; }
    const SettingsDialogKind& Kind() const { return mKind; }
    FWView* Widget() const { return mWidget; }

protected:
    SettingsDialogFrame(FWDocument* owner, FWView* widget, const SettingsDialogKind& kind);

    // The class settings, between the edges and SetRect; nothing here.
    virtual void StoreSettings();

private:
    void SetFrameTitle();
    void FillGeometry();
    bool CanBeEnded();

    FWView* mWidget;
    SettingsDialogKind mKind;
    bool mHasLayout;
};

// Wraps the sums and differences of the geometry fields around in two's complement, as
// the fields' 32-bit arithmetic does, without undefined overflow.
int32_t SettingsWrapAdd(int32_t a, int32_t b);
int32_t SettingsWrapSubtract(int32_t a, int32_t b);
// The low 16 bits of a number as a signed edge (40000 is -25536, 65536 is 0).
int16_t SettingsLow16(int32_t value);

#endif
