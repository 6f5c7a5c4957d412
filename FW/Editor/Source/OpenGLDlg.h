#ifndef OPENGLDLG_H
#define OPENGLDLG_H

#include "SettingsDialogFrame.h"

class FWDocument;
class FWView;

// The GL view's settings: its name and rectangle only ('WINT' 104, geometry fields 5 to
// 10, name field 12). It touches only what the view has of FWView, so the editor does not
// depend on the converter that owns the view: the view's library registers the runner
// (RunSettingsDialog<OpenGLDlg, HV_GLView>) under "HV_GLView".
class OpenGLDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;

    OpenGLDlg(FWDocument* owner, FWView* glView);
    ~OpenGLDlg() override;

private:
    FWView* mGLView;
};

#endif
