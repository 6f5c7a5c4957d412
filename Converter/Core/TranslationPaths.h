#ifndef TRANSLATIONPATHS_H
#define TRANSLATIONPATHS_H

#include <cstdint>

class FWFilePath;
class FWString;

// File names and folders as the translation code sees them. Both the backslash and the
// slash separate path components, as they do for the system.

// The text after the last separator; the whole path when it has none.
void LeafNameOf(const FWFilePath& path, FWString& leaf);

// The small numbers that stand for folders in the translation state (inputFolder,
// outputFolder): readers open companion files beside the input file through them.
// The reference of the folder that holds the file (1 and up; the same folder always gets
// the same number); 0 for a path without a folder.
int16_t FolderReferenceFor(const FWFilePath& file);
// The path of the named file (length-prefixed) in the referenced folder; the name alone for
// reference 0 or an unknown reference.
void PathInFolder(int16_t folder, const unsigned char* name, FWFilePath& path);
void ClearFolderReferences();

#endif
