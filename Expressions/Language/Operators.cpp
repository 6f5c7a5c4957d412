/*
 * Carries out operators on the value stack, working in place. reduceOperator picks a handler by
 * operator family; the binary handlers read the two top slots, write their result into the left
 * one and leave popping to their caller. A slot's var links it to the symbol it came from:
 * assignments need it, and operators that produce a plain value clear it, so that value cannot be
 * assigned to. Source positions travel with the values, and a result's span is widened to its
 * right operand so that later errors mark the whole expression. Handlers report an error and
 * answer false, which callers pass straight on.
 */
#include "Operators.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CalculatorDataRec.h"
#include "Evaluator.h"
#include "ExprError.h"
#include "ExprGlobals.h"
#include "PString.h"
#include "StringUtils.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

// Without a CalcData the lenient rules apply.
bool strictSyntax(const calcDataRec* data) {
  return data->CalcData != nullptr && data->CalcData->strictSyntax != 0;
}

// The operands an operator needs are on the stack; a statement cut short by an unmatched ')'
// or ',' can leave an operator without them.
bool haveOperands(calcDataRec* data, int32_t count) {
  if (data->v_sp >= count) return true;
  int32_t end = static_cast<int32_t>(data->pos);
  // With an operand present the span starts at the top one. On an empty stack it covers the single
  // character before the current position, or nothing at position 0.
  int32_t start = data->v_sp > 0 ? data->v_stack[data->v_sp - 1].pos : (end > 0 ? end - 1 : 0);
  error(data, start, end, "expression ending on operator", 56);
  return false;
}

void errorOver(calcDataRec* data, const value& v, const char* message, int32_t code) {
  error(data, v.pos, v.posEnd, message, code);
}

void errorOverBoth(calcDataRec* data, const value& l, const value& r, const char* message,
                   int32_t code) {
  error(data, l.pos, r.posEnd, message, code);
}

// 49 for a void operand, left first.
bool notVoid(calcDataRec* data, const value& l, const value& r) {
  if (l.isNone()) { errorOver(data, l, "uninitialized variable", 49); return false; }
  if (r.isNone()) { errorOver(data, r, "uninitialized variable", 49); return false; }
  return true;
}

// Both float-like, else 49 for a void operand and 13 otherwise.
bool bothFloats(calcDataRec* data, const value& l, const value& r) {
  if (l.isFloat() && r.isFloat()) return true;
  if (!notVoid(data, l, r)) return false;
  errorOverBoth(data, l, r, "operation only defined for doubles", 13);
  return false;
}

// The joined text is built in a local buffer and stored last, so a source may lie in place itself.
// The 256 bytes hold the length byte and up to 255 characters.
void setText(value& place, const unsigned char* first, const unsigned char* second) {
  unsigned char text[256];
  PStrCpy(text, first);
  PStrAppend(text, second);  // cut at 255 characters
  place.setText(text);
}

// The operand order matters: a vector plus a float is accepted, but a float plus a vector matches
// no branch and ends in error 32. A float next to a text is turned into text and joined, unless
// strict syntax refuses it with error 20.
bool add(calcDataRec* data, value& l, const value& r) {
  if (l.isVector() && r.isVector()) l.setVector(l.getVector() + r.getVector());
  else if (l.isVector() && r.isFloat()) l.setVector(l.getVector() + r.getFloat());
  else if (l.isFloat() && r.isFloat()) l.setFloat(l.getFloat() + r.getFloat());
  else if (l.isFloat() && r.isString()) {
    if (strictSyntax(data)) { errorOverBoth(data, l, r, "error using strings", 20); return false; }
    setText(l, PStrFloatStrBetter(l.getFloat()), r.string);
  } else if (l.isVector4() && r.isVector4()) l.setVector4(l.getVector4() + r.getVector4());
  else if (l.isVector4() && r.isFloat()) l.setVector4(l.getVector4() + r.getFloat());
  else if (l.isString() && r.isString()) {
    // Under strict syntax two texts join when neither is marked rawstring, the mark that pushKept
    // gives to literal texts.
    if (strictSyntax(data) && (l.rawstring || r.rawstring)) {
      errorOverBoth(data, l, r, "error using strings", 20);
      return false;
    }
    unsigned char left[256];
    PStrCpy(left, l.string);
    setText(l, left, r.string);
  } else if (l.isString() && r.isFloat()) {
    if (strictSyntax(data)) { errorOverBoth(data, l, r, "error using strings", 20); return false; }
    unsigned char left[256];
    PStrCpy(left, l.string);
    setText(l, left, PStrFloatStrBetter(r.getFloat()));
  } else if (l.isString()) {
    // A text plus anything else keeps the text.
  } else {
    errorOverBoth(data, l, r, "illegal combination of operands", 32);
    return false;
  }
  return true;
}

