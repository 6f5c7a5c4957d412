/*
 * Shows the common settings frame for a GL view, adding no controls of its own.
 */
#include "OpenGLDlg.h"

const SettingsDialogKind OpenGLDlg::kKind = {104, "HV_GLView (ID:", 12, 5, 255};

OpenGLDlg::OpenGLDlg(FWDocument* owner, FWView* glView)
    : SettingsDialogFrame(owner, glView, kKind), mGLView(glView)
{
    if (HasLayout())
        Show();
}

OpenGLDlg::~OpenGLDlg() = default;
