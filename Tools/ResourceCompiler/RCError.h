#ifndef RCERROR_H
#define RCERROR_H

#include <stdexcept>
#include <string>

// A fault in a resource source, told as "file:line: sentence" so that editors and build logs
// can jump to it. Line 0 stands for the file as a whole (it cannot be read, for instance).
class RCError : public std::runtime_error {
public:
    RCError(const std::string& file, int line, const std::string& message);

    const std::string& File() const { return fFile; }
    int Line() const { return fLine; }
    const std::string& Message() const { return fMessage; }

private:
    std::string fFile;
    int fLine;
    std::string fMessage;
};

#endif