// Unlike add, this has no case for texts, so they give error 32, as does a float minus a vector.
bool subtract(calcDataRec* data, value& l, const value& r) {
  if (l.isVector() && r.isVector()) l.setVector(l.getVector() - r.getVector());
  else if (l.isVector() && r.isFloat()) l.setVector(l.getVector() - r.getFloat());
  else if (l.isFloat() && r.isFloat()) l.setFloat(l.getFloat() - r.getFloat());
  else if (l.isVector4() && r.isVector4()) l.setVector4(l.getVector4() - r.getVector4());
  else if (l.isVector4() && r.isFloat()) l.setVector4(l.getVector4() - r.getFloat());
  else {
    errorOverBoth(data, l, r, "illegal combination of operands", 32);
    return false;
  }
  return true;
}

// Two vectors of the same size multiply to a single float, not to a vector. A float may stand on
// either side of a vector and keeps the vector's type; mixing the two vector sizes is error 32.
bool multiply(calcDataRec* data, value& l, const value& r) {
  if (l.isVector() && r.isVector()) l.setFloat(l.getVector() * r.getVector());
  else if (l.isVector() && r.isFloat()) l.setVector(l.getVector() * r.getFloat());
  else if (l.isFloat() && r.isVector()) l.setVector(l.getFloat() * r.getVector());
  else if (l.isFloat() && r.isVector4()) l.setVector4(l.getFloat() * r.getVector4());
  else if (l.isFloat() && r.isFloat()) l.setFloat(l.getFloat() * r.getFloat());
  else if (l.isVector4() && r.isVector4()) l.setFloat(l.getVector4() * r.getVector4());
  else if (l.isVector4() && r.isFloat()) l.setVector4(l.getVector4() * r.getFloat());
  else {
    errorOverBoth(data, l, r, "illegal combination of operands", 32);
    return false;
  }
  return true;
}

// The divisor is checked before the left side, so a text divided by 0 reports error 10 rather than
// 32. The zero test is exact: a tiny divisor passes, while -0.0 counts as zero.
bool divide(calcDataRec* data, value& l, const value& r) {
  if (!r.isFloat()) { errorOver(data, r, "can only divide by double", 48); return false; }
  double d = r.getFloat();
  if (d == 0.0) { errorOverBoth(data, l, r, "division by zero", 10); return false; }
  if (l.isVector()) l.setVector(l.getVector() / d);
  else if (l.isFloat()) l.setFloat(l.getFloat() / d);
  else if (l.isVector4()) l.setVector4(l.getVector4() / d);
  else {
    errorOverBoth(data, l, r, "illegal combination of operands", 32);
    return false;
  }
  return true;
}

// Works on the operands' integer values, and the divisor is tested after that conversion.
bool modulo(calcDataRec* data, value& l, const value& r) {
  if (!bothFloats(data, l, r)) return false;
  int64_t a = l.getInteger();
  int64_t b = r.getInteger();
  if (b == 0) { errorOverBoth(data, l, r, "division by zero", 10); return false; }
  int64_t result = a % b;
  // C++ gives the remainder the sign of the left side; adding |b| moves it into [0, |b|). So -7 %
  // 3 goes from -1 to 2, and 7 % -3 stays 1.
  if (result < 0) result += b < 0 ? -b : b;
  l.setFloat(static_cast<double>(result));
  return true;
}

// No domain check is made: a negative base with a fractional exponent gives a value that is not a
// number, without an error.
bool power(calcDataRec* data, value& l, const value& r) {
  if (!bothFloats(data, l, r)) return false;
  l.setFloat(std::pow(l.getFloat(), r.getFloat()));
  return true;
}

