#ifndef RCPARSER_H
#define RCPARSER_H

#include "RCResource.h"
#include "RCToken.h"

#include <vector>

class RCLexer;

// Turns the token stream of a resource source into resources with their data laid out.
// The grammar is described in Tools/README.md. Every fault throws RCError at the file and
// line of the token where it shows.
class RCParser {
public:
    RCParser(RCLexer& lexer, std::vector<RCToken> tokens);

    std::vector<RCResource> Parse();

private:
    RCLexer& fLexer;
    std::vector<RCToken> fTokens;
};

#endif
