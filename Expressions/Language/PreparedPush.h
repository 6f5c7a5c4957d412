#ifndef PREPAREDPUSH_H
#define PREPAREDPUSH_H

#include <cstdint>
#include <string>
#include <vector>

#include "calcDataRec.h"
#include "symbol.h"

// An operand that a scan pushed, kept so that it can be pushed again without scanning: a
// number, a literal text or a name with the symbol it found. The push is the scanner's own,
// field for field (a pushed value keeps what the stack slot held in the fields it does not
// set).
struct KeptPush {
  enum Kind : uint8_t { aNumber, aText, aName } kind = aNumber;
  t_symbol tag = symbol_NONE;  // a name's symbol's kind when it was found
  uint32_t start = 0, end = 0;
  uint32_t hash = 0;
  double number = 0;
  symbol* sym = nullptr;
  std::string text;  // a literal's length-prefixed bytes, or a name
};

[[gnu::always_inline]] inline void pushKept(calcDataRec* data, const KeptPush& p) {
  value* v = data->pushSlot();
  v->var = nullptr;
  v->member = 0;
  v->rawstring = false;
  v->pos = static_cast<int32_t>(p.start);
  v->posEnd = static_cast<int32_t>(p.end);
  switch (p.kind) {
    case KeptPush::aNumber: v->setFloat(p.number); break;
    case KeptPush::aText:
      v->setText(reinterpret_cast<const unsigned char*>(p.text.data()));
      v->rawstring = true;
      break;
    default:
      v->assign(p.sym->val);
      v->ownsData = false;
      v->rawstring = false;
      v->var = p.sym;
      break;
  }
}

// Whether the kept names read as they did: each finds a symbol of the same kind (after the
// tables changed, the one it finds now, as a replayed token would). epoch is the tables' state
// the names were last checked against; while the tables stay as they were, so do the symbols
// (a symbol's kind is set when it is made).
inline bool keptNamesHold(std::vector<KeptPush*>& names, uint32_t* epoch) {
  if (*epoch == symbol::epoch) return true;
  for (KeptPush* p : names) {
    symbol* found = symbol::findHashed(p->text.c_str(), p->hash);
    if (found == nullptr || found->tag != p->tag) return false;
    p->sym = found;
  }
  *epoch = symbol::epoch;
  return true;
}

#endif