// A three-component vector compared with a float is compared by its length, in either order. A
// four-component vector has no such case and gives error 27. Void operands are looked for after no
// type pair has matched, so that they report 49 instead.
bool equality(calcDataRec* data, value& l, const value& r, bool negate) {
  bool equal;
  if (l.isVector() && r.isVector()) equal = l.getVector() == r.getVector();
  else if (l.isFloat() && r.isFloat()) equal = l.getFloat() == r.getFloat();
  else if (l.isString() && r.isString()) equal = PStrCompare(l.string, r.string) == 0;
  else if (l.isVector() && r.isFloat()) equal = l.length() == r.getFloat();
  else if (l.isFloat() && r.isVector()) equal = l.getFloat() == r.length();
  else if (l.isVector4() && r.isVector4()) equal = l.getVector4() == r.getVector4();
  else {
    if (!notVoid(data, l, r)) return false;
    errorOverBoth(data, l, r, "can only compare items of same type", 27);
    return false;
  }
  // Comparing with negate flips the answer for "not equal": equal operands give 1 for == and 0 for
  // !=.
  l.setFloat((equal != negate) ? 1.0 : 0.0);
  return true;
}

// Vectors are ordered by length alone, so two different vectors of equal length satisfy both <=
// and >= without being equal under ==.
bool ordering(calcDataRec* data, value& l, const value& r, t_operator op) {
  double a, b;
  if (l.isVector() && r.isVector()) { a = l.length(); b = r.length(); }
  else if (l.isFloat() && r.isFloat()) { a = l.getFloat(); b = r.getFloat(); }
  else if (l.isFloat() && r.isVector()) { a = l.getFloat(); b = r.length(); }
  else if (l.isVector() && r.isFloat()) { a = l.length(); b = r.getFloat(); }
  else if (l.isVector4() && r.isVector4()) { a = l.length(); b = r.length(); }
  else {
    if (!notVoid(data, l, r)) return false;
    errorOverBoth(data, l, r,
                  op == operator_LE ? "operation only defined for doubles and vectors"
                                    : "operation only defined for floats and vectors",
                  33);
    return false;
  }
  // The last branch stands for <=, so op must be one of the four ordering operators. With an
  // operand that is not a number all four answer 0.
  bool holds = op == operator_GT ? a > b : op == operator_GE ? a >= b : op == operator_LT ? a < b : a <= b;
  l.setFloat(holds ? 1.0 : 0.0);
  return true;
}

// Both operands are already on the stack and both are checked, so a void right side is error 49
// even when the left side alone would decide the result.
bool logical(calcDataRec* data, value& l, const value& r, bool isAnd) {
  if (!bothFloats(data, l, r)) return false;
  bool a = l.getBoolean(), b = r.getBoolean();
  l.setFloat((isAnd ? (a && b) : (a || b)) ? 1.0 : 0.0);
  return true;
}

// An operator and its assigning form share a branch, since storing the result is the caller's
// work. The arithmetic cases test for void first, so that it reports 49 and not a type error. The
// default is silent, so a new operator routed here needs its own case.
bool binary(calcDataRec* data, t_operator op, value& l, const value& r) {
  switch (op) {
    case operator_ADD: case operator_SETADD:
      return notVoid(data, l, r) && add(data, l, r);
    case operator_SUB: case operator_SETSUB:
      return notVoid(data, l, r) && subtract(data, l, r);
    case operator_MUL: case operator_SETMUL:
      return notVoid(data, l, r) && multiply(data, l, r);
    case operator_DIV: case operator_SETDIV:
      return notVoid(data, l, r) && divide(data, l, r);
    case operator_MOD: case operator_SETMOD: return modulo(data, l, r);
    case operator_POW: case operator_SETPOW: return power(data, l, r);
    case operator_EQ: return equality(data, l, r, false);
    case operator_NE: return equality(data, l, r, true);
    case operator_GT: case operator_GE: case operator_LT: case operator_LE:
      return ordering(data, l, r, op);
    case operator_logicAND: return logical(data, l, r, true);
    case operator_logicOR: return logical(data, l, r, false);
    default: return false;
  }
}

