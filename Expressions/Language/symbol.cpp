/*
 * Stores named symbols in two chained hash tables and finds them again. Both tables go through the
 * same static helpers, so names hash and compare alike in each. New symbols go to the front of
 * their bucket's chain, so of two equal names the newer is found. Adding a symbol and clearing or
 * deleting a table raise the shared epoch, which marks remembered lookups as stale. Deleting a
 * table frees its symbols and ends pointers to them, while clearing only resets the bucket heads.
 */
#include "symbol.h"

#include <cstring>

uint32_t symbol::epoch = 0;
symbol* symbol::hash_tableUser[kSymbolBuckets];
symbol* symbol::hash_tableSystem[kSymbolBuckets];

uint32_t string_hash_function(const char* text) {
  uint32_t h = 0;
  // Bytes are read as unsigned, so characters above 127 hash alike whether char is signed or not.
  // "ab" gives 97 * 16 + 98 = 1650, which is bucket 637 of 1013.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    h = (h << 4) + *p;
    // The top four bits are folded into bits 4 to 7 and cleared, which keeps h below 2^28, so the
    // next shift by 4 loses nothing.
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

symbol::symbol()
    : next(nullptr),
      func(nullptr),
      changed(false),
      reference(nullptr),
      channelRec(nullptr),
      object(nullptr),
      channelType(0),
      tag(symbol_NONE),
      hostproc(nullptr),
      real_symbol(this) {
  name[0] = 0;
}

symbol::~symbol() = default;

// dst needs room for 129 bytes: a name of 200 characters leaves 128 and the terminator at
// dst[128].
static void copyName(char* dst, const char* src) {
  size_t n = std::strlen(src);
  if (n > static_cast<size_t>(kSymbolNameMax)) n = kSymbolNameMax;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

static symbol* findIn(symbol* const* table, const char* name, uint32_t hash) {
  // The full hash is expected here, not a bucket number. Unequal names can share a bucket, hence
  // the strcmp.
  for (symbol* s = table[hash % kSymbolBuckets]; s != nullptr; s = s->next)
    if (std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

static symbol* findIn(symbol* const* table, const char* name) {
  return findIn(table, name, string_hash_function(name));
}

static symbol* addTo(symbol** table, t_symbol kind, const char* name) {
  symbol* s = new symbol;
  ++symbol::epoch;
  s->tag = kind;
  s->changed = false;
  copyName(s->name, name);
  // The bucket follows the stored (possibly cut) name so that lookups of it find it.
  symbol*& bucket = table[string_hash_function(s->name) % kSymbolBuckets];
  s->next = bucket;
  bucket = s;
  return s;
}

// Cutting comes before the search, or a name over 128 characters would never match its stored form
// and would be added anew on each call. An existing symbol keeps its tag; kind is then ignored.
symbol* symbol::addUser(t_symbol kind, const char* name) {
  char stored[kSymbolNameMax + 1];
  copyName(stored, name);
  if (symbol* s = findIn(hash_tableUser, stored)) return s;
  return addTo(hash_tableUser, kind, stored);
}

symbol* symbol::addSystem(t_symbol kind, const char* name) {
  return addTo(hash_tableSystem, kind, name);
}

// kind must name the true shape of f, because func holds it under one generic pointer type and the
// typed views cast it back. The overloads below pick the kind from the parameter's type.
static symbol* addCode(t_symbol kind, const char* name, ExprCodePtr f) {
  symbol* s = symbol::addSystem(kind, name);
  s->func = f;
  return s;
}

symbol* symbol::addSystemFunction(const char* name, ExprFFunc1 f) {
  return addCode(symbol_FFUNC1, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprFFunc2 f) {
  return addCode(symbol_FFUNC2, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprFFunc3 f) {
  return addCode(symbol_FFUNC3, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprVVFunc1 f) {
  return addCode(symbol_VVFUNC1, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprVVFunc2 f) {
  return addCode(symbol_VVFUNC2, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprFVFunc1 f) {
  return addCode(symbol_FVFUNC1, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprFVFunc2 f) {
  return addCode(symbol_FVFUNC2, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprFVFunc3 f) {
  return addCode(symbol_FVFUNC3, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprVFFunc3 f) {
  return addCode(symbol_VFFUNC3, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprV4FFunc4 f) {
  return addCode(symbol_V4FFUNC4, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprFunction f) {
  return addCode(symbol_FUNCTION, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprStatement f) {
  return addCode(symbol_STRUCTFUNC, name, reinterpret_cast<ExprCodePtr>(f));
}
symbol* symbol::addSystemFunction(const char* name, ExprVoidFunc f) {
  return addCode(symbol_void_func_void, name, f);
}

symbol* symbol::findUser(const char* name) { return findIn(hash_tableUser, name); }
symbol* symbol::findSystem(const char* name) { return findIn(hash_tableSystem, name); }

symbol* symbol::find(const char* name) {
  symbol* s = findIn(hash_tableUser, name);
  if (s == nullptr) s = findIn(hash_tableSystem, name);
  // One alias step is taken; the real_symbol of the answer is not followed in turn.
  return s != nullptr ? s->real_symbol : nullptr;
}

symbol* symbol::findHashed(const char* name, uint32_t hash) {
  symbol* s = findIn(hash_tableUser, name, hash);
  if (s == nullptr) s = findIn(hash_tableSystem, name, hash);
  return s != nullptr ? s->real_symbol : nullptr;
}

static void clearTable(symbol** table) {
  ++symbol::epoch;
  for (int i = 0; i < kSymbolBuckets; ++i) table[i] = nullptr;
}

static void deleteTable(symbol** table) {
  ++symbol::epoch;
  for (int i = 0; i < kSymbolBuckets; ++i) {
    symbol* s = table[i];
    while (s != nullptr) {
      // The link is read before the delete, since s is gone afterwards.
      symbol* next = s->next;
      delete s;
      s = next;
    }
    table[i] = nullptr;
  }
}

void symbol::init_hash_tableUser() { clearTable(hash_tableUser); }
void symbol::init_hash_tableSystem() { clearTable(hash_tableSystem); }
void symbol::delete_hash_tableUser() { deleteTable(hash_tableUser); }
void symbol::delete_hash_tableSystem() { deleteTable(hash_tableSystem); }

void freeUserVars() { symbol::delete_hash_tableUser(); }
void freeSystemVars() { symbol::delete_hash_tableSystem(); }
