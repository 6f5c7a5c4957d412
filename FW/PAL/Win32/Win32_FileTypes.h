#ifndef WIN32_FILETYPES_H
#define WIN32_FILETYPES_H

#include <string>
#include <vector>

// The document types a program opens, listed in its string table and registered with the
// shell: string 1 holds the count (decimal); entry i is strings 3i+2 (the extension with its
// point, ".img"), 3i+3 (the icon index, decimal) and 3i+4 (the description).

struct FileTypeRecord {
    std::string extension;   // without its point
    int iconIndex = 0;
    std::string description;
};

class Win32_FileTypeList {
public:
    // Fetches one string by id into a buffer of size characters (cut to fit with its zero);
    // false when there is no such string.
    using StringSource = bool (*)(void* context, int id, char* buffer, int size);

    // Fills the list from the program's string table and registers it with the shell; run
    // once by the event layer before the first open request is handed on.
    static void Load();
    // Fills the list from any source, without registering. A count that is not a positive
    // number gives no list; an entry with a missing string ends it.
    static void LoadFrom(StringSource strings, void* context);
    // The path's text from its last point on is a listed extension, compared without case
    // (file names on Windows are not case-sensitive).
    static bool IsRegisteredExtension(const char* path);
    static const std::vector<FileTypeRecord>& Records();
};

// The program's file path and its base name (the file name without its extension).
std::string Win32_ProgramPath();
std::string Win32_ProgramBaseName();

// Registers every record for the program.
void Win32_RegisterFileTypes(const std::vector<FileTypeRecord>& list);
// Under HKEY_CLASSES_ROOT: "."+extension names the type base_extension, which holds the
// description, the icon (program path, index), the open command (the program's quoted
// path) and the DDE open request "[Open(%1)]" for "Myserver" / "system". Failures are silent.
void Win32_RegisterFileType(const char* base, const char* extension, int iconIndex,
                            const char* description);

#endif