// A value with a member selected counts as a float, whatever the type of the whole.
t_value effectiveType(const value& v) { return v.member != 0 ? value_FLOAT : v.tag; }

bool assignment(calcDataRec* data) {
  // A lone operand is marked itself here, whereas haveOperands would extend the span to the
  // current position.
  if (data->v_sp < 2) {
    if (data->v_sp == 1) errorOver(data, data->v_stack[0], "expression ending on operator", 56);
    else haveOperands(data, 2);
    return false;
  }
  value& l = data->v_stack[data->v_sp - 2];
  value& r = data->v_stack[data->v_sp - 1];
  // Results of other operators have had their var cleared, so an assignment to something like (a +
  // b) stops here.
  if (l.var == nullptr) { errorOver(data, l, "variable expected", 5); return false; }
  if (r.isNone()) { errorOver(data, r, "uninitialized variable", 49); return false; }
  // A void left side takes any type, and an object also accepts a text. Otherwise the types must
  // agree, so storing a vector in a float variable is error 57.
  if (!(l.isNone() || (l.isObject() && r.isString())) && effectiveType(l) != effectiveType(r)) {
    char message[256];
    std::snprintf(message, sizeof message, "left side is %s and right side is %s",
                  kValueTypeNames[effectiveType(l)], kValueTypeNames[effectiveType(r)]);
    errorOverBoth(data, l, r, message, 57);
    return false;
  }
  symbol* sym = l.var;
  sym->changed = true;
  // The symbol is written first and the slot is then refilled from it, so the expression's value
  // is what the variable now holds. ownsData is cleared as in pushKept, because the data belongs
  // to the symbol.
  sym->val.assign_douplicate(r, l.member);
  l.assign(sym->val);
  l.ownsData = false;
  if (global_setup_phase) l.assign_now();
  l.posEnd = r.posEnd;
  --data->v_sp;
  // The value stays usable as a right side, so a = b = c works, but the result cannot itself be
  // assigned to.
  l.var = nullptr;
  return true;
}

// The slot's var and the right operand's end are saved first, so they do not depend on what the
// handler leaves in the slot. With a = 3, a += 2 turns the left slot into 5, pops the 2, writes 5
// through the restored var and leaves 5 as a plain value. The pop comes before the write, so a
// failed write leaves the stack one shorter.
bool compoundAssignment(calcDataRec* data, t_operator op) {
  if (!haveOperands(data, 2)) return false;
  value& l = data->v_stack[data->v_sp - 2];
  const value& r = data->v_stack[data->v_sp - 1];
  symbol* var = l.var;
  int32_t end = r.posEnd;
  if (!binary(data, op, l, r)) return false;
  l.var = var;
  l.posEnd = end;
  --data->v_sp;
  if (!writeVariable(data, &l)) return false;
  l.var = nullptr;
  return true;
}

bool increment(calcDataRec* data, t_operator op) {
  if (!haveOperands(data, 1)) return false;
  value& v = data->v_stack[data->v_sp - 1];
  if (v.isNone()) { errorOver(data, v, "uninitialized variable", 49); return false; }
  if (!v.isFloat()) { errorOver(data, v, "++ only defined for doubles", 58); return false; }
  double old = v.getFloat();
  bool up = op == operator_PREINC || op == operator_POSTINC;
  v.setFloat(up ? old + 1.0 : old - 1.0);
  if (!writeVariable(data, &v)) return false;
  // The old value returns to the slot after the variable has been written. With a = 5, a++ stores
  // 6 and yields 5, while ++a stores and yields 6.
  if (op == operator_POSTINC || op == operator_POSTDEC) v.setFloat(old);
  v.var = nullptr;
  return true;
}

