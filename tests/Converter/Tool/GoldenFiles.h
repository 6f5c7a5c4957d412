#ifndef GOLDENFILES_H
#define GOLDENFILES_H

// Golden texts of the tests live in this folder's golden/ subfolder. A mismatch leaves the
// text the test made beside the test program as <name>.actual, ready to be compared with
// the golden file (or, once checked by eye, to replace it).

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

inline std::string GoldenPath(const std::string& name)
{
    return std::string(GOLDEN_DIR) + "/" + name;
}

inline void ExpectMatchesGolden(const std::string& actual, const std::string& name)
{
    const std::string golden = ReadWholeFile(GoldenPath(name));
    if (golden == actual)
        return;
    WriteWholeFile(name + ".actual", actual);
    ADD_FAILURE() << "the text differs from golden/" << name << " (" << golden.size()
                  << " bytes there, " << actual.size() << " made); see " << name
                  << ".actual in the test's working folder\n"
                  << actual;
}

#endif
