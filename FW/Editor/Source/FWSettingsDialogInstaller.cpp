#include "FWSettingsDialogInstaller.h"

#include "FWSettingsDialogs.h"
#include "SettingsDialogRunner.h"

#include "Scroller.h"
#include "ScrollerDlg.h"

void FWInstallSettingsDialogs()
{
    // One line per dialog, keyed by the widget class's own name.
    FWRegisterSettingsDialog("Scroller", &RunSettingsDialog<ScrollerDlg, Scroller>);
}
