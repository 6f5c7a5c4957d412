#include "FWSettingsDialogInstaller.h"

#include "FWSettingsDialogs.h"
#include "SettingsDialogRunner.h"

#include "CheckBox.h"
#include "CheckBoxDlg.h"
#include "ColorButton.h"
#include "ColorButtonDlg.h"
#include "ColorSlider.h"
#include "ColorSliderDlg.h"
#include "EditText.h"
#include "EditTextDlg.h"
#include "Group.h"
#include "GroupDlg.h"
#include "PictureBox.h"
#include "PictureBoxDlg.h"
#include "Popup.h"
#include "PopupDlg.h"
#include "PushButton.h"
#include "PushButtonDlg.h"
#include "RadioButtonDlg.h"
#include "RadioButtonSet.h"
#include "Scroller.h"
#include "ScrollerDlg.h"
#include "StaticText.h"
#include "StaticTextDlg.h"
#include "TabControl.h"
#include "TabControlDlg.h"

void FWInstallSettingsDialogs()
{
    // One line per dialog, keyed by the widget class's own name.
    FWRegisterSettingsDialog("PictureBox", &RunSettingsDialog<PictureBoxDlg, PictureBox>);
    FWRegisterSettingsDialog("CheckBox", &RunSettingsDialog<CheckBoxDlg, CheckBox>);
    FWRegisterSettingsDialog("StaticText", &RunSettingsDialog<StaticTextDlg, StaticText>);
    FWRegisterSettingsDialog("Scroller", &RunSettingsDialog<ScrollerDlg, Scroller>);
    FWRegisterSettingsDialog("ColorButton", &RunSettingsDialog<ColorButtonDlg, ColorButton>);
    FWRegisterSettingsDialog("RadioButtonSet", &RunSettingsDialog<RadioButtonDlg, RadioButtonSet>);
    FWRegisterSettingsDialog("Group", &RunSettingsDialog<GroupDlg, Group>);
    FWRegisterSettingsDialog("EditText", &RunSettingsDialog<EditTextDlg, EditText>);
    FWRegisterSettingsDialog("ColorSlider", &RunSettingsDialog<ColorSliderDlg, ColorSlider>);
    FWRegisterSettingsDialog("TabControl", &RunSettingsDialog<TabControlDlg, TabControl>);
    FWRegisterSettingsDialog("Popup", &RunSettingsDialog<PopupDlg, Popup>);
    // OK and Cancel buttons inherit the push button's EditSettings and open its dialog.
    FWRegisterSettingsDialog("PushButton", &RunSettingsDialog<PushButtonDlg, PushButton>);
}
