#ifndef QUARRIX_FS_FILEACTION_H
#define QUARRIX_FS_FILEACTION_H

namespace Quarrix {

class FS_Locator;

// Called once for each plain file of a folder walk (FS_ForEachFile).
class FS_FileAction {
public:
    virtual ~FS_FileAction() = default;
    virtual void Perform(const FS_Locator& file) = 0;
};

} // namespace Quarrix

#endif
