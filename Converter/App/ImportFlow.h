#ifndef IMPORTFLOW_H
#define IMPORTFLOW_H

#include <vector>

class FWFilePath;

namespace Quarrix {
class FS_Locator;
}

// The import command ("Open", and the end of start-up): the import settings dialog, the
// pick-file dialog, then each chosen file read and handed at once to the export command.
void ImportFiles();
// The documents the shell handed over: the import settings dialog, then each file read and
// exported in turn, without the file dialog.
void OpenShellDocuments(const std::vector<FWFilePath>& paths);
// Reads one file into the model memory; the application's translated flag says whether a
// model is held afterwards. A file whose type is not recognised is skipped without a word;
// every other failure has been reported.
void TranslateFile(const FWFilePath& path);
// The locator's components joined by the path's separator.
void LocatorToFilePath(const Quarrix::FS_Locator& locator, FWFilePath& path);

#endif
