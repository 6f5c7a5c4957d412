/*
 * Fills the system symbol table from two macro lists and runs two built-ins that act on symbols
 * themselves. The RV_BUILTINS list is expanded twice, once into the table builtinForm searches and
 * once into registrations, so one row serves both. The stack functions take their arguments from
 * stack[1] on, and on bad input report through error and return false.
 */
#include "BuiltinTable.h"

#include <cstring>

#include "BuiltinList.h"

#include "ConsoleBuiltins.h"
#include "ConversionFunctions.h"
#include "ExprError.h"
#include "MathFunctions.h"
#include "NoiseFunctions.h"
#include "SceneBuiltins.h"
#include "Statements.h"
#include "VectorFunctions.h"
#include "symbol.h"
#include "value.h"

namespace {

struct Constant {
  const char* name;
  double number;
};

#define RV_CONSTANT_ENTRY(name, number, spelling) {#name, number},
const Constant kConstants[] = {RV_CONSTANTS(RV_CONSTANT_ENTRY)};
#undef RV_CONSTANT_ENTRY
// Adding or removing a row of the list without changing kConstantCount stops the build here.
static_assert(sizeof kConstants / sizeof kConstants[0] == kConstantCount, "the constants");

struct Form {
  const char* name;
  ExprBuiltinForm form;
};

#define RV_FORM_ENTRY(name, function, form) {#name, builtin_##form},
const Form kForms[] = {RV_BUILTINS(RV_FORM_ENTRY)};
#undef RV_FORM_ENTRY
static_assert(sizeof kForms / sizeof kForms[0] == kBuiltinCount, "the built-ins");

bool IsPlainVariable(const symbol* s) {
  return s->tag == symbol_VARIABLE || s->tag == symbol_STRUCT;
}

}  // namespace

void initSystemVars() {
  // Symbols of an earlier filling are freed, not dropped, when the table is filled again.
  symbol::delete_hash_tableSystem();
  symbol::init_hash_tableSystem();
  initSystemVars_functions();
  initSystemVars_consts();
}

void initUserVars() { symbol::init_hash_tableUser(); }

// Linear search by exact, case-sensitive spelling; name must not be null, since strcmp reads it.
ExprBuiltinForm builtinForm(const char* name) {
  for (const Form& f : kForms)
    if (std::strcmp(f.name, name) == 0) return f.form;
  return builtin_NONE;
}

void initSystemVars_functions() {
  // The order only decides the order of symbols within a bucket.
#define RV_REGISTER(name, function, form) symbol::addSystemFunction(#name, function);
  RV_BUILTINS(RV_REGISTER)
#undef RV_REGISTER
}

void initSystemVars_consts() {
  for (const Constant& c : kConstants)
    symbol::addSystem(symbol_VARIABLE, c.name)->GetValue()->setFloat(c.number);
}

bool _alias(value* stack, int32_t argcount, calcDataRec* data) {
  // The count is tested first, so stack[2] is read only when two arguments were passed. Only the
  // first symbol must be a plain variable; the second may have another tag.
  if (argcount == 2 && stack[1].var != nullptr && stack[2].var != nullptr &&
      IsPlainVariable(stack[1].var)) {
    stack[1].var->real_symbol = stack[2].var;
    ++symbol::epoch;
    return true;
  }
  error(data, stack[0].pos, stack[argcount].posEnd, "alias works only with 2 symbols", -1);
  return false;
}

bool _doublearray(value* stack, int32_t argcount, calcDataRec* data) {
  const value& variable = stack[1];
  if (argcount != 2) {
    error(data, variable.pos, variable.posEnd, "function takes 2 arguments", 19);
    return false;
  }
  if (variable.var == nullptr) {
    error(data, variable.pos, variable.posEnd, "variable expected", 5);
    return false;
  }
  symbol* s = variable.var;
  // The tag is tested before the value, so a function's symbol is refused without its value being
  // looked at.
  if (!IsPlainVariable(s) || !s->GetValue()->isNone()) {
    error(data, variable.pos, variable.posEnd, "uninitialized variable expected", 5);
    return false;
  }
  const int32_t count = stack[2].getInteger();
  // Each element is a whole value; an absurd count would exhaust the host's memory.
  if (count > kMaxArrayElements) {
    error(data, stack[2].pos, stack[2].posEnd, "array too large", 19);
    return false;
  }
  // The array is built on the variable itself, so that it outlives the call.
  s->GetValue()->createArray(count);
  return true;
}
