#ifndef MANUAL_H
#define MANUAL_H

#include <cstdint>

// The plug-in's HTML manual, in the folder "Ravlex_Manual" of the suite's documents folder,
// opened with the desktop's opener.

// Opens a path or an address; the result is not examined.
void LaunchExplorer(const char* address);
// Starts program with the one argument, as an argument vector (no shell reads either), in a
// process of its own that the host does not wait for. False when no process could be made.
bool LaunchProgram(const char* program, const char* argument);
void ShowHTMLManualPage(const char* page);
void ShowHTMLErrorPage(int32_t num);

// Tests see what would be opened instead; null opens again.
typedef void (*LaunchHook)(const char* address);
void SetLaunchHook(LaunchHook hook);

// The plug-in library's own path, kept when it is loaded (the editor needs it).
const char* PluginModulePath();

#endif
