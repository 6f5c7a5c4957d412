#ifndef RVPREFIX_H
#define RVPREFIX_H

// What makes an expression's text C++. The prefix header of a compiled expression includes it
// after its digest; it ends inside the entry ravlexion, where the scene objects, the loading
// of the source channels and the expression itself follow, and "RVsuffix.h" closes it.
//
// The language's values become types whose operators compute as the language's do: numbers
// are doubles judged true from 0.5 on, vectors have the members X, Y, Z (R, G, B and H, S, V
// name the same), and where the language checks (a division by zero, an index below zero) or
// computes more than C++ would (remainders, powers, its truth of && || !, texts), the
// language's own code runs and reports. Built-ins and constants are the language's own, bound
// by its list (BuiltinList.h); declarations with the language's number keywords make numbers.
// Names of our own begin with _RV; the expression's own begin with Rv_.

#include <initializer_list>
#include <tuple>

#include "BuiltinList.h"
#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "ConsoleBuiltins.h"
#include "ConversionFunctions.h"
#include "Interpreter.h"
#include "MathFunctions.h"
#include "NoiseFunctions.h"
#include "RVruntime.h"
#include "SceneBuiltins.h"
#include "VectorFunctions.h"

// ---- errors ----

// What stands where the interpreter stops with an error that C++ would not give: the error is
// reported as the interpreter reports it and the frame ends, wherever a value of any type
// stood.
struct _RVnever {
  template <typename T>
  operator T() const { _RVstop(); }
};
inline _RVnever _RVfail(int32_t code, const char* text, int32_t start, int32_t end) {
  _RVreport(code, text, start, end);
  _RVstop();
}

// ---- numbers ----

struct _RVnumber {
  double v;
  constexpr _RVnumber() : v(0) {}
  constexpr _RVnumber(double d) : v(d) {}
  // The truth of a condition; every loop asks it at each turn, so this is where the user's
  // interruption is looked for.
  explicit operator bool() const {
    _RVcheckpoint();
    return v >= 0.5;
  }
  _RVnumber& operator+=(const _RVnumber& r) { v += r.v; return *this; }
  _RVnumber& operator-=(const _RVnumber& r) { v -= r.v; return *this; }
  _RVnumber& operator*=(const _RVnumber& r) { v *= r.v; return *this; }
  inline _RVnumber& operator/=(const _RVnumber& r);
  inline _RVnumber& operator%=(const _RVnumber& r);
  inline _RVnumber& operator^=(const _RVnumber& r);
  _RVnumber& operator++() { v += 1; return *this; }
  _RVnumber& operator--() { v -= 1; return *this; }
  _RVnumber operator++(int) { _RVnumber old = *this; v += 1; return old; }
  _RVnumber operator--(int) { _RVnumber old = *this; v -= 1; return old; }
};

inline _RVarg _RVargOf(const _RVnumber& n) {
  return _RVarg{_RVkindNumber, {n.v, 0, 0, 0}, nullptr, nullptr, nullptr};
}

inline _RVnumber _RVnumberOf(const _RVresult& r) {
  if (r.kind != _RVkindNumber) _RVstop();
  return r.v[0];
}

inline _RVnumber _RVoperated(t_operator op, const _RVarg& l, const _RVarg& r) {
  _RVresult result;
  _RVoperate(op, l, &r, &result);
  return _RVnumberOf(result);
}

inline _RVnumber operator+(const _RVnumber& l, const _RVnumber& r) { return l.v + r.v; }
inline _RVnumber operator-(const _RVnumber& l, const _RVnumber& r) { return l.v - r.v; }
inline _RVnumber operator*(const _RVnumber& l, const _RVnumber& r) { return l.v * r.v; }
inline _RVnumber operator/(const _RVnumber& l, const _RVnumber& r) {
  if (r.v == 0) return _RVoperated(operator_DIV, _RVargOf(l), _RVargOf(r));
  return l.v / r.v;
}
inline _RVnumber operator%(const _RVnumber& l, const _RVnumber& r) {
  return _RVoperated(operator_MOD, _RVargOf(l), _RVargOf(r));
}
inline _RVnumber operator^(const _RVnumber& l, const _RVnumber& r) {
  return _RVoperated(operator_POW, _RVargOf(l), _RVargOf(r));
}
inline _RVnumber operator&&(const _RVnumber& l, const _RVnumber& r) {
  return _RVoperated(operator_logicAND, _RVargOf(l), _RVargOf(r));
}
inline _RVnumber operator||(const _RVnumber& l, const _RVnumber& r) {
  return _RVoperated(operator_logicOR, _RVargOf(l), _RVargOf(r));
}
// C++ would also take its own && and || for a number against one of its literals (the
// truth of a number counts for them): these match the literals exactly.
#define _RV_LOGIC_WITH(op, type)                                                     \
  inline _RVnumber operator op(const _RVnumber& l, type r) { return l op _RVnumber(double(r)); } \
  inline _RVnumber operator op(type l, const _RVnumber& r) { return _RVnumber(double(l)) op r; }
