#include "CarrowindPreferences.h"

void LoadPreferences() {}
void PreferencesCommand() {}
