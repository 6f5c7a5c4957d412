// Runs the case tables (cases/*.cases) through the driver's entry: the language's, and the
// built-in library's, one table per family.

#include <gtest/gtest.h>

#include <string>

#include "ExprCaseFile.h"
#include "ExprDriver.h"

namespace {

class CaseFile : public ::testing::TestWithParam<const char*> {};

// A table's test is named after its file: "tokenizer" for tokenizer.cases.
std::string TableName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  return name.substr(0, name.find('.'));
}

TEST_P(CaseFile, EveryCaseHolds) {
  std::string path = std::string(EXPR_CASES_DIR) + "/" + GetParam();
  std::vector<ExprCase> cases = ReadCaseFile(path);
  ASSERT_FALSE(cases.empty()) << path;
  for (const ExprCase& c : cases) {
    DriverResult result = RunExpression(c.run);
    for (const std::string& failure : CheckCase(c, result))
      ADD_FAILURE_AT(c.file.c_str(), c.line) << "text: " << c.run.text << "\n  " << failure
                                             << "\n  got: " << FormatResult(result);
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, CaseFile,
                         ::testing::Values("tokenizer.cases", "evaluator.cases",
                                           "operators.cases", "statements.cases",
                                           "entry.cases", "errors.cases"),
                         TableName);

INSTANTIATE_TEST_SUITE_P(Families, CaseFile,
                         ::testing::Values("builtins_table.cases", "builtins_noise.cases",
                                           "builtins_vector.cases", "builtins_math.cases",
                                           "builtins_conversion.cases", "builtins_scene.cases"),
                         TableName);

}  // namespace
