// The manual's tables held to the language: a line for every built-in, an example that raises
// each error, a page for every error code the language's cases know, and the pages as the
// build wrote them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinList.h"
#include "CompileWalk.h"
#include "ExprDriver.h"
#include "LanguageTestSupport.h"
#include "ManualTables.h"

namespace fs = std::filesystem;

namespace {

// An unreadable or missing file gives an empty string instead of an error. The page test relies on
// this when it asserts that a page is not empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ManualTables, EveryBuiltInHasOneLineInTheLanguagesOrder) {
// RV_BUILTINS applies this macro to its entries, so the list expands to quoted names, each
// followed by a comma. The order of the names is the order of the language's own list.
#define RV_NAME(name, function, form) #name,
  const std::vector<std::string> names = {RV_BUILTINS(RV_NAME)};
#undef RV_NAME
  size_t count = 0;
  const BuiltinHelp* help = BuiltinHelpTable(&count);
  // An assertion and not an expectation: the loop below indexes names by count, so the sizes have
  // to agree before it runs.
  ASSERT_EQ(names.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(names[i], help[i].name) << i;
    EXPECT_GT(std::string(help[i].does).size(), 5u) << help[i].name;
  }
}

// The code of the last error an example reports, run as its kind asks.
int32_t CodeOf(const ErrorHelp& e, std::string* text) {
  std::string example = ErrorExample(e);
  // A compile error comes from walking the text for the compiler. The other kinds have to run, so
  // they go through RunExpression below.
  if (e.kind == example_COMPILE) {
    DirectState state(example);
    EXPECT_FALSE(walkForCompiler(state.data(), nullptr, 0)) << example;
    // With no error recorded the result is 0 and *text stays as the caller set it.
    if (state.errors().empty()) return 0;
    *text = state.errors().back().text;
    return state.errors().back().code;
  }
  DriverRun run;
  run.text = example;
  run.strict = e.kind == example_STRICT;
  // Only this kind gets the limit, so its example ends with an error instead of running on. Other
  // kinds keep the driver's default.
  if (e.kind == example_STOPPED) run.tokenLimit = 100000;  // the user's Shift+Escape
  DriverResult r = RunExpression(run);
  EXPECT_FALSE(r.ok) << example;
  if (r.errors.empty()) return 0;
  *text = r.errors.back().text;
  return r.errors.back().code;
}

TEST(ManualTables, EveryExampleRaisesItsError) {
  size_t count = 0;
  const ErrorHelp* errors = ErrorHelpTable(&count);
  std::set<int32_t> codes;
  for (size_t i = 0; i < count; ++i) {
    const ErrorHelp& e = errors[i];
    // insert gives false in second when the code is already in the set, which means two entries
    // share it.
    EXPECT_TRUE(codes.insert(e.code).second) << "two pages for " << e.code;
    // The table has to be in strictly ascending order of code.
    if (i > 0) EXPECT_LT(errors[i - 1].code, e.code);
    // An entry of this kind has nothing to run, so its example text must be empty and the checks
    // on the raised error are skipped.
    if (e.kind == example_NONE) {
      EXPECT_EQ("", ErrorExample(e)) << e.code;
      continue;
    }
    std::string text;
    EXPECT_EQ(e.code, CodeOf(e, &text)) << ErrorExample(e) << ": " << text;
    // The page's text is the message, a variable part shown as "...".
    std::string shown = e.text;
    // Only the part before the first dots is compared. An entry "abc ... def" becomes "abc ", and
    // the raised message has to begin with it.
    size_t dots = shown.find("...");
    if (dots != std::string::npos) shown.erase(dots);
    EXPECT_EQ(0u, text.find(shown)) << e.code << ": " << text;
  }
}

TEST(ManualTables, EveryErrorCodeOfTheLanguagesCasesHasAPage) {
  size_t count = 0;
  const ErrorHelp* errors = ErrorHelpTable(&count);
  std::set<int32_t> paged;
  for (size_t i = 0; i < count; ++i) paged.insert(errors[i].code);
  // The group captures the code with an optional minus sign. The blank at the end requires that
  // something follows the number on the line.
  const std::regex raised("=> error (-?[0-9]+) ");
  size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(EXPR_CASES_DIR)) {
    std::string text = ReadFile(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), raised), end; m != end; ++m) {
      ++seen;
      int32_t code = std::stoi((*m)[1]);
      EXPECT_TRUE(paged.count(code)) << "error " << code << " of " << entry.path().filename();
    }
  }
  // Without this check an empty folder, or a changed notation in the case files, would let the
  // test pass with nothing compared.
  EXPECT_GT(seen, 0u);
}

TEST(ManualPages, TheBuildWroteTheManualAndAPagePerError) {
  const fs::path folder = RAVLEX_MANUAL_DIR;
  std::string manual = ReadFile(folder / "ravlex.html");
  size_t count = 0;
  const BuiltinHelp* builtins = BuiltinHelpTable(&count);
  for (size_t i = 0; i < count; ++i)
    EXPECT_NE(std::string::npos, manual.find("<code>" + std::string(builtins[i].name))) << builtins[i].name;
  EXPECT_NE(std::string::npos, manual.find("<code>golden_ratio</code>"));
  const ErrorHelp* errors = ErrorHelpTable(&count);
  for (size_t i = 0; i < count; ++i) {
    std::string name = "error_" + std::to_string(errors[i].code) + ".html";
    EXPECT_NE(std::string::npos, manual.find("href=\"rv_syntax/errors/" + name + "\"")) << name;
    std::string page = ReadFile(folder / "rv_syntax" / "errors" / name);
    // Stops at the first missing page, since the checks that follow would only repeat the failure.
    ASSERT_FALSE(page.empty()) << name;
    EXPECT_NE(std::string::npos, page.find("<title>Error " + std::to_string(errors[i].code) + ": ")) << name;
    // The comparison works both ways: a page has an example block exactly when its entry has an
    // example.
    EXPECT_EQ(errors[i].kind != example_NONE, page.find("<pre>") != std::string::npos) << name;
    // Error pages lie two folders below the manual, so their link back climbs two levels.
    EXPECT_NE(std::string::npos, page.find("href=\"../../ravlex.html\"")) << name;
  }
  // Texts of the language are escaped in the pages.
  EXPECT_NE(std::string::npos, ReadFile(folder / "rv_syntax/errors/error_40.html").find("use &amp;&amp; instead"));
}

}  // namespace
