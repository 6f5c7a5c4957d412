#ifndef CARROWINDPREFERENCES_H
#define CARROWINDPREFERENCES_H

// Placeholder until the preferences file lands.
void LoadPreferences();
void PreferencesCommand();

#endif
