#ifndef INSTALLEDFORMATS_H
#define INSTALLEDFORMATS_H

// Puts the importers and exporters of every format built in this library into the slots of
// the dispatch (FormatEntries.h). Programs call it once at start-up, before the first
// import or export; calling it again does no harm.
void InstallFormatEntries();

#endif
