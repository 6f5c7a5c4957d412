#ifndef TESTFOLDERS_H
#define TESTFOLDERS_H

// Scratch-folder clean-up for the Windows tests.

#include <string>

// Removes a folder with everything in it; depth-bounded, as the scratch trees of the tests
// are a few levels deep at most.
void RemoveTree(const std::string& path);

#endif