_RV_LOGIC_WITH(&&, int)
_RV_LOGIC_WITH(&&, double)
_RV_LOGIC_WITH(&&, bool)
_RV_LOGIC_WITH(||, int)
_RV_LOGIC_WITH(||, double)
_RV_LOGIC_WITH(||, bool)
#undef _RV_LOGIC_WITH
inline _RVnumber operator!(const _RVnumber& n) {
  _RVresult result;
  _RVoperate(operator_NOT, _RVargOf(n), nullptr, &result);
  return _RVnumberOf(result);
}
inline _RVnumber operator-(const _RVnumber& n) { return -n.v; }
inline _RVnumber operator+(const _RVnumber& n) { return n; }
inline _RVnumber operator==(const _RVnumber& l, const _RVnumber& r) { return l.v == r.v ? 1 : 0; }
inline _RVnumber operator!=(const _RVnumber& l, const _RVnumber& r) { return l.v != r.v ? 1 : 0; }
inline _RVnumber operator<(const _RVnumber& l, const _RVnumber& r) { return l.v < r.v ? 1 : 0; }
inline _RVnumber operator<=(const _RVnumber& l, const _RVnumber& r) { return l.v <= r.v ? 1 : 0; }
inline _RVnumber operator>(const _RVnumber& l, const _RVnumber& r) { return l.v > r.v ? 1 : 0; }
inline _RVnumber operator>=(const _RVnumber& l, const _RVnumber& r) { return l.v >= r.v ? 1 : 0; }

inline _RVnumber& _RVnumber::operator/=(const _RVnumber& r) { return *this = *this / r; }
inline _RVnumber& _RVnumber::operator%=(const _RVnumber& r) { return *this = *this % r; }
inline _RVnumber& _RVnumber::operator^=(const _RVnumber& r) { return *this = *this ^ r; }

// ---- vectors ----

// The functions the type names vec, vec4 and string construct with.
#define _RV_MAKER_TYPE(name, function) constexpr auto _RVmake_##name = &::function;
#define _RV_MAKER_TYPED(name, function)
#define _RV_MAKER_FIRST(name, function)
#define _RV_MAKER_NUMBER(name, function)
#define _RV_MAKER_VEC(name, function)
#define _RV_MAKER_VEC4(name, function)
#define _RV_MAKER_TEXT(name, function)
#define _RV_MAKER_SOURCE(name, function)
#define _RV_MAKER_COORD(name, function)
#define _RV_MAKER_STATEMENT(name, function)
#define _RV_MAKER_INTERPRETED(name, function)
#define _RV_MAKER(name, function, form) _RV_MAKER_##form(name, function)
RV_BUILTINS(_RV_MAKER)

struct vec;
struct vec4;
inline double _RVasDouble(const _RVnumber& n);
inline double _RVasDouble(const vec& v);
inline double _RVasDouble(const vec4& v);
inline double _RVasDouble(const char* literal);

struct vec {
  union { _RVnumber X; _RVnumber R; _RVnumber H; };
  union { _RVnumber Y; _RVnumber G; _RVnumber S; };
  union { _RVnumber Z; _RVnumber B; _RVnumber V; };
  vec() : X(0), Y(0), Z(0) {}
  // vec(x, y, z) takes the numbers of its arguments, a vector's X for a vector.
  template <typename A, typename B, typename C>
  vec(const A& x, const B& y, const C& z)
      : vec(_RVmake_vec(_RVasDouble(x), _RVasDouble(y), _RVasDouble(z))) {}
  vec(const DCoordinate& d) : X(d.x), Y(d.y), Z(d.z) {}
  DCoordinate d() const { return DCoordinate{X.v, Y.v, Z.v}; }
  vec& operator+=(const vec& r) { return *this = vec(d() + r.d()); }
  vec& operator+=(const _RVnumber& r) { return *this = vec(d() + r.v); }
  vec& operator-=(const vec& r) { return *this = vec(d() - r.d()); }
  vec& operator-=(const _RVnumber& r) { return *this = vec(d() - r.v); }
  vec& operator*=(const _RVnumber& r) { return *this = vec(d() * r.v); }
  inline vec& operator/=(const _RVnumber& r);
  // v.X = n where its value is used: the language's value is the whole vector.
  vec _RVsetX(const _RVnumber& n) { X = n; return *this; }
  vec _RVsetY(const _RVnumber& n) { Y = n; return *this; }
  vec _RVsetZ(const _RVnumber& n) { Z = n; return *this; }
};

struct vec4 {
  union { _RVnumber X; _RVnumber R; _RVnumber H; };
  union { _RVnumber Y; _RVnumber G; _RVnumber S; };
  union { _RVnumber Z; _RVnumber B; _RVnumber V; };
  _RVnumber A;
  vec4() : X(0), Y(0), Z(0), A(0) {}
  template <typename A, typename B, typename C, typename D>
  vec4(const A& x, const B& y, const C& z, const D& a)
      : vec4(_RVmake_vec4(_RVasDouble(x), _RVasDouble(y), _RVasDouble(z), _RVasDouble(a))) {}
  vec4(const DCoordinate4& d) : X(d.x), Y(d.y), Z(d.z), A(d.a) {}
  DCoordinate4 d() const { return DCoordinate4{X.v, Y.v, Z.v, A.v}; }
  vec4& operator+=(const vec4& r) { return *this = vec4(d() + r.d()); }
  vec4& operator+=(const _RVnumber& r) { return *this = vec4(d() + r.v); }
  vec4& operator-=(const vec4& r) { return *this = vec4(d() - r.d()); }
  vec4& operator-=(const _RVnumber& r) { return *this = vec4(d() - r.v); }
  vec4& operator*=(const _RVnumber& r) { return *this = vec4(d() * r.v); }
  inline vec4& operator/=(const _RVnumber& r);
  vec4 _RVsetX(const _RVnumber& n) { X = n; return *this; }
  vec4 _RVsetY(const _RVnumber& n) { Y = n; return *this; }
  vec4 _RVsetZ(const _RVnumber& n) { Z = n; return *this; }
  vec4 _RVsetA(const _RVnumber& n) { A = n; return *this; }
};

