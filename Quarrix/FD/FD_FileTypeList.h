#ifndef FD_FILETYPELIST_H
#define FD_FILETYPELIST_H

#include "FWDynamicString.h"

#include <cstdint>
#include <deque>

namespace Quarrix {

// Every file: the pattern "*.*", never looked up in the file-type registry.
constexpr uint32_t FD_AnyFileType = 0x2A2A2A2A;   // '****'

// One filter of a file dialog's file-type box: the name shown and the types it lists.
// Every type other than FD_AnyFileType must be registered with at least one extension.
struct FD_FileTypeEntry {
    // A null name gives the empty text; a count of 0 or less gives no types.
    FD_FileTypeEntry(const char* name, const uint32_t* codes, int count);

    FWDynamicString name;
    std::deque<uint32_t> typeCodes;
};

// The filters in the order the dialog shows them; the first is selected when it opens.
class FD_FileTypeList {
public:
    void AddFileType(const char* name, const uint32_t* codes, int count);

    std::deque<FD_FileTypeEntry> entries;
};

} // namespace Quarrix

#endif
