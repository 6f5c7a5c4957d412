/*
 * Maps a widget class name to the function that runs its settings dialog, replacing the runner
 * when a name is registered again.
 */
#include "FWSettingsDialogs.h"

#include <map>
#include <string>

namespace {

std::map<std::string, FWSettingsDialogRunner>& Table()
{
    // Built on the first call, so a registration made from another file's static initialiser still
    // finds a constructed map.
    static std::map<std::string, FWSettingsDialogRunner> table;
    return table;
}

}  // namespace

void FWRegisterSettingsDialog(const char* className, FWSettingsDialogRunner runner)
{
    if (!className)
        return;
    if (runner)
        Table()[className] = runner;
    else
        Table().erase(className);
}

FWSettingsDialogRunner FWFindSettingsDialog(const char* className)
{
    if (!className)
        return nullptr;
    const auto found = Table().find(className);
    return found == Table().end() ? nullptr : found->second;
}

bool FWRunSettingsDialog(const char* className, FWView& widget)
{
    const FWSettingsDialogRunner runner = FWFindSettingsDialog(className);
    return runner ? runner(widget) : false;
}

void FWClearSettingsDialogs()
{
    Table().clear();
}
