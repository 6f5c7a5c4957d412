#ifndef JF_VERIFYING_H
#define JF_VERIFYING_H

#include <cstdint>

// The progress of one verifying frame listing, through the installed Jf_VerifyProgress.
// Process-wide, user-interface thread only.

// Does nothing, and answers false, while a verification is open.
bool Jf_BeginVerifying(const char* name, int32_t length);
// Shows the display once the verification has lasted more than half a second.
void Jf_VerifyingIdle();
void Jf_VerifyingStep();
void Jf_EndVerifying();

// Ends the verification it began, also when the listing fails half-way.
class Jf_VerifyingScope {
public:
    Jf_VerifyingScope(const char* name, int32_t length, bool verify);
    ~Jf_VerifyingScope();

    Jf_VerifyingScope(const Jf_VerifyingScope&) = delete;
    Jf_VerifyingScope& operator=(const Jf_VerifyingScope&) = delete;

private:
    bool fBegun;
};

#endif
