#ifndef RCCOMPILER_H
#define RCCOMPILER_H

#include "RCContainer.h"

#include <cstdint>
#include <string>
#include <vector>

// What one run of the compiler is asked to do.
struct RCOptions {
    std::string source;
    std::string output;
    std::string depfile;   // empty: none written
    std::string fileName;  // the name recorded in the file; empty: the output's own name
    RCForm form = RCForm::kMacBinary;
    std::vector<std::string> includeDirs;
};

// Source text in, resource file out. Compile does the work in memory; Run writes the result
// (the whole file or nothing: a failed run leaves no output behind, so a build cannot pick
// up a stale file) and, on success, the dependency file. Both throw RCError.
class RCCompiler {
public:
    static std::vector<uint8_t> Compile(const std::string& source, RCForm form,
                                        const std::string& fileName,
                                        const std::vector<std::string>& includeDirs,
                                        std::vector<std::string>* dependencies);
    static void Run(const RCOptions& options);
};

#endif
