#ifndef PREFERENCESDLG_H
#define PREFERENCESDLG_H

#include "FWModalDialog.h"

#include <cstdint>

class FWFilePath;
struct TranslationState;

// The Preferences dialog: the import options of DXF, Sketch and 3DMF, the DXF export
// options, the preview's navigation keys and the model memory's size. It fills its controls
// from the state and stores them back only when OK accepts it; nothing typed is refused.
class PreferencesDlg : public FWModalDialog {
public:
    // The layout and the controls it must have.
    enum : int32_t {
        kInterfaceID = 3000,
        kSubdivisionOverride = 4,  // check box
        kSubdivisionStyle = 5,     // radio set: tolerance, or constant u and v (stored 1)
        kSubdivisionU = 6,
        kSubdivisionV = 7,
        kSubdivisionTolerance = 8,
        kDXFGrouping = 10,      // radio set: by layer, block, colour
        kDXFPolylineMode = 11,  // radio set: as lines, as polygons, as the file says
        kDXFSwapYZ = 12,
        kSketchSmoothness = 16,
        kDXFLineEnds = 18,     // radio set: CR, CR LF
        kDXFPolygonForm = 19,  // radio set: 3DFACE, a closed POLYLINE each, a polyface mesh per group
        kDXFDecimals = 22,
        kDXFExportSwapYZ = 23,
        // Command k (Pan, PanH, PanV, Zoom, Rotate) has its controls from 28 + 6k: the first
        // key's popup, the second key's popup, the check box that lets the second key take
        // part, the third key's popup and the third key's check box.
        kFirstKeyControl = 28,
        kKeyControlStep = 6,
        kUseBuiltInKeys = 57,
        kMemorySize = 59,
        kOKButton = 60,
        kCancelButton = 61,
    };

    // Opens in front of every window (the framework places new windows in front).
    PreferencesDlg(FWWindow* behind, TranslationState* state);
    ~PreferencesDlg() override;

    // Without its layout the dialog could not be ended: it is then not run (false).
    bool DoModal() override;
    // Stores every control into the state; always true.
    bool Accept(FWView* okView) override;

    bool IsOpen() const { return fOpen; }

private:
    void FillControls();

    TranslationState* fState;
    bool fOpen;
};

// The "Preferences..." command: runs the dialog over the state and, when it is accepted,
// rewrites the preferences file (a failure is reported; the settings stay changed in
// memory). True when the dialog was accepted.
bool PreferencesCommand(TranslationState& state);
bool PreferencesCommand(TranslationState& state, const FWFilePath& preferencesFile);

#endif
