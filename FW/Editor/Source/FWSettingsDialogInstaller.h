#ifndef FWSETTINGSDIALOGINSTALLER_H
#define FWSETTINGSDIALOGINSTALLER_H

// Puts every widget settings dialog of the interface editor into the framework's table, so
// that the widgets' EditSettings open them. Called once at start-up by a program that has
// the editor; calling it again changes nothing.
void FWInstallSettingsDialogs();

#endif
