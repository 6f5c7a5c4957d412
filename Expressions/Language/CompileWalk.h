#ifndef COMPILEWALK_H
#define COMPILEWALK_H

#include <cstdint>
#include <vector>

struct calcDataRec;

// The error of a text that the C++ translation of expressions does not take.
constexpr int32_t kNotCompilableError = 63;
extern const char* const kNotCompilableText;  // "cannot be compiled: "

// Walks every token of data's text (all expression_size bytes; the buffer ends with a zero
// after them) without evaluating anything, and answers whether the text, passed almost
// unchanged to the C++ compiler, means there what it means to the language. Refused, with
// error 63, the text "cannot be compiled: " and the token over its range:
// - what the two would read apart: a zero byte, a backslash, a line end in a string, a string
//   touching a name character or another string, '#' or '$' outside strings and comments,
//   "<<", ">>", "<%", "%>" and "->", a number touching a name character, an unterminated
//   comment or string, any token the tokenizer reports as an error;
// - names that would reach more than the language's own: a name before "(" that is no
//   built-in of the compiled form, a name that is no built-in, constant, system variable,
//   source or variable the text declared before, a declared name that the language already
//   knows, a second declaration of one name (the translation spells every name of the text
//   with a prefix of its own, so that no name of C++ is met);
// - what C++ would compute otherwise: arithmetic on literals alone where C++'s integers or
//   its own operators differ, a power operator that C++'s precedence would bind otherwise, a
//   condition of literals that C++ would judge otherwise (a loop's must be of values: the
//   compiled types look for the user's interruption there), and what depends on an order of
//   evaluation that C++ leaves open: an assignment, ++ or -- inside an expression, a second
//   call of random, rand, seed or console in one expression;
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
// sourceKinds, when given, are the number classes of the sources' channels (1 a number, 2 a
// vec, 3 a vec4, 0 one whose value the language does not read), by which the walk knows the
// types C++ will see.
bool walkForCompiler(calcDataRec* data, const char* const* sources, int32_t sourceCount,
                     std::vector<CompileUnit>* units = nullptr,
                     const int32_t* sourceKinds = nullptr);

#endif
