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
  // A statement's state kept in place takes its caller's stack values when it first uses
  // them, as a copy of the whole record would hold them: a slot outside syncedSlots is copied
  // from snapshotOf's slot when pushed.
  uint64_t syncedSlots;
  calcDataRec* snapshotOf;

  calcDataRec();
  calcDataRec(const calcDataRec&) = default;
  calcDataRec& operator=(const calcDataRec&) = delete;

  // The next stack slot, as the copy would hold it; the caller checks for room.
  value* pushSlot() {
    int32_t k = v_sp++;
    if (((syncedSlots >> k) & 1u) == 0) syncSlot(k);
    return &v_stack[k];
  }
  void syncSlot(int32_t k);
};

static_assert(kValueStackSize <= 64, "syncedSlots has a bit per stack value");

#endif
