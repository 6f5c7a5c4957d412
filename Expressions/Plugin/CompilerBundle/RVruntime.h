#ifndef RVRUNTIME_H
#define RVRUNTIME_H

// What compiled expressions call besides the language's typed functions: the language's
// generic built-ins, its operators where they check or compute more than C++'s would, and a
// source channel's value at another frame. Everything goes through the language's own code,
// so that compiled and interpreted expressions agree, errors included: an error is reported
// through the frame's error callback as the interpreter reports it, and then _RVfailure is
// thrown, which ends the frame.

#include <cstdint>

#include "ExprFunctionTypes.h"
#include "t_operator.h"

struct CalculatorDataRec;
struct ChannelRec;

// The runtime is linked into each compiled expression's library and seen by nothing outside it:
// hidden, its variables are reached directly (one instruction to set a range or count down a
// condition) rather than through the library's table of addresses.
#pragma GCC visibility push(hidden)

enum : int32_t { _RVkindNone, _RVkindNumber, _RVkindVec, _RVkindVec4, _RVkindText, _RVkindObject, _RVkindData };

// An argument or operand: a number, a vec, a vec4 or a text (length-prefixed, or a literal's
// C string), an object that holds no text yet or a data value (the empty block a declaration
// makes, the only one the language has), and the source channel it is, if it is one.
struct _RVarg {
  int32_t kind;
  double v[4];
  const unsigned char* text;
  const char* literal;
  ChannelRec* source;
};

struct _RVresult {
  int32_t kind;
  double v[4];
  unsigned char text[256];
};

struct _RVfailure {};

// Every frame starts here: the record of the frame and its random numbers; the language's own
// record of the frame is made ready when the frame first reaches the language's code.
void _RVbegin(CalculatorDataRec* calcData);
// A generic built-in (ExprFunction) on count arguments.
void _RVcall(ExprFunction function, const _RVarg* arguments, int32_t count, _RVresult* result);
// The language's operator on one operand (right null) or two.
void _RVoperate(t_operator op, const _RVarg& left, const _RVarg* right, _RVresult* result);
// source[index]: the channel's value at that frame, in as many numbers as its kind has.
void _RVindex(ChannelRec* source, double index, double out[4]);
// The range of the statement running now, which the language's errors at run time report.
extern int32_t _RVstatementStart, _RVstatementEnd;
inline void _RVat(int32_t start, int32_t end) {
  _RVstatementStart = start;
  _RVstatementEnd = end;
}
// The ranges of the operands of the next operator the runtime computes, and of the index of
// the next channel read at another frame, where the translation gives them: an error there
// reports them as the interpreter reports its operands'. Taken by that one computation.
struct _RVranges {
  int32_t left, leftEnd, right, rightEnd;
  bool set;
};
extern _RVranges _RVoperands, _RVindexRange;
// The ranges of the name and the arguments of the next generic built-in the runtime calls:
// start and end of the name, then of each argument.
struct _RVcallRanges {
  const int32_t* ranges;
  int32_t count;
};
extern _RVcallRanges _RVcallAt;
inline void _RVoperandsAt(int32_t a, int32_t b, int32_t c, int32_t d) { _RVoperands = _RVranges{a, b, c, d, true}; }
inline void _RVindexAt(int32_t a, int32_t b) { _RVindexRange = _RVranges{a, b, 0, 0, true}; }
// Reports the language's error of that code, words and range, as the interpreter would.
void _RVreport(int32_t code, const char* text, int32_t start, int32_t end);
// Ends the frame after an error (reported or not).
[[noreturn]] void _RVstop();

// setup: whether this is the frame its statement runs in (frame 0); whether writes to source
// channels go to the host at once now; such a write of a channel's values (in as many numbers
// as its kind has), which the plug-in sends as the interpreter does.
bool _RVsetupFrame();
extern bool _RVimmediate;
void _RVwriteNow(ChannelRec* source, const double values[4]);

// Conditions count down to a look at the keys: Shift with Escape stops a compiled expression
// as it stops the interpreter (error 1001), however long its loops run.
extern int32_t _RVcountdown;
void _RVinterruption();
inline void _RVcheckpoint() {
  // Only _RVinterruption sets it, back to a positive count: it meets 0 on its way down.
  if (__builtin_expect(--_RVcountdown == 0, 0)) _RVinterruption();
}

#pragma GCC visibility pop

#endif