inline _RVarg _RVargOf(const vec& v) {
  return _RVarg{_RVkindVec, {v.X.v, v.Y.v, v.Z.v, 0}, nullptr, nullptr, nullptr};
}
inline _RVarg _RVargOf(const vec4& v) {
  return _RVarg{_RVkindVec4, {v.X.v, v.Y.v, v.Z.v, v.A.v}, nullptr, nullptr, nullptr};
}
inline vec _RVvecOf(const _RVresult& r) {
  if (r.kind != _RVkindVec) _RVstop();
  return DCoordinate{r.v[0], r.v[1], r.v[2]};
}
inline vec4 _RVvec4Of(const _RVresult& r) {
  if (r.kind != _RVkindVec4) _RVstop();
  return DCoordinate4{r.v[0], r.v[1], r.v[2], r.v[3]};
}

inline vec operator+(const vec& l, const vec& r) { return l.d() + r.d(); }
inline vec operator+(const vec& l, const _RVnumber& r) { return l.d() + r.v; }
inline vec operator-(const vec& l, const vec& r) { return l.d() - r.d(); }
inline vec operator-(const vec& l, const _RVnumber& r) { return l.d() - r.v; }
inline vec operator*(const vec& l, const _RVnumber& r) { return l.d() * r.v; }
inline vec operator*(const _RVnumber& l, const vec& r) { return l.v * r.d(); }
inline _RVnumber operator*(const vec& l, const vec& r) { return l.d() * r.d(); }
// A division by zero is the language's error.
inline void _RVcheckDivisor(const _RVarg& l, const _RVnumber& r) {
  if (r.v != 0) return;
  _RVresult result;
  const _RVarg right = _RVargOf(r);
  _RVoperate(operator_DIV, l, &right, &result);
}
inline vec operator/(const vec& l, const _RVnumber& r) {
  _RVcheckDivisor(_RVargOf(l), r);
  return l.d() / r.v;
}
inline vec operator-(const vec& v) { return DCoordinate{-v.X.v, -v.Y.v, -v.Z.v}; }
inline vec operator+(const vec& v) { return v; }
inline _RVnumber operator==(const vec& l, const vec& r) { return l.d() == r.d() ? 1 : 0; }
inline _RVnumber operator!=(const vec& l, const vec& r) { return l.d() != r.d() ? 1 : 0; }
// A vector against a number, and vectors ordered, go by their lengths.
inline _RVnumber operator==(const vec& l, const _RVnumber& r) { return _RVoperated(operator_EQ, _RVargOf(l), _RVargOf(r)); }
inline _RVnumber operator==(const _RVnumber& l, const vec& r) { return _RVoperated(operator_EQ, _RVargOf(l), _RVargOf(r)); }
inline _RVnumber operator!=(const vec& l, const _RVnumber& r) { return _RVoperated(operator_NE, _RVargOf(l), _RVargOf(r)); }
inline _RVnumber operator!=(const _RVnumber& l, const vec& r) { return _RVoperated(operator_NE, _RVargOf(l), _RVargOf(r)); }
#define _RV_ORDER(op, token)                                                                 \
  inline _RVnumber operator op(const vec& l, const vec& r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator op(const vec& l, const _RVnumber& r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator op(const _RVnumber& l, const vec& r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator op(const vec4& l, const vec4& r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); }
_RV_ORDER(<, operator_LT)
_RV_ORDER(<=, operator_LE)
_RV_ORDER(>, operator_GT)
_RV_ORDER(>=, operator_GE)
#undef _RV_ORDER

inline vec4 operator+(const vec4& l, const vec4& r) { return l.d() + r.d(); }
inline vec4 operator+(const vec4& l, const _RVnumber& r) { return l.d() + r.v; }
inline vec4 operator-(const vec4& l, const vec4& r) { return l.d() - r.d(); }
inline vec4 operator-(const vec4& l, const _RVnumber& r) { return l.d() - r.v; }
inline vec4 operator*(const vec4& l, const _RVnumber& r) { return l.d() * r.v; }
inline vec4 operator*(const _RVnumber& l, const vec4& r) { return l.v * r.d(); }
inline _RVnumber operator*(const vec4& l, const vec4& r) { return l.d() * r.d(); }
inline vec4 operator-(const vec4& v) { return DCoordinate4{-v.X.v, -v.Y.v, -v.Z.v, -v.A.v}; }
inline vec4 operator+(const vec4& v) { return v; }
inline _RVnumber operator==(const vec4& l, const vec4& r) { return l.d() == r.d() ? 1 : 0; }
inline _RVnumber operator!=(const vec4& l, const vec4& r) { return l.d() != r.d() ? 1 : 0; }

inline vec4 operator/(const vec4& l, const _RVnumber& r) {
  _RVcheckDivisor(_RVargOf(l), r);
  return l.d() / r.v;
}

inline vec& vec::operator/=(const _RVnumber& r) { return *this = *this / r; }
inline vec4& vec4::operator/=(const _RVnumber& r) { return *this = *this / r; }

// ---- texts ----

struct string {
  unsigned char s[256];  // length-prefixed, as the language keeps texts
  string() { s[0] = 0; }
  string(const char* literal) {
    unsigned n = 0;
    while (literal[n] != 0 && n < 255) {
      s[n + 1] = static_cast<unsigned char>(literal[n]);
      ++n;
    }
    s[0] = static_cast<unsigned char>(n);
  }
  string(const _RVresult& r) {
    if (r.kind != _RVkindText) _RVstop();
    for (unsigned i = 0; i <= r.text[0]; ++i) s[i] = r.text[i];
  }
  // string(number) is the language's number text.
  explicit string(const _RVnumber& n);
  inline string& operator+=(const string& r);
};

inline _RVarg _RVargOf(const string& t) {
  return _RVarg{_RVkindText, {0, 0, 0, 0}, t.s, nullptr, nullptr};
}
// A literal stays one: the language's strict form refuses to join it to a text.
inline _RVarg _RVargOf(const char* literal) {
  return _RVarg{_RVkindText, {0, 0, 0, 0}, nullptr, literal, nullptr};
}

inline string _RVtextOperated(t_operator op, const _RVarg& l, const _RVarg& r) {
  _RVresult result;
  _RVoperate(op, l, &r, &result);
  return string(result);
}
inline string operator+(const string& l, const string& r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); }
inline string operator+(const string& l, const char* r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); }
inline string operator+(const char* l, const string& r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); }
inline string operator+(const string& l, const _RVnumber& r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); }
inline string operator+(const _RVnumber& l, const string& r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); }
inline string& string::operator+=(const string& r) { return *this = *this + r; }
#define _RV_TEXT_COMPARE(op, token)                                                           \
  inline _RVnumber operator op(const string& l, const string& r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator op(const string& l, const char* r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator op(const char* l, const string& r) { return _RVoperated(token, _RVargOf(l), _RVargOf(r)); }
_RV_TEXT_COMPARE(==, operator_EQ)
_RV_TEXT_COMPARE(!=, operator_NE)
#undef _RV_TEXT_COMPARE

// Two literals meeting at an operator: the left one is written _RVliteral("..."), so that the
// language joins (the strict form refuses it with its error) and compares them, not C++.
struct _RVliteral {
  const char* text;
  explicit _RVliteral(const char* t) : text(t) {}
};
inline _RVarg _RVargOf(const _RVliteral& l) { return _RVargOf(l.text); }
inline string operator+(const _RVliteral& l, const char* r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); }
inline _RVnumber operator==(const _RVliteral& l, const char* r) { return _RVoperated(operator_EQ, _RVargOf(l), _RVargOf(r)); }
inline _RVnumber operator!=(const _RVliteral& l, const char* r) { return _RVoperated(operator_NE, _RVargOf(l), _RVargOf(r)); }

// ---- objects and data ----

// An object variable holds no text until the run assigns it one, and is a text from then on:
// which of the two it is the run decides, so the type keeps both. Where a text is wanted of
// it, or it meets another value at an operator, the language's own code computes (an object
// where the interpreter wants a text is its error there).
struct _RVobject {
  bool isText = false;
  string t;
  _RVobject& operator=(const string& s) {
    isText = true;
    t = s;
    return *this;
  }
  _RVobject& operator=(const char* literal) { return *this = string(literal); }
  // Neither an object nor a text holds a number: as conditions they are false.
  explicit operator bool() const {
    _RVcheckpoint();
    return false;
  }
};
// A data value: the empty block a declaration makes, the only one a text can have, and no
// number either.
struct _RVdata {
  explicit operator bool() const {
    _RVcheckpoint();
    return false;
  }
};

inline _RVarg _RVargOf(const _RVobject& o) {
  if (o.isText) return _RVargOf(o.t);
  return _RVarg{_RVkindObject, {0, 0, 0, 0}, nullptr, nullptr, nullptr};
}
inline _RVarg _RVargOf(const _RVdata&) { return _RVarg{_RVkindData, {0, 0, 0, 0}, nullptr, nullptr, nullptr}; }
// A typed built-in reads the numbers of what it is given: these have none.
inline double _RVasDouble(const _RVobject&) { return 0; }
inline double _RVasDouble(const _RVdata&) { return 0; }
inline DCoordinate _RVasVector(const _RVobject&) { return DCoordinate{0, 0, 0}; }
inline DCoordinate _RVasVector(const _RVdata&) { return DCoordinate{0, 0, 0}; }
// Nor has a text.
inline double _RVasDouble(const string&) { return 0; }
inline double _RVasDouble(const char*) { return 0; }
inline DCoordinate _RVasVector(const string&) { return DCoordinate{0, 0, 0}; }
inline DCoordinate _RVasVector(const char*) { return DCoordinate{0, 0, 0}; }

#define _RV_OBJECT_OPERATORS(L, R)                                                              \
  inline string operator+(L l, R r) { return _RVtextOperated(operator_ADD, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator==(L l, R r) { return _RVoperated(operator_EQ, _RVargOf(l), _RVargOf(r)); } \
  inline _RVnumber operator!=(L l, R r) { return _RVoperated(operator_NE, _RVargOf(l), _RVargOf(r)); }
_RV_OBJECT_OPERATORS(const _RVobject&, const _RVobject&)
_RV_OBJECT_OPERATORS(const _RVobject&, const string&)
_RV_OBJECT_OPERATORS(const string&, const _RVobject&)
_RV_OBJECT_OPERATORS(const _RVobject&, const char*)
_RV_OBJECT_OPERATORS(const char*, const _RVobject&)
_RV_OBJECT_OPERATORS(const _RVobject&, const _RVdata&)
_RV_OBJECT_OPERATORS(const string&, const _RVdata&)
_RV_OBJECT_OPERATORS(const char*, const _RVdata&)
#undef _RV_OBJECT_OPERATORS

// A text literal joined to an object or a data value: the language's sum is the literal itself
// (still a literal, which the strict form refuses to join again), or its error.
template <typename R>
const char* _RVjoinedLiteral(const char* literal, const R& r, int32_t a, int32_t b, int32_t c, int32_t d) {
  _RVoperandsAt(a, b, c, d);
  const string sum = literal + r;
  (void)sum;
  _RVoperands.set = false;
  return literal;
}

// o = p of two objects: an object the run has made a text takes no object (the interpreter's
// error 57 over both sides).
struct _RVobjectSet {
  _RVobject& l;
  _RVobject r;
  _RVobject& _RVto(int32_t start, int32_t end) const {
    if (l.isText && !r.isText) _RVfail(57, "left side is string and right side is object", start, end);
    l = r;
    return l;
  }
};
// A text variable given an object: the object must be a text by then.
inline string _RVtextOf(const _RVobject& o, int32_t start, int32_t end) {
  if (!o.isText) _RVfail(57, "left side is string and right side is object", start, end);
  return o.t;
}

// ---- source channels ----

// The numbers of the language's values, as channel records hold them: a number has one, a vec
// three, a vec4 four.
inline void _RVread(_RVnumber* v, const double* d) { v->v = d[0]; }
inline void _RVread(vec* v, const double* d) { *v = vec(DCoordinate{d[0], d[1], d[2]}); }
inline void _RVread(vec4* v, const double* d) { *v = vec4(DCoordinate4{d[0], d[1], d[2], d[3]}); }
inline void _RVwrite(const _RVnumber& v, double* d) { d[0] = v.v; }
inline void _RVwrite(const vec& v, double* d) { d[0] = v.X.v; d[1] = v.Y.v; d[2] = v.Z.v; }
inline void _RVwrite(const vec4& v, double* d) {
  d[0] = v.X.v; d[1] = v.Y.v; d[2] = v.Z.v; d[3] = v.A.v;
}

// The variables of the source channels, members of the scene objects: loaded from their
// channel records before the expression and saved back behind it, marked changed when the
// expression left another value in them. kind is the record's number class of the channel;
// the numbers are compared as bits, so that whatever the expression left is seen. A source of
// every object of a name is changed by any write (_RVwrote), as the interpreter marks it: the
// other objects of the name take the value even when the first one holds it already.
template <typename Value, int32_t kind, int count>
struct _RVindexed : Value {
  ChannelRec* _RVrecord = nullptr;
  double _RVloaded[4] = {0, 0, 0, 0};
  bool _RVassigned = false;
  _RVindexed& operator=(const Value& o) { Value::operator=(o); return *this; }
  _RVindexed& operator=(const _RVindexed& o) { Value::operator=(o); return *this; }
  void load_value(ChannelRec* r) {
    _RVrecord = r;
    _RVassigned = false;
    if (r->type == kind) _RVread(static_cast<Value*>(this), r->value);
    _RVwrite(*this, _RVloaded);
  }
  void save_value(ChannelRec* r) {
    double now[4] = {0, 0, 0, 0};
    _RVwrite(*this, now);
    if (r->type != kind || (!_RVassigned && __builtin_memcmp(now, _RVloaded, sizeof now) == 0)) return;
    for (int i = 0; i < count; ++i) r->value[i] = now[i];
    r->changed = 1;
  }
  // The channel at another frame; _RVrange(a, b)[i] also tells the runtime the index's range,
  // which an error of the index reports.
  struct Ranged {
    const _RVindexed* source;
    int32_t a, b;
    Value operator[](const _RVnumber& frame) const {
      _RVindexAt(a, b);
      return (*source)[frame];
    }
  };
  Ranged _RVrange(int32_t a, int32_t b) const { return Ranged{this, a, b}; }
  Value operator[](const _RVnumber& frame) const {
    double out[4];
    _RVindex(_RVrecord, frame.v, out);
    Value v;
    _RVread(&v, out);
    return v;
  }
};

typedef _RVindexed<_RVnumber, 1, 1> indexed_double;
typedef _RVindexed<vec, 2, 3> indexed_vec;
typedef _RVindexed<vec4, 3, 4> indexed_vec4;

// Channels whose values the language does not read: they may be named in the header, and
// that is all.
struct _RVunreadSource {
  void load_value(ChannelRec*) {}
  void save_value(ChannelRec*) {}
};
struct indexed_PSTR : _RVunreadSource {};
struct indexed_MTX4 : _RVunreadSource {};
struct indexed_LABL : _RVunreadSource {};

template <typename Value, int32_t kind, int count>
_RVarg _RVargOf(const _RVindexed<Value, kind, count>& s) {
  _RVarg a = _RVargOf(static_cast<const Value&>(s));
  a.source = s._RVrecord;
  return a;
}

// ---- built-ins ----

// A typed built-in takes the language's values as the interpreter hands them over: a number
// argument is the value's number (a vector's X), a vector argument its vector (a number n is
// the vector n, 0, 0; a vec4 its X, Y, Z).
inline double _RVasDouble(const _RVnumber& n) { return n.v; }
inline double _RVasDouble(const vec& v) { return v.X.v; }
inline double _RVasDouble(const vec4& v) { return v.X.v; }
inline DCoordinate _RVasVector(const _RVnumber& n) { return DCoordinate{n.v, 0, 0}; }
inline DCoordinate _RVasVector(const vec& v) { return v.d(); }
inline DCoordinate _RVasVector(const vec4& v) { return DCoordinate{v.X.v, v.Y.v, v.Z.v}; }

template <typename F, F f>
struct _RVtyped;
// f() hands over one void argument, which reads as 0.
template <double (*f)(double)>
struct _RVtyped<double (*)(double), f> {
  _RVnumber operator()() const { return f(0.0); }
  template <typename A>
  _RVnumber operator()(const A& a) const { return f(_RVasDouble(a)); }
};
template <double (*f)(double, double)>
struct _RVtyped<double (*)(double, double), f> {
  template <typename A, typename B>
  _RVnumber operator()(const A& a, const B& b) const { return f(_RVasDouble(a), _RVasDouble(b)); }
};
template <double (*f)(double, double, double)>
struct _RVtyped<double (*)(double, double, double), f> {
  template <typename A, typename B, typename C>
  _RVnumber operator()(const A& a, const B& b, const C& c) const {
    return f(_RVasDouble(a), _RVasDouble(b), _RVasDouble(c));
  }
};
template <DCoordinate (*f)(DCoordinate)>
struct _RVtyped<DCoordinate (*)(DCoordinate), f> {
  vec operator()() const { return f(DCoordinate{0, 0, 0}); }
  template <typename A>
  vec operator()(const A& a) const { return f(_RVasVector(a)); }
};
template <DCoordinate (*f)(DCoordinate, DCoordinate)>
struct _RVtyped<DCoordinate (*)(DCoordinate, DCoordinate), f> {
  template <typename A, typename B>
  vec operator()(const A& a, const B& b) const { return f(_RVasVector(a), _RVasVector(b)); }
};
template <double (*f)(DCoordinate)>
struct _RVtyped<double (*)(DCoordinate), f> {
  _RVnumber operator()() const { return f(DCoordinate{0, 0, 0}); }
  template <typename A>
  _RVnumber operator()(const A& a) const { return f(_RVasVector(a)); }
};
template <double (*f)(DCoordinate, DCoordinate)>
struct _RVtyped<double (*)(DCoordinate, DCoordinate), f> {
  template <typename A, typename B>
  _RVnumber operator()(const A& a, const B& b) const { return f(_RVasVector(a), _RVasVector(b)); }
};
template <double (*f)(DCoordinate, DCoordinate, DCoordinate)>
struct _RVtyped<double (*)(DCoordinate, DCoordinate, DCoordinate), f> {
  template <typename A, typename B, typename C>
  _RVnumber operator()(const A& a, const B& b, const C& c) const {
    return f(_RVasVector(a), _RVasVector(b), _RVasVector(c));
  }
};

// The generic built-ins get their arguments as the language's values; f() passes one void
// argument, as the language does.
template <typename... A>
void _RVgenericCall(ExprFunction f, _RVresult* result, const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    _RVarg none{_RVkindNone, {0, 0, 0, 0}, nullptr, nullptr, nullptr};
    _RVcall(f, &none, 1, result);
  } else {
    const _RVarg arguments[] = {_RVargOf(a)...};
    _RVcall(f, arguments, int32_t(sizeof...(A)), result);
  }
}

template <typename T> struct _RVas;
template <> struct _RVas<_RVnumber> { static _RVnumber from(const _RVresult& r) { return _RVnumberOf(r); } };
template <> struct _RVas<vec> { static vec from(const _RVresult& r) { return _RVvecOf(r); } };
template <> struct _RVas<vec4> { static vec4 from(const _RVresult& r) { return _RVvec4Of(r); } };
template <> struct _RVas<string> { static string from(const _RVresult& r) { return string(r); } };

// f._RVranged({...})(a...): the call of a generic built-in that also tells the runtime the
// ranges of its name and arguments, for an error there.
template <typename F>
struct _RVrangedCall {
  const F& f;
  std::initializer_list<int32_t> ranges;
  template <typename... A>
  auto operator()(const A&... a) const {
    _RVcallAt = _RVcallRanges{ranges.begin(), int32_t(ranges.size())};
    auto v = f(a...);
    _RVcallAt.ranges = nullptr;
    return v;
  }
};
template <typename F>
struct _RVrangedCalls {
  _RVrangedCall<F> _RVranged(std::initializer_list<int32_t> ranges) const {
    return _RVrangedCall<F>{static_cast<const F&>(*this), ranges};
  }
};

template <ExprFunction f, typename Result>
struct _RVgeneric : _RVrangedCalls<_RVgeneric<f, Result>> {
  template <typename... A>
  Result operator()(const A&... a) const {
    _RVresult result;
    _RVgenericCall(f, &result, a...);
    return _RVas<Result>::from(result);
  }
};

// The value type of an argument: a vector's for vectors and their channels, else a number.
template <typename A> struct _RVvalueType { typedef _RVnumber type; };
template <> struct _RVvalueType<vec> { typedef vec type; };
template <> struct _RVvalueType<indexed_vec> { typedef vec type; };
template <> struct _RVvalueType<vec4> { typedef vec4 type; };
template <> struct _RVvalueType<indexed_vec4> { typedef vec4 type; };

// Arguments that are numbers to the language.
template <typename A> struct _RVisNumber { static constexpr bool value = false; };
template <> struct _RVisNumber<_RVnumber> { static constexpr bool value = true; };
template <> struct _RVisNumber<indexed_double> { static constexpr bool value = true; };
template <> struct _RVisNumber<int> { static constexpr bool value = true; };
template <> struct _RVisNumber<double> { static constexpr bool value = true; };
template <> struct _RVisNumber<bool> { static constexpr bool value = true; };
inline double _RVnumberValue(const _RVnumber& n) { return n.v; }

// The aggregates' own part on numbers, which they use themselves for their floats.
template <ExprFunction f> struct _RVonNumbers { static constexpr double (*part)(const double*, int32_t) = nullptr; };
template <> struct _RVonNumbers<&::_min> { static constexpr double (*part)(const double*, int32_t) = &::minimumOf; };
template <> struct _RVonNumbers<&::_max> { static constexpr double (*part)(const double*, int32_t) = &::maximumOf; };
template <> struct _RVonNumbers<&::_average> { static constexpr double (*part)(const double*, int32_t) = &::averageOf; };

// The result has the type of the first argument: a vec for a vec, else a number.
template <ExprFunction f>
struct _RVfirst : _RVrangedCalls<_RVfirst<f>> {
  _RVnumber operator()() const {
    _RVresult result;
    _RVgenericCall(f, &result);
    return _RVnumberOf(result);
  }
  template <typename A0, typename... A>
  typename _RVvalueType<A0>::type operator()(const A0& a0, const A&... a) const {
    if constexpr (_RVonNumbers<f>::part != nullptr && _RVisNumber<A0>::value &&
                  (_RVisNumber<A>::value && ...)) {
      const double numbers[] = {_RVnumberValue(a0), _RVnumberValue(a)...};
      return _RVonNumbers<f>::part(numbers, int32_t(1 + sizeof...(A)));
    } else {
      _RVresult result;
      _RVgenericCall(f, &result, a0, a...);
      return _RVas<typename _RVvalueType<A0>::type>::from(result);
    }
  }
};

// speed, vspeed, delta and coord: the result has the type of the channel named first.
template <ExprFunction f>
struct _RVchannel : _RVrangedCalls<_RVchannel<f>> {
  template <typename A0, typename... A>
  typename _RVvalueType<A0>::type operator()(const A0& a0, const A&... a) const {
    _RVresult result;
    _RVgenericCall(f, &result, a0, a...);
    return _RVas<typename _RVvalueType<A0>::type>::from(result);
  }
};

inline string::string(const _RVnumber& n) {
  _RVresult result;
  _RVgenericCall(_RVmake_string, &result, n);
  *this = string(result);
}

// string() is the language's number text of whatever it is given: of a vector its X, of a
// text the numbers a text holds (none).
constexpr _RVgeneric<&::_num2str, string> _RVstringOf{};

// ---- the language's order of evaluation ----

// The language takes operands and arguments from left to right, each value as it is when it
// is reached; C++ leaves that order open except in a braced list. Where the order shows (an
// assignment, ++ or -- inside an expression, calls sharing the random numbers or the
// console), the translation writes l op r as _RVpair{l, r}._RVop() and f(a, b) as
// std::apply(f, std::tuple{_RVcopy(a), _RVcopy(b)}): both take copies, in order.
template <typename T>
T _RVcopy(const T& v) {
  return v;
}
// A text literal stays the literal it is.
inline const char* _RVcopy(const char* literal) { return literal; }
template <typename L, typename R>
struct _RVpair {
  L l;
  R r;
  auto _RVadd() const { return l + r; }
  auto _RVsub() const { return l - r; }
  auto _RVmul() const { return l * r; }
  auto _RVdiv() const { return l / r; }
  auto _RVmod() const { return l % r; }
  auto _RVpow() const { return l ^ r; }
  auto _RVeq() const { return l == r; }
  auto _RVne() const { return l != r; }
  auto _RVlt() const { return l < r; }
  auto _RVle() const { return l <= r; }
  auto _RVgt() const { return l > r; }
  auto _RVge() const { return l >= r; }
  auto _RVand() const { return l && r; }
  auto _RVor() const { return l || r; }
  // The operators that can stop the frame (a division by zero, texts the strict form does not
  // join) also tell the runtime the ranges of their operands, which its error reports.
  auto _RVdiv(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l / r; }); }
  auto _RVmod(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l % r; }); }
  auto _RVadd(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l + r; }); }
  auto _RVeq(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l == r; }); }
  auto _RVne(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l != r; }); }
  template <typename F>
  static auto Ranged(int32_t a, int32_t b, int32_t c, int32_t d, F f) {
    _RVoperandsAt(a, b, c, d);
    auto v = f();
    _RVoperands.set = false;
    return v;
  }
};
template <typename L, typename R>
_RVpair(L, R) -> _RVpair<L, R>;

