#ifndef FD_SAVEFILEDIALOG_H
#define FD_SAVEFILEDIALOG_H

#include <cstdint>

class FWString;

namespace Quarrix {

class FS_Locator;
struct FD_SaveFileState;

// The system's save dialog, owned by and centred over the program's frame window. It
// proposes a name (without its extension: the type's extension is the dialog's default)
// and keeps the typed name short enough that the whole path fits the system's limit of
// 259 characters (folder, separator, name and terminator), cutting it and telling the
// user when it has to. Never throws: cancelling or any failure answers false and leaves
// the out locator alone.
class FD_SaveFileDialog {
public:
    FD_SaveFileDialog();
    ~FD_SaveFileDialog();

    // The folder form of the locator (ending in a backslash).
    void SetInitialFolder(const FS_Locator& folder);
    // The name without everything from its last point.
    void SetFileName(const FWString& name);
    const char* GetFileName() const;
    const char* GetInitialFolder() const;
    // True when the user confirms: the chosen path, with the given file type.
    bool Run(const FWString& title, uint32_t type, FS_Locator& file);

private:
    FD_SaveFileDialog(const FD_SaveFileDialog&) = delete;
    FD_SaveFileDialog& operator=(const FD_SaveFileDialog&) = delete;

    FD_SaveFileState* fState;
};

// Texts of the name-length warnings.
extern const char* const kFD_PathTooLong;
extern const char* const kFD_NameTooLong;
extern const char* const kFD_ErrorCaption;

} // namespace Quarrix

#endif
