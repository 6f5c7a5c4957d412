/*
 * Zeroes a whole file information record, counts, bounds and centre alike.
 */
#include "FACTFileInfo.h"

#include <cstring>

void ClearFileInfo(FACTFileInfo* info)
{
    std::memset(info, 0, sizeof *info);
}