// x op= r: the language takes x's value before it computes r, C++ after;
// _RVupdate{_RVkeep(x), r} keeps it first.
template <typename T>
struct _RVkept {
  T* target;
  T old;
};
template <typename T>
_RVkept<T> _RVkeep(T& target) {
  return _RVkept<T>{&target, target};
}
template <typename T, typename R>
struct _RVupdate {
  _RVkept<T> l;
  R r;
  T& _RVsetAdd() const { *l.target = l.old + r; return *l.target; }
  T& _RVsetSub() const { *l.target = l.old - r; return *l.target; }
  T& _RVsetMul() const { *l.target = l.old * r; return *l.target; }
  T& _RVsetDiv() const { *l.target = l.old / r; return *l.target; }
  T& _RVsetMod() const { *l.target = l.old % r; return *l.target; }
  T& _RVsetPow() const { *l.target = l.old ^ r; return *l.target; }
  T& _RVsetAdd(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l.old + r; }); }
  T& _RVsetDiv(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l.old / r; }); }
  T& _RVsetMod(int32_t a, int32_t b, int32_t c, int32_t d) const { return Ranged(a, b, c, d, [this] { return l.old % r; }); }
  template <typename F>
  T& Ranged(int32_t a, int32_t b, int32_t c, int32_t d, F f) const {
    _RVoperandsAt(a, b, c, d);
    auto v = f();
    _RVoperands.set = false;
    *l.target = v;
    return *l.target;
  }
};
template <typename T, typename R>
_RVupdate(_RVkept<T>, R) -> _RVupdate<T, R>;

