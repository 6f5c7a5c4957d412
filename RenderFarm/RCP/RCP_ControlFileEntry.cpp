/*
 * Holds one entry's data and keeps its two paths as bare component lists. Paths are copied
 * component by component on the way in and out, and the entry's single file type is stamped on
 * each copy handed out.
 */
#include "RCP_ControlFileEntry.h"

using namespace Quarrix;

namespace {

void CopyComponents(const FS_Locator& from, FS_Locator& to)
{
    // The two locators must be different objects, or this would empty the source before it is
    // copied.
    to.Clear();
    for (uint32_t i = 0; i < from.GetComponentCount(); ++i)
        to.AppendComponent(from.GetComponent(i));
}

} // namespace

RCP_ControlFileEntry::RCP_ControlFileEntry() : fFlags(0), fFileType(0), fValue(0)
{
}

RCP_ControlFileEntry::RCP_ControlFileEntry(const RCP_ControlFileEntry& other) = default;
RCP_ControlFileEntry& RCP_ControlFileEntry::operator=(const RCP_ControlFileEntry& other) = default;
RCP_ControlFileEntry::~RCP_ControlFileEntry() = default;

void RCP_ControlFileEntry::GetOriginalPath(FS_Locator& path) const
{
    CopyComponents(fOriginalPath, path);
    // Applied at each call, so a SetFileType made after the path was set still takes effect.
    path.SetFileType(fFileType);
}

void RCP_ControlFileEntry::GetLocalPath(FS_Locator& path) const
{
    CopyComponents(fLocalPath, path);
    path.SetFileType(fFileType);
}

void RCP_ControlFileEntry::SetOriginalPath(const FS_Locator& path)
{
    CopyComponents(path, fOriginalPath);
}

void RCP_ControlFileEntry::SetLocalPath(const FS_Locator& path)
{
    CopyComponents(path, fLocalPath);
}
