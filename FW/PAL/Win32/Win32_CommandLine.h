#ifndef WIN32_COMMANDLINE_H
#define WIN32_COMMANDLINE_H

#include <string>
#include <vector>

namespace Quarrix {
class FS_Locator;
}

// The files named on the program's command line, which the event layer queues as open
// requests once, before the first pass of the main loop.

// Splits a command line into the files after the program's path. Spaces and tabs separate
// entries; double quotes group (and are not part of) what they enclose, so a path with
// spaces is one entry, the program's own included; a quote left open runs to the end;
// empty entries are skipped.
void Win32_SplitCommandLine(const char* commandLine, std::vector<std::string>& files);
// The process's command line, each file turned into a locator; a relative name is taken
// from the current folder.
void Win32_ParseCommandLine(std::vector<Quarrix::FS_Locator>& files);
// An open request for each, in order.
void Win32_QueueCommandLineFiles();

#endif
