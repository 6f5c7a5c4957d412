#ifndef MANUALTABLES_H
#define MANUALTABLES_H

#include <cstddef>
#include <cstdint>
#include <string>

// What the manual's pages say: a line per built-in of the language and a page per error code.
// The build writes the pages from these tables (ravlex-pages); the tests hold them to the
// language itself (every built-in has its line, every example raises its error).

struct BuiltinHelp {
  const char* name;
  const char* arguments;  // as a call is written: "x , y"; empty for none
  const char* does;       // one line
};

// How an error's example is made to fail.
enum ErrorExampleKind {
  example_PLAIN,    // evaluated as it stands
  example_STRICT,   // evaluated in Compiler Mode (strict syntax)
  example_COMPILE,  // refused when compiled
  example_STOPPED,  // runs until the user stops it with Shift+Escape
  example_NONE,     // no short text makes the language report it
};

struct ErrorHelp {
  int32_t code;
  const char* text;     // the message as the editor shows it (a variable part as "...")
  const char* meaning;  // a line on what to change
  ErrorExampleKind kind;
  // The example: head, then piece repeated times, then tail (most have no piece).
  const char* head;
  const char* piece;
  int times;
  const char* tail;
};

// In the order of the language's table of built-ins.
const BuiltinHelp* BuiltinHelpTable(size_t* count);
// By code, ascending.
const ErrorHelp* ErrorHelpTable(size_t* count);
std::string ErrorExample(const ErrorHelp& e);

#endif
