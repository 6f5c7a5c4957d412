// ravlex-pages: writes the manual's pages into a folder: ravlex.html (every built-in with its
// arguments and what it does, the named constants, the error codes) and
// rv_syntax/errors/error_N.html for each error code (its text, what to change, an example).
//
//   ravlex-pages FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "BuiltinList.h"
#include "BuiltinTable.h"
#include "ManualTables.h"

namespace fs = std::filesystem;

namespace {

// Working through the text once keeps the ampersand of a new entity from being escaped again.
// Calling this on text already escaped would show the entities to the reader, so callers pass
// plain text. Bytes of multi-byte characters pass unchanged, matching the utf-8 charset that head
// declares.
std::string html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

const char kStyle[] =
    "<style>body{font-family:sans-serif;max-width:50em;margin:1em auto;padding:0 1em}"
    "code,pre{font-family:monospace}pre{background:#f4f4f4;padding:.5em;white-space:pre-wrap;"
    "word-break:break-all}td{vertical-align:top;padding:.15em .6em .15em 0}</style>\n";

// Takes the title unescaped and leaves the body open; the caller must append the closing tags.
std::string head(const std::string& title) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + html(title) + "</title>\n" +
         kStyle + "</head><body>\n<h1>" + html(title) + "</h1>\n";
}

// Used for both the links in the manual and the file names in main, which keeps the two in step:
// code 12 is error_12.html in both.
std::string pageName(int32_t code) { return "error_" + std::to_string(code) + ".html"; }

bool write(const fs::path& path, const std::string& text) {
  // Binary mode keeps line ends as single newlines on Windows too.
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  // The state is tested after close, because buffered text may reach the disk only then. A file
  // that could not be opened is caught by the same test.
  if (!out) {
    std::cerr << "ravlex-pages: " << path.string() << " cannot be written\n";
    return false;
  }
  return true;
}

std::string manual() {
  std::string page = head("Ravlex expressions");
  page +=
      "<p>An expression is a text of statements, each ended by <code>;</code>. It reads and "
      "writes the channels of the scene's objects by their linked names "
      "(<code>ball.position</code>), its own variables, and the names below. Numbers, vectors "
      "(<code>vec</code>, <code>vec4</code>) and texts (<code>string</code>) are its values; "
      "<code>frame</code>, <code>fps</code> and <code>time</code> tell where in the animation it "
      "runs. Shift with Escape stops a running evaluation.</p>\n";
  page += "<h2>Functions and statements</h2>\n<table>\n";
  size_t count = 0;
  const BuiltinHelp* builtins = BuiltinHelpTable(&count);
  for (size_t i = 0; i < count; ++i) {
    const BuiltinHelp& b = builtins[i];
    std::string call = b.name;
    // Arguments "x , y" for a built-in f give "f( x , y )". Without arguments a function shows as
    // "f()", while a statement stays a bare name.
    if (*b.arguments != 0) call += "( " + std::string(b.arguments) + " )";
    else if (builtinForm(b.name) != builtin_STATEMENT) call += "()";
    page += "<tr><td><code>" + html(call) + "</code></td><td>" + html(b.does) + "</td></tr>\n";
  }
  page += "</table>\n<h2>Named constants</h2>\n<table>\n";
// Stringizing shows each number as the list spells it, not as a computed value. The spelling
// parameter is not used for the page.
#define RV_CONSTANT_ROW(name, number, spelling)                                                     \
  page += "<tr><td><code>" #name "</code></td><td>" + html(#number) + "</td></tr>\n";
  RV_CONSTANTS(RV_CONSTANT_ROW)
#undef RV_CONSTANT_ROW
  page += "</table>\n<h2>Errors</h2>\n<table>\n";
  const ErrorHelp* errors = ErrorHelpTable(&count);
  // The link is relative to the manual's own folder and must match the errors path that main
  // builds.
  for (size_t i = 0; i < count; ++i)
    page += "<tr><td><a href=\"rv_syntax/errors/" + pageName(errors[i].code) + "\">" +
            std::to_string(errors[i].code) + "</a></td><td>" + html(errors[i].text) + "</td></tr>\n";
  page += "</table>\n</body></html>\n";
  return page;
}

std::string errorPage(const ErrorHelp& e) {
  std::string page = head("Error " + std::to_string(e.code) + ": " + e.text);
  std::string meaning = e.meaning;
  // Only a plain a to z is raised, so the result does not depend on the locale. The full stop is
  // added below, so a table entry is written without one: "close the bracket" becomes "Close the
  // bracket."
  if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] = char(meaning[0] - 'a' + 'A');
  page += "<p>" + html(meaning) + ".</p>\n<h2>Example</h2>\n";
  // A new example kind needs a case here, or its example would appear without a leading sentence.
  switch (e.kind) {
    case example_PLAIN: page += "<p>This expression stops with the error:</p>\n"; break;
    case example_STRICT: page += "<p>With Compiler Mode on, this expression stops with the error:</p>\n"; break;
    case example_COMPILE: page += "<p>Compiling this expression stops with the error:</p>\n"; break;
    case example_STOPPED: page += "<p>This expression runs until Shift with Escape stops it:</p>\n"; break;
    case example_NONE:
      page += "<p>There is no short expression that raises this error: the language's other checks "
              "stop a text first.</p>\n";
      break;
  }
  if (e.kind != example_NONE) page += "<pre>" + html(ErrorExample(e)) + "</pre>\n";
  page += "<p><a href=\"../../ravlex.html\">All functions and errors</a></p>\n</body></html>\n";
  return page;
}

}  // namespace

// Returns 2 for a wrong call, 1 when the folder or a page cannot be written, and 0 when all pages
// are written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ravlex-pages FOLDER\n";
    return 2;
  }
  fs::path folder = argv[1];
  fs::path errors = folder / "rv_syntax" / "errors";
  std::error_code failed;
  // This also makes the target folder itself, which the first write needs. Folders that already
  // exist are no error, so a repeated run overwrites the pages.
  fs::create_directories(errors, failed);
  if (failed) {
    std::cerr << "ravlex-pages: " << errors.string() << " cannot be made: " << failed.message() << "\n";
    return 1;
  }
  if (!write(folder / "ravlex.html", manual())) return 1;
  size_t count = 0;
  const ErrorHelp* table = ErrorHelpTable(&count);
  // The first failed page ends the run; pages written before it stay in the folder.
  for (size_t i = 0; i < count; ++i)
    if (!write(errors / pageName(table[i].code), errorPage(table[i]))) return 1;
  return 0;
}
