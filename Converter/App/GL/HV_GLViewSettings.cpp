/*
 * Links the view's class name to the dialog that EditSettings runs.
 */
#include "HV_GLView.h"

#include "FWSettingsDialogs.h"
#include "OpenGLDlg.h"
#include "SettingsDialogRunner.h"

void HV_GLViewInstallSettingsDialog()
{
    FWRegisterSettingsDialog("HV_GLView", &RunSettingsDialog<OpenGLDlg, HV_GLView>);
}
