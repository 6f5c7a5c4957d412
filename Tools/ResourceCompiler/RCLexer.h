#ifndef RCLEXER_H
#define RCLEXER_H

#include "RCToken.h"

#include <string>
#include <vector>

// Splits resource sources into tokens and splices every `include "file"` in place, so the
// parser sees one stream whose tokens still know their own file and line. It also keeps the
// list of every file the result depends on (sources and included binaries), for the
// build's dependency file.
class RCLexer {
public:
    explicit RCLexer(std::vector<std::string> includeDirs);

    // The tokens of the source and of everything it includes, ending with a kEnd token.
    // Throws RCError.
    std::vector<RCToken> Tokenize(const std::string& path);

    // The path of a file named by a token of file `fromFile`: beside that file first, then in
    // the include folders. Throws RCError (at `line`) when it is in none of them.
    std::string Resolve(const std::string& name, int fromFile, int line, const char* what) const;

    const std::string& FileName(int index) const { return fFiles[size_t(index)]; }
    void AddDependency(const std::string& path);
    const std::vector<std::string>& Dependencies() const { return fDependencies; }

private:
    void TokenizeFile(const std::string& path, int includedFrom, int includeLine,
                      std::vector<RCToken>& out);

    std::vector<std::string> fIncludeDirs;
    std::vector<std::string> fFiles;
    std::vector<std::string> fDependencies;
    std::vector<std::string> fIncludeStack;  // canonical paths, to catch a file including itself
};

#endif
