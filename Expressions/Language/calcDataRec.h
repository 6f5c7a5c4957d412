#ifndef CALCDATAREC_H
#define CALCDATAREC_H

#include <cstdint>

#include "t_operator.h"
#include "value.h"

struct CalculatorDataRec;

constexpr int kValueStackSize = 64;
constexpr int kOperatorStackSize = 64;

// The interpreter's state for one evaluation: the fixed value and operator stacks, the text
// and the scan position. Statements work on a copy of the whole record (every stack value is
// copied), which is why it is copyable and why it is large.
struct calcDataRec {
  value result;  // value of the last statement evaluated
  value v_stack[kValueStackSize];
  int32_t v_sp;  // values on the stack
  t_operator o_stack[kOperatorStackSize];
  int32_t o_sp;  // operators on the stack
  char* buf;     // the NUL-terminated expression text
  uint32_t expression_size;
  uint32_t pos;              // next character to scan
  uint32_t pos_before_scan;  // where the last token began
  CalculatorDataRec* CalcData;
  char scriptname[1000];

  calcDataRec();
  calcDataRec(const calcDataRec&) = default;
  calcDataRec& operator=(const calcDataRec&) = delete;

  // The next stack slot; the caller checks for room. Every push sets every field a value is
  // read by, so what the slot held before does not matter (the bottom value of an empty
  // statement is read unpushed, as its value).
  value* pushSlot() { return &v_stack[v_sp++]; }
};

#endif
