#ifndef BUILTINTABLE_H
#define BUILTINTABLE_H

#include <cstdint>

class value;
struct calcDataRec;

// Every name the language knows before an expression runs: the built-in functions and
// statements, and the named constants, all in the system symbol table.

constexpr int kBuiltinCount = 86;
constexpr int kConstantCount = 50;
// doublearray refuses more elements than this (each element is a whole value).
constexpr int32_t kMaxArrayElements = 100000;

// Empties and fills the system table: the built-ins, then the constants. The plug-in calls it
// once per process; the table then stays as it is until freeSystemVars.
void initSystemVars();
// Empties the user table.
void initUserVars();
void initSystemVars_functions();
void initSystemVars_consts();

// How compiled code reaches a built-in (see BuiltinList.h); builtin_NONE for a name that is no
// built-in.
enum ExprBuiltinForm {
  builtin_NONE,
  builtin_TYPED,
  builtin_TYPE,
  builtin_FIRST,
  builtin_NUMBER,
  builtin_VEC,
  builtin_VEC4,
  builtin_TEXT,
  builtin_SOURCE,
  builtin_COORD,
  builtin_STATEMENT,
  builtin_INTERPRETED
};
ExprBuiltinForm builtinForm(const char* name);

// "alias" (new name, variable): every later lookup of the first name answers the second
// argument's symbol.
bool _alias(value* stack, int32_t argcount, calcDataRec* data);
// "doublearray" (variable, count): the still uninitialized variable becomes an array of count
// floats 0 (none for a count below 1).
bool _doublearray(value* stack, int32_t argcount, calcDataRec* data);

#endif
