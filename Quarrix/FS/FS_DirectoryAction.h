#ifndef QUARRIX_FS_DIRECTORYACTION_H
#define QUARRIX_FS_DIRECTORYACTION_H

namespace Quarrix {

class FS_Locator;

// Called once for each sub-folder of a folder walk (FS_ForEachFolder).
class FS_DirectoryAction {
public:
    virtual ~FS_DirectoryAction() = default;
    virtual void Perform(const FS_Locator& folder) = 0;
};

} // namespace Quarrix

#endif
