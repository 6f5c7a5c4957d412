#include "FWSettingsDialogInstaller.h"

#include "FWSettingsDialogs.h"
#include "SettingsDialogRunner.h"

#include "Popup.h"
#include "PopupDlg.h"
#include "PushButton.h"
#include "PushButtonDlg.h"
#include "Scroller.h"
#include "ScrollerDlg.h"

void FWInstallSettingsDialogs()
{
    // One line per dialog, keyed by the widget class's own name.
    FWRegisterSettingsDialog("Scroller", &RunSettingsDialog<ScrollerDlg, Scroller>);
    FWRegisterSettingsDialog("Popup", &RunSettingsDialog<PopupDlg, Popup>);
    // OK and Cancel buttons inherit the push button's EditSettings and open its dialog.
    FWRegisterSettingsDialog("PushButton", &RunSettingsDialog<PushButtonDlg, PushButton>);
}
