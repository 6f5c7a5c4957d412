#ifndef QUARRIX_TESTS_ASSERTIONTRAP_H
#define QUARRIX_TESTS_ASSERTIONTRAP_H

// Lets a test run code that reports a broken invariant and read the composed text: while a
// trap is set, the assertion hook throws the text instead of ending the program.

#include "Dbg_ImpPAC.h"

#include <string>
#include <utility>

struct CaughtAssertion {
    std::string text;
};

class AssertionTrap {
public:
    AssertionTrap() : fPrevious(Quarrix::Dbg_ImpPAC::SetAssertionHook(&Throw)) {}
    ~AssertionTrap() { Quarrix::Dbg_ImpPAC::SetAssertionHook(fPrevious); }
    AssertionTrap(const AssertionTrap&) = delete;
    AssertionTrap& operator=(const AssertionTrap&) = delete;

private:
    static void Throw(const char* text) { throw CaughtAssertion{text ? text : ""}; }
    Quarrix::Dbg_AssertionHook fPrevious;
};

// The text of the assertion that the call reports, or "" when it reports none (any other
// exception passes).
template <class Call>
std::string AssertionTextOf(Call&& call)
{
    AssertionTrap trap;
    try {
        std::forward<Call>(call)();
    } catch (const CaughtAssertion& caught) {
        return caught.text;
    }
    return std::string();
}

#endif
