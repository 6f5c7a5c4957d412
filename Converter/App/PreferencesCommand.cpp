#include "PreferencesCommand.h"

// The Preferences dialog is not here yet: the command does nothing.
void PreferencesCommand() {}
