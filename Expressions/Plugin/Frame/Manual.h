#ifndef MANUAL_H
#define MANUAL_H

#include <cstdint>

// The plug-in's HTML manual, in the folder "Ravlex_Manual" of the suite's documents folder,
// opened with the desktop's opener.

// Opens a path or an address; the result is not examined.
void LaunchExplorer(const char* address);
void ShowHTMLManualPage(const char* page);
void ShowHTMLErrorPage(int32_t num);

// Tests see what would be opened instead; null opens again.
typedef void (*LaunchHook)(const char* address);
void SetLaunchHook(LaunchHook hook);

// The plug-in library's own path, kept when it is loaded (the editor needs it).
const char* PluginModulePath();

#endif
