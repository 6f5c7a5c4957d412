/*
 * Starts an evaluation with empty stacks, no text and operator slots at operator_BEGIN.
 */
#include "calcDataRec.h"

calcDataRec::calcDataRec()
    : v_sp(0),
      o_sp(0),
      buf(nullptr),
      expression_size(0),
      pos(0),
      pos_before_scan(0),
      CalcData(nullptr) {
  for (t_operator& op : o_stack) op = operator_BEGIN;
  scriptname[0] = 0;
}
