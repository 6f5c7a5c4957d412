// The portable half of the pick-file request: the filters and the request's fields,
// handed to a fresh Windows half for each run.

#include "FD_PickFileDialog.h"
#include "FD_PickFileDialogPAC.h"

namespace Quarrix {

FD_FileTypeEntry::FD_FileTypeEntry(const char* entryName, const uint32_t* codes, int count)
    : name(entryName)
{
    for (int i = 0; codes && i < count; ++i)
        typeCodes.push_back(codes[i]);
}

void FD_FileTypeList::AddFileType(const char* name, const uint32_t* codes, int count)
{
    entries.push_back(FD_FileTypeEntry(name, codes, count));
}

FD_PickFileDialog::FD_PickFileDialog() = default;
FD_PickFileDialog::~FD_PickFileDialog() = default;

void FD_PickFileDialog::SetFileTypes(const FD_FileTypeList& types)
{
    if (&types != &fileTypes)
        fileTypes = types;
}

bool FD_PickFileDialog::PickFiles(const FWString& title, std::list<FS_Locator>& chosen) const
{
    FD_PickFileDialogPAC platform;
    platform.SetFileTypes(fileTypes);
    platform.SetControlHandler(controlHandler);
    platform.SetInitialFolder(initialFolder);
    platform.SetOKText(okText);
    platform.SetCancelText(cancelText);
    return platform.PickFiles(title, chosen);
}

bool FD_PickFileDialogPAC::PickFiles(const FWString& title, std::list<FS_Locator>& chosen)
{
    return RunOpenDialog(title, true, chosen);
}

} // namespace Quarrix
