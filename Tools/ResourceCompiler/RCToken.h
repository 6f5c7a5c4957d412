#ifndef RCTOKEN_H
#define RCTOKEN_H

#include <string>

// One token of a resource source. Strings and character literals hold their decoded bytes;
// words (keywords, numbers, attribute names) hold their text as written.
struct RCToken {
    enum Kind { kWord, kString, kChars, kOpen, kClose, kEnd };

    Kind kind = kEnd;
    std::string text;
    int file = 0;  // index into the lexer's file table
    int line = 0;
};

#endif
