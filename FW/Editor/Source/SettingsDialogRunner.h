#ifndef SETTINGSDIALOGRUNNER_H
#define SETTINGSDIALOGRUNNER_H

#include "FWView.h"

// The runner that the settings-dialog table holds for one widget class: builds the dialog
// over the widget (no owning document), runs it and destroys it, also when an exception
// leaves the run. A view of another class opens nothing.
//     FWRegisterSettingsDialog("PictureBox", &RunSettingsDialog<PictureBoxDlg, PictureBox>);
template <class Dialog, class Widget>
bool RunSettingsDialog(FWView& view)
{
    Widget* widget = dynamic_cast<Widget*>(&view);
    if (!widget)
        return false;
    Dialog dialog(nullptr, widget);
    return dialog.DoModal();
}

#endif
