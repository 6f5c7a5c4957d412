#ifndef QUARRIX_FS_ERRORCODEUTIL_H
#define QUARRIX_FS_ERRORCODEUTIL_H

namespace Quarrix {

// The file-system codes that the platform layer returns: 0 success, 1 a plain
// FS_Exception, 2..17 the classes of FS_Exception.h in their order.
class FS_ErrorCodeUtil {
public:
    // Throws the class of the code; returns for 0. A code outside 0..17 is reported
    // through the framework's assertion box and returns without throwing.
    static void Throw(int code);
    // The description of the code's class; null for a code outside 1..17.
    static const char* Describe(int code);

    FS_ErrorCodeUtil() = delete;
};

} // namespace Quarrix

#endif
