#ifndef PREFERENCESCOMMAND_H
#define PREFERENCESCOMMAND_H

// "Preferences...": the Preferences dialog; when it is accepted, the preferences file is
// written again.
void PreferencesCommand();

#endif
