#ifndef PREPAREDPUSH_H
#define PREPAREDPUSH_H

#include <cstdint>
#include <memory>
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

// What is kept of a prepared text by the place it starts at, in one of two modes: an index into
// the kept things, or how often keeping one failed there. Dropped when the text's tokens are
// (its identity changes).
struct PreparedSlot {
  int32_t index = -1;
  uint8_t failures = 0;
};

template <class Kept>
struct PreparedTable {
  uint32_t identity = 0;
  std::vector<PreparedSlot> at[2];
  std::vector<std::unique_ptr<Kept>> kept;

  [[gnu::noinline]] void dropAll(uint32_t newIdentity, uint32_t size) {
    identity = newIdentity;
    for (auto& a : at) a.assign(size_t(size) + 1, PreparedSlot());
    kept.clear();
  }
  // The slot of pos in the text of that identity and size (0: none prepared); null for none.
  PreparedSlot* slot(uint32_t textIdentity, uint32_t size, uint32_t pos, bool mode) {
    if (textIdentity == 0 || pos > size) return nullptr;
    if (identity != textIdentity) dropAll(textIdentity, size);
    return &at[mode ? 1 : 0][pos];
  }
  // The slot again, unless everything was dropped meanwhile.
  PreparedSlot* again(uint32_t textIdentity, uint32_t pos, bool mode) {
    if (identity != textIdentity || pos >= at[mode ? 1 : 0].size()) return nullptr;
    return &at[mode ? 1 : 0][pos];
  }
  Kept& of(const PreparedSlot& s) { return *kept[size_t(s.index)]; }
  void keep(PreparedSlot* s, std::unique_ptr<Kept> k) {
    s->index = int32_t(kept.size());
    kept.push_back(std::move(k));
  }
  static void failed(PreparedSlot* s) {
    if (s != nullptr && s->failures < 255) ++s->failures;
  }
};

#endif
