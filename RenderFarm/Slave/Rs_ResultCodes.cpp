/*
 * Turns a caught exception into the number that answers a failed render request: the name the
 * exception reports is the key into one fixed table.
 */
#include "Rs_ResultCodes.h"

#include "Env_ExceptionX.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// The lookup compares whole names and knows nothing of base classes: a class derived from
// FS_ReadErrorX that reports a name of its own gets 1, not 7, until it has an entry here.
const std::map<std::string, uint16_t>& Table()
{
    // Made once, on first use, by whichever thread asks first.
    static const std::map<std::string, uint16_t> table = {
        {"FS_Exception", 1},          {"FS_FileNotFoundX", 4},      {"FS_DirectoryNotFoundX", 4},
        {"FS_DuplicateFileX", 8},     {"FS_DuplicateDirectoryX", 8}, {"FS_FileNotOpenX", 1},
        {"FS_FileAlreadyOpenX", 1},   {"FS_NotAFileX", 1},          {"FS_NotADirectoryX", 1},
        {"FS_ReadErrorX", 7},         {"FS_WriteErrorX", 8},        {"FS_EndOfDataX", 6},
        {"FS_InvalidPrivilegeX", 9},  {"FS_InvalidAccessX", 9},     {"FS_BadPathNameX", 1},
        {"FS_DiskFullX", 5},          {"FS_DirectoryNotEmptyX", 1}, {"RCP_ExceptionX", 1},
        {"RCP_BadRequestX", 1},       {"RCP_BadResponseX", 1},      {"RCP_BadFileNameX", 1},
        {"RCP_SlaveIsBusyX", 3},      {"RCP_PixlorNotFoundX", 10},  {"RCP_CantLaunchPixlorX", 11},
        {"RCP_PixlorErrorX", 12},     {"RCP_PixlorWasAbortedX", 13},
    };
    return table;
}

} // namespace

uint16_t Rs_ResultCodeFor(const Quarrix::Env_ExceptionX& failure)
{
    const char* name = failure.GetName();
    // A null name is replaced first, because building the std::string key from a null pointer is
    // undefined behaviour.
    const auto found = Table().find(name ? name : "");
    return found == Table().end() ? 1 : found->second;
}
