#include "calcDataRec.h"

calcDataRec::calcDataRec()
    : v_sp(0),
      o_sp(0),
      buf(nullptr),
      expression_size(0),
      pos(0),
      pos_before_scan(0),
      CalcData(nullptr),
      syncedSlots(~uint64_t(0)),
      snapshotOf(nullptr) {
  for (t_operator& op : o_stack) op = operator_BEGIN;
  scriptname[0] = 0;
}

void calcDataRec::syncSlot(int32_t k) {
  calcDataRec* from = snapshotOf;
  if (from == nullptr) return;
  if (((from->syncedSlots >> k) & 1u) == 0) from->syncSlot(k);
  v_stack[k].becomeCopyOf(from->v_stack[k]);
  syncedSlots |= uint64_t(1) << k;
}