// ---- declarations ----

// The translation declares every variable of the text once, before it; a declaration in the
// text sets it to nothing again (0, the zero vector, the empty text), and marks it declared
// where a use needs to know.
template <typename T>
T& _RVdecl(T& v) {
  v = T();
  return v;
}
template <typename T>
T& _RVdecl(T& v, bool& declared) {
  declared = true;
  v = T();
  return v;
}
// An object declared again must not have become a text (the interpreter's error 59 over its
// name).
inline _RVobject& _RVdecl(_RVobject& v, int32_t start, int32_t end) {
  if (v.isText) _RVfail(59, "variable has a type already", start, end);
  v = _RVobject();
  return v;
}
inline _RVobject& _RVdecl(_RVobject& v, bool& declared, int32_t start, int32_t end) {
  declared = true;
  return _RVdecl(v, start, end);
}
// A use of a variable whose declaration may not have run: without one the interpreter stops
// there, with that error.
inline void _RVdefined(bool declared, int32_t start, int32_t end, const char* text) {
  if (declared) return;
  _RVreport(61, text, start, end);
  _RVstop();
}

// ---- setup ----

// setup ( ) s runs s in frame 0 only, every write to a source channel going to the host at
// once while s runs (_RVphase: the phase ends with s, as the interpreter's does, error or
// not); then nothing more of the text runs in that frame (_RVfinished, which the text's
// end catches), or, in a loop's body, nothing more of that turn.
struct _RVfinished {};
struct _RVsetupPhase {
  _RVsetupPhase() { _RVimmediate = true; }
  ~_RVsetupPhase() { _RVimmediate = false; }
  _RVsetupPhase(const _RVsetupPhase&) = delete;
  _RVsetupPhase& operator=(const _RVsetupPhase&) = delete;
};
// A write to a source channel where a setup may run: the channel's whole value goes to the
// host while the phase lasts; the write's own value is the value of the whole.
template <typename V, typename Value, int32_t kind, int count>
V _RVsentNow(V&& write, const _RVindexed<Value, kind, count>& source) {
  if (_RVimmediate) {
    double values[4] = {0, 0, 0, 0};
    _RVwrite(static_cast<const Value&>(source), values);
    _RVwriteNow(source._RVrecord, values);
  }
  return static_cast<V&&>(write);
}

