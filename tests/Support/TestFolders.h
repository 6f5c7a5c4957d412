#ifndef TESTFOLDERS_H
#define TESTFOLDERS_H

// Scratch folders of the Windows tests: where they are and their clean-up.

#include <string>

// Removes a folder with everything in it; depth-bounded, as the scratch trees of the tests
// are a few levels deep at most.
void RemoveTree(const std::string& path);

// The working folder of the test program, ending in a backslash.
std::string WorkingFolder();

#endif
