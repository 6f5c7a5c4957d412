#ifndef QUIETREPORTING_H
#define QUIETREPORTING_H

#include "TranslationReporting.h"

// Keeps the quiet flag set for its lifetime and restores it on every way out, exceptions
// included: probing code must never leave the program silenced.
class QuietReporting {
public:
    QuietReporting() : fWasQuiet(SetQuiet(true)) {}
    ~QuietReporting() { SetQuiet(fWasQuiet); }
    QuietReporting(const QuietReporting&) = delete;
    QuietReporting& operator=(const QuietReporting&) = delete;

private:
    bool fWasQuiet;
};

#endif
