/*
 * Builds the located text once for what(), and keeps the file, line and bare message apart for
 * callers that want them separately.
 */
#include "RCError.h"

namespace {

std::string Located(const std::string& file, int line, const std::string& message)
{
    if (line <= 0)
        return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

RCError::RCError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(Located(file, line, message)), fFile(file), fLine(line), fMessage(message)
{
}