// A write to a source of every object of a name: the source counts as changed.
template <typename V, typename Value, int32_t kind, int count>
V _RVwrote(V&& write, _RVindexed<Value, kind, count>& source) {
  source._RVassigned = true;
  return static_cast<V&&>(write);
}

// ---- the empty condition of a for ----

// for (a; ; b) s: the language's condition is the last value its stack held, which the
// translation keeps in the loop's variable: a number as it is, a vector's X, 0 for a text (the
// numbers a text holds); a statement of if, while or for leaves 0 (_RVzero).
inline double _RVfloatOf(const _RVnumber& n) { return n.v; }
inline double _RVfloatOf(const vec& v) { return v.X.v; }
inline double _RVfloatOf(const vec4& v) { return v.X.v; }
inline double _RVfloatOf(const string&) { return 0; }
inline double _RVfloatOf(const char*) { return 0; }
inline double _RVfloatOf(const _RVobject&) { return 0; }
inline double _RVfloatOf(const _RVdata&) { return 0; }
inline double _RVfloatOf(const _RVnever&) { _RVstop(); }
inline bool _RVzero(_RVnumber& last) {
  last = 0;
  return false;
}

// Every name of an expression's text reaches C++ with the prefix Rv_, which no name, macro
// or keyword of C++ or of these headers begins with: the built-ins, constants, system
// variables and type keywords of the language are declared here under that spelling, and a
// user's name can meet none of C++'s.
#define _RV_BUILTIN_TYPED(name, function) constexpr _RVtyped<decltype(&::function), &::function> Rv_##name{};
#define _RV_BUILTIN_FIRST(name, function) constexpr _RVfirst<&::function> Rv_##name{};
#define _RV_BUILTIN_NUMBER(name, function) constexpr _RVgeneric<&::function, _RVnumber> Rv_##name{};
#define _RV_BUILTIN_VEC(name, function) constexpr _RVgeneric<&::function, vec> Rv_##name{};
#define _RV_BUILTIN_VEC4(name, function) constexpr _RVgeneric<&::function, vec4> Rv_##name{};
#define _RV_BUILTIN_TEXT(name, function) constexpr _RVgeneric<&::function, string> Rv_##name{};
#define _RV_BUILTIN_SOURCE(name, function) constexpr _RVchannel<&::function> Rv_##name{};
#define _RV_BUILTIN_COORD(name, function) constexpr _RVchannel<&::function> Rv_##name{};
#define _RV_BUILTIN_TYPE(name, function)
#define _RV_BUILTIN_STATEMENT(name, function)
#define _RV_BUILTIN_INTERPRETED(name, function)
#define _RV_BUILTIN(name, function, form) _RV_BUILTIN_##form(name, function)
RV_BUILTINS(_RV_BUILTIN)
#undef _RV_BUILTIN

