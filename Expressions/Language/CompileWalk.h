#ifndef COMPILEWALK_H
#define COMPILEWALK_H

#include <cstdint>
#include <string>
#include <vector>

struct calcDataRec;

// The error of a text that the C++ translation of expressions does not take.
constexpr int32_t kNotCompilableError = 63;
extern const char* const kNotCompilableText;  // "cannot be compiled: "

// Walks every token of data's text (all expression_size bytes; the buffer ends with a zero
// after them) without evaluating anything, and answers whether the text, passed to the C++
// compiler with the walk's edits, means there what it means to the language. The edits give
// every number literal the language's number type (its exact value), bracket the power
// operator as the language binds it (right to left, above every other binary operator), and
// keep the language's order of evaluation (operands and arguments from left to right, each
// value taken when it is reached) wherever an expression holds an assignment, ++ or -- inside
// it, or more than one call of random, rand, seed or console; they make a text literal that
// meets another at an operator the language's text, and an assignment to a member whose
// value is used give the whole vector, as the language does; an empty for condition reads
// the value the interpreter's stack last held in that statement, which the edits keep in a
// variable of the loop; setup runs its body in frame 0 with every write to a source sent to
// the host at once, then ends the frame (in a loop's body, the turn); after an alias that runs
// whenever the text does, the edits write the name as the variable it stands for; an object
// is an object or, once the run gave it one, a text, checked where a text or an object is
// stored (the interpreter's errors 57 and 59 at the same point of the run). Refused,
// with error 63, the text "cannot be compiled: " and the token over its range:
// - what the two would read apart: a zero byte, a backslash, a line end in a string, a string
//   touching a name character or another string, '$' outside strings and comments,
//   "<<", ">>", "<%", "%>" and "->", a number touching a name character, an unterminated
//   comment or string, any token the tokenizer reports as an error;
// - names that would reach more than the language's own: a name before "(" that is no
//   built-in of the compiled form, a name that is no built-in, constant, system variable,
//   source or variable the text declared before, a declared name that the language already
//   knows, a declaration of a name declared before with another type, an alias in a body of
//   if, else, while, for or setup (whether it ran decides what a name means) or on anything
//   but a name and a variable (constants and built-ins would change for later frames);
// - statements outside the shared form: every statement ends with ';' or a block, commas only
//   between arguments, declarations only where a statement starts.
// sources are the instance's source channels as the text names them (variable names without
// a one-letter member); each must be identifiers of at most 99 characters joined by points
// (refused with an empty range at the start).
// What the interpreter evaluates with stacks of its own (a statement's expression or the
// value of a declaration, a condition, a part of a for statement), [start, end) of the text,
// with the range of its statement, which a runtime error of the compiled form reports. Where
// the interpreter stops there with an error that C++ would not give (an increment of what is
// no number, an expression deeper than the interpreter's stacks, a typed built-in called with
// another count of arguments), code is that error's (else 0), with its words and range: the
// compiled form gives the same error at the same point of the run.
struct CompileUnit {
  uint32_t start, end;
  uint32_t statementStart, statementEnd;
  int32_t code;
  const char* text;
  uint32_t errorStart, errorEnd;
};
// A change of the text that makes C++ compute what the language does: [start, end) of the
// text is replaced by text (an insertion where start == end). after: an insertion that closes
// what the text before it opened, written before anything that opens at the same point. The
// list is in the order of writing.
struct CompileEdit {
  uint32_t start, end;
  std::string text;
  bool after;
};
// A variable the text declares. The language knows a variable from its declaration on for
// the rest of the run, whatever braces it stands in: the translation declares each once, at
// the start, and a declaration in the text sets it to nothing again. flagged: the text also
// uses it where its declaration may not have run, which the compiled form checks as the
// interpreter does (error 61).
struct CompileVariable {
  std::string name;
  int32_t kind;  // 1 a number, 2 a vec, 3 a vec4, 4 a text, 5 an object, 6 a data value
  bool flagged;
};
// What the translation needs besides the text: the units (in the order of the text), the
// edits and the variables.
struct CompileForm {
  std::vector<CompileUnit> units;
  std::vector<CompileEdit> edits;
  std::vector<CompileVariable> variables;
};
// The C++ spelling of the text's names begins with this (the translation's own names with _RV).
constexpr const char* kCompiledNamePrefix = "Rv_";
// A part of a name as C++ spells it after prefix (which ends with '_'). A '#' of the language's
// names (cube#, every object of that name) stands in no C++ name: such a part drops the
// prefix's '_' for 'H', then gives the count of its '#', each one's place in the part and the
// part without them, each number closed by '_' (cube# is RvH1_4_cube). Only a part with '#'
// begins so, and the numbers say where every '#' was, so no two names meet.
inline std::string CompiledPart(const char* prefix, const std::string& part) {
  if (part.find('#') == std::string::npos) return prefix + part;
  std::string out(prefix);
  out.back() = 'H';
  std::string places, rest;
  size_t count = 0;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '#') {
      rest += part[i];
      continue;
    }
    ++count;
    places += std::to_string(i) + "_";
  }
  return out + std::to_string(count) + "_" + places + rest;
}

// sourceKinds, when given, are the number classes of the sources' channels (1 a number, 2 a
// vec, 3 a vec4, 0 one whose value the language does not read), by which the walk knows the
// types C++ will see.
bool walkForCompiler(calcDataRec* data, const char* const* sources, int32_t sourceCount,
                     CompileForm* form = nullptr, const int32_t* sourceKinds = nullptr);

#endif
