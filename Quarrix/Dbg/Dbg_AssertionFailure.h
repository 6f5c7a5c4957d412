#ifndef QUARRIX_DBG_ASSERTIONFAILURE_H
#define QUARRIX_DBG_ASSERTIONFAILURE_H

namespace Quarrix {

// Reports a broken invariant of the library: composes "Assertion failed on line <line> of
// file <file>[: <message>]." and hands it to the platform's assertion hook, which on
// Windows shows it through the framework's assertion box and ends the program (exit code
// 1). Works before the debug package is up and after it is gone. message may be null.
[[noreturn]] void Dbg_AssertionFailure(const char* file, int line, const char* message);

} // namespace Quarrix

#endif