#define _RV_CONSTANT(name, number, spelling) [[maybe_unused]] constexpr _RVnumber Rv_##name = number;
RV_CONSTANTS(_RV_CONSTANT)
#undef _RV_CONSTANT
#define _RV_SYSTEM_VARIABLE(name, number) [[maybe_unused]] _RVnumber Rv_##name = number;

// The language's type keywords (the translation declares the variables itself; a text copied
// without the language's walk declares them with these): all its number keywords declare
// numbers.
typedef _RVnumber Rv_float;
typedef _RVnumber Rv_double;
typedef _RVnumber Rv_int;
typedef _RVnumber Rv_long;
typedef _RVnumber Rv_bool;
typedef vec Rv_vec;
typedef vec4 Rv_vec4;
typedef string Rv_string;

// The generated loading and saving code reaches the channel records as
// ravlexion_data->sourceValues[i]; an index the frame does not have ends the frame.
struct _RVsources {
  CalculatorDataRec* calcData;
  struct Table {
    CalculatorDataRec* calcData;
    ChannelRec& operator[](long i) const {
      if (calcData->sourcesPtr == nullptr || i < 0 || i >= calcData->countSource) _RVstop();
      return calcData->sourcesPtr[i];
    }
  } sourceValues;
};

extern "C" void ravlexion(CalculatorDataRec* _RVcalcData) {
  _RVcalcData->result = -1;
  try {
    _RVbegin(_RVcalcData);
    _RVsources _RVtable{_RVcalcData, {_RVcalcData}};
    [[maybe_unused]] _RVsources* const ravlexion_data = &_RVtable;
#define RV_CALC (*_RVcalcData)
    RV_SYSTEM_VARIABLES(_RV_SYSTEM_VARIABLE)
#undef RV_CALC

#endif
