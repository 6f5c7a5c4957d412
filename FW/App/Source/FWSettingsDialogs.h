#ifndef FWSETTINGSDIALOGS_H
#define FWSETTINGSDIALOGS_H

// Which settings dialog a widget class opens from its EditSettings. The interface editor
// (FW/Editor) fills the table at start-up; a program without it leaves the table empty and
// EditSettings does nothing there. Keyed by the widget class's own name ("PushButton"), so
// that a subclass that inherits EditSettings opens its base class's dialog.

class FWView;

// Builds the class's dialog over the widget, runs it and destroys it; answers the run's
// result (true only when OK ended it).
using FWSettingsDialogRunner = bool (*)(FWView& widget);

// A null runner takes the class out of the table.
void FWRegisterSettingsDialog(const char* className, FWSettingsDialogRunner runner);
FWSettingsDialogRunner FWFindSettingsDialog(const char* className);
// Runs the dialog registered for the class; false when none is.
bool FWRunSettingsDialog(const char* className, FWView& widget);
// Empties the table (a test that needs a program without the editor).
void FWClearSettingsDialogs();

#endif