bool unary(calcDataRec* data, t_operator op) {
  if (!haveOperands(data, 1)) return false;
  value& v = data->v_stack[data->v_sp - 1];
  switch (op) {
    case operator_MINUS:
      if (v.isFloat()) v.setFloat(-v.getFloat());
      else if (v.isVector()) v.setVector(v.getVector() * -1.0);
      else if (v.isVector4()) v.setVector4(v.getVector4() * -1.0);
      else if (v.isNone()) { errorOver(data, v, "uninitialized variable", 49); return false; }
      else { errorOver(data, v, "operation only defined for doubles and vectors", 33); return false; }
      break;
    // Plus accepts any operand, even a void one; its one effect is that the result loses its var.
    case operator_PLUS: break;
    case operator_NOT:
      if (!v.isFloat()) { errorOver(data, v, "operation only defined for doubles", 13); return false; }
      v.setFloat(v.getInteger() == 0 ? 1.0 : 0.0);
      break;
    default: break;
  }
  v.var = nullptr;
  return true;
}

// Gives a void variable the default of the declared type. Declaring it again with the same type
// passes the check and resets it to that default, so a float holding 5 goes back to 0; a different
// type is error 59.
bool declaration(calcDataRec* data, t_operator op) {
  if (!haveOperands(data, 1)) return false;
  value& v = data->v_stack[data->v_sp - 1];
  bool fits;
  switch (op) {
    case operator_FLOAT: fits = v.isFloat(); break;
    case operator_VEC: fits = v.isVector(); break;
    case operator_VEC4: fits = v.isVector4(); break;
    case operator_STRING: fits = v.isString(); break;
    case operator_OBJECT: fits = v.isObject(); break;
    default: fits = v.isData(); break;
  }
  if (!v.isNone() && !fits) {
    errorOver(data, v, "variable has a type already", 59);
    return false;
  }
  // Texts are length-prefixed, so a single zero byte is a complete empty text.
  static const unsigned char kEmpty[1] = {0};
  switch (op) {
    case operator_FLOAT: v.setFloat(0.0); break;
    case operator_VEC: v.setVector(DCoordinate{0.0, 0.0, 0.0}); break;
    case operator_VEC4: v.setVector4(DCoordinate4{0.0, 0.0, 0.0, 0.0}); break;
    case operator_STRING: v.setText(kEmpty); break;
    case operator_OBJECT:
      v.setTag(value_OBJECT);
      v.string[0] = 0;
      v.rawstring = false;
      break;
    default: v.setData(nullptr, 0, 0, static_cast<int32_t>(ExprFourCC("????"))); break;
  }
  // var is not cleared here, unlike in the other handlers: a declared slot can then be the left
  // side of an assignment.
  return writeVariable(data, &v);
}

}  // namespace

bool reduceOperator(calcDataRec* data, t_operator op) {
  switch (op) {
    case operator_POW: case operator_MUL: case operator_DIV: case operator_MOD:
    case operator_ADD: case operator_SUB: case operator_GT: case operator_GE:
    case operator_LT: case operator_LE: case operator_EQ: case operator_NE:
    case operator_logicAND: case operator_logicOR: {
      if (!haveOperands(data, 2)) return false;
      value& l = data->v_stack[data->v_sp - 2];
      const value& r = data->v_stack[data->v_sp - 1];
      // Taken before the handler runs and applied after it succeeds. On failure the function
      // returns before the pop, so both operands remain on the stack.
      int32_t end = r.posEnd;
      if (!binary(data, op, l, r)) return false;
      l.posEnd = end;
      l.var = nullptr;
      --data->v_sp;
      return true;
    }
    case operator_SET: return assignment(data);
    case operator_SETADD: case operator_SETSUB: case operator_SETMUL: case operator_SETDIV:
    case operator_SETMOD: case operator_SETPOW:
      return compoundAssignment(data, op);
    case operator_POSTINC: case operator_POSTDEC: case operator_PREINC: case operator_PREDEC:
      return increment(data, op);
    case operator_PLUS: case operator_MINUS: case operator_NOT: return unary(data, op);
    case operator_FLOAT: case operator_VEC: case operator_VEC4: case operator_STRING:
    case operator_OBJECT: case operator_DATA:
      return declaration(data, op);
    default: {
      // No operand is known here, so the error marks the character before the current position, or
      // an empty span at the start of the text.
      int32_t end = static_cast<int32_t>(data->pos);
      error(data, end > 0 ? end - 1 : 0, end, "syntax error", 25);
      return false;
    }
  }
}
