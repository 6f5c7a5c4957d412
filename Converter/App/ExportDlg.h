#ifndef EXPORTDLG_H
#define EXPORTDLG_H

#include "FWWindow.h"

struct TranslationState;

// "Export Model settings": the output format and the export options, the model's counts and
// its preview, and the buttons that reorient the model in place. A plain window with a modal
// loop of its own, so that it can be resized and zoomed: the preview, its frame and the
// corner control follow the window's size, which never goes below the opening size.
class ExportDlg : public FWWindow {
public:
    static constexpr int16_t kInterfaceID = 2000;
    enum : int32_t {
        kFormatPopup = 5,
        kFirstOptionBox = 6,
        kLastOptionBox = 13,
        kLargestPolygonField = 14,
        kCoordinatesText = 16,
        kPolygonsText = 25,
        kGroupsText = 26,
        kFirstKindText = 27,
        kPreviewFrame = 32,
        kPreviewView = 33,
        kCornerView = 34,
        kFirstReorientButton = 35,
        kLastReorientButton = 42,
    };
    // The format the dialog offers first every time it opens: the suite's own.
    static constexpr int32_t kOfferedFormat = 2;

    ExportDlg(FWWindow* behind, TranslationState* state);
    ~ExportDlg() override;

    // Until OK or Cancel; true after OK, which has stored the controls.
    bool RunModal();

    bool HandleViewHit(FWView* view) override;
    // n, w and c change the preview's display; every key redraws and goes on.
    bool KeyDown(FWEvent& event) override;
    bool Zoom() override;
    bool TrackResize(FWEvent& event) override;
    // Stores the controls into the state; never refuses.
    virtual bool Validate(FWView* view);

    bool IsDone() const { return fDone; }

private:
    // Moves the preview, its frame and the corner control by the change of the content size.
    void Relayout(const FWRect& before);
    void DrawWhole();

    TranslationState* fState;
    bool fDone = false;
    bool fAccepted = false;
};

#endif
