#ifndef TESTS_SUPPORT_ALLOCATIONCOUNTER_H
#define TESTS_SUPPORT_ALLOCATIONCOUNTER_H

// The bytes that the program holds through operator new, for tests that bound the memory a
// piece of work needs: a program that links AllocationCounter.cpp counts every allocation of
// every thread (its operator new and delete replace the library's).

#include <cstddef>

namespace AllocationCounter {

// The bytes allocated and not yet freed.
size_t Current();
// The most that Current() has been since the last ResetPeak (or the start).
size_t Peak();
// Starts a new peak at the current figure.
void ResetPeak();

} // namespace AllocationCounter

#endif
