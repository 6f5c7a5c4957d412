// Runs the built-in library's case tables (cases/builtins_*.cases) through the driver's entry,
// one table per family.

#include <gtest/gtest.h>

#include <string>

#include "ExprCaseFile.h"
#include "ExprDriver.h"

namespace {

// The parameter is a table's file name inside EXPR_CASES_DIR.
class BuiltinCaseFile : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltinCaseFile, EveryCaseHolds)
{
  const std::string path = std::string(EXPR_CASES_DIR) + "/" + GetParam();
  const std::vector<ExprCase> cases = ReadCaseFile(path);
  // A table that yields no cases would otherwise pass without checking anything.
  ASSERT_FALSE(cases.empty()) << path;
  for (const ExprCase& c : cases) {
    // Each mismatch is added as a failure at the case's own place in its table, and the loop goes
    // on, so one run shows all failing cases.
    const DriverResult result = RunExpression(c.run);
    for (const std::string& failure : CheckCase(c, result))
      ADD_FAILURE_AT(c.file.c_str(), c.line) << "text: " << c.run.text << "\n  " << failure
                                             << "\n  got: " << FormatResult(result);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, BuiltinCaseFile,
                         ::testing::Values("builtins_table.cases", "builtins_noise.cases",
                                           "builtins_vector.cases", "builtins_math.cases",
                                           "builtins_conversion.cases"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           const std::string name = info.param;
                           // GoogleTest allows no dot in a test name, so "builtins_math.cases" is
                           // cut to "builtins_math".
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
