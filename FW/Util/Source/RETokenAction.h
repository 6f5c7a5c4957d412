#ifndef RETOKENACTION_H
#define RETOKENACTION_H

#include "FWStr.h"

#include <cstdint>
#include <memory>

// Receives the characters of one token and converts them. A tokenizer makes one through its
// pattern's factory for every token whose action the caller asks for; the caller owns it.
class RETokenAction {
public:
    RETokenAction() = default;
    virtual ~RETokenAction() = default;

    // Stores count characters from start; a longer token is cut to 255 characters.
    void SetText(const char* start, int32_t count);
    const FWStr<255>& GetText() const { return fText; }

    // Runs once the text is set, before the tokenizer hands the action over.
    virtual void Execute();

protected:
    RETokenAction(const RETokenAction&) = delete;
    RETokenAction& operator=(const RETokenAction&) = delete;

    FWStr<255> fText;
};

using RETokenActionFactory = std::unique_ptr<RETokenAction> (*)();

#endif
