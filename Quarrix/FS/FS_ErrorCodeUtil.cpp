/*
 * Turns an integer file-system code into a thrown exception or into its text. The two switches
 * share no state but use the same numbering, so a new code needs a case in both, naming the same
 * class. Otherwise the text would not match the exception.
 */
#include "FS_ErrorCodeUtil.h"

#include "FS_Exception.h"

#include "FWAssertion.h"

namespace Quarrix {

void FS_ErrorCodeUtil::Throw(int code)
{
    // Each case throws the concrete class, so code 12 can be caught as FS_DiskFullX or as
    // FS_Exception; a handler for the base must come after those for derived classes.
    switch (code) {
    case 0: return;
    case 1: throw FS_Exception();
    case 2: throw FS_InvalidPrivilegeX();
    case 3: throw FS_InvalidAccessX();
    case 4: throw FS_BadPathNameX();
    case 5: throw FS_FileNotFoundX();
    case 6: throw FS_FileAlreadyOpenX();
    case 7: throw FS_NotAFileX();
    case 8: throw FS_DuplicateFileX();
    case 9: throw FS_ReadErrorX();
    case 10: throw FS_WriteErrorX();
    case 11: throw FS_EndOfDataX();
    case 12: throw FS_DiskFullX();
    case 13: throw FS_DirectoryNotFoundX();
    case 14: throw FS_DuplicateDirectoryX();
    case 15: throw FS_NotADirectoryX();
    case 16: throw FS_DirectoryNotEmptyX();
    case 17: throw FS_VolumeNotFoundX();
    default:
        // The platform layer maps every system error into 1..17, so another code is a
        // fault of the program rather than a failure of the call: it is reported, and the
        // call returns as for success.
        FWAssertionFailure("An unknown error code was passed to FS_ErrorCodeUtil::Throw.",
                           "FS_ErrorCodeUtil", __LINE__);
        return;
    }
}

// No exception is built: Description() is static, so each case must name its class. The results
// are string literals, which the caller must not free.
const char* FS_ErrorCodeUtil::Describe(int code)
{
    switch (code) {
    case 1: return FS_Exception::Description();
    case 2: return FS_InvalidPrivilegeX::Description();
    case 3: return FS_InvalidAccessX::Description();
    case 4: return FS_BadPathNameX::Description();
    case 5: return FS_FileNotFoundX::Description();
    case 6: return FS_FileAlreadyOpenX::Description();
    case 7: return FS_NotAFileX::Description();
    case 8: return FS_DuplicateFileX::Description();
    case 9: return FS_ReadErrorX::Description();
    case 10: return FS_WriteErrorX::Description();
    case 11: return FS_EndOfDataX::Description();
    case 12: return FS_DiskFullX::Description();
    case 13: return FS_DirectoryNotFoundX::Description();
    case 14: return FS_DuplicateDirectoryX::Description();
    case 15: return FS_NotADirectoryX::Description();
    case 16: return FS_DirectoryNotEmptyX::Description();
    case 17: return FS_VolumeNotFoundX::Description();
    // Success (0) ends here too, having no text.
    default: return nullptr;
    }
}

} // namespace Quarrix
