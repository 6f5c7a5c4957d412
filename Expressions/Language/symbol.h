#ifndef SYMBOL_H
#define SYMBOL_H

#include <cstdint>

#include "ExprFunctionTypes.h"
#include "HostProc.h"
#include "value.h"

struct ChannelRec;

// The kind of a symbol, one byte. 1, 6 and 16 are variables, 5 statements, the others classes
// of built-in functions (ExprFunctionTypes.h gives each class's shape).
enum t_symbol : uint8_t {
  symbol_NONE = 0,
  symbol_VARIABLE = 1,
  symbol_FFUNC1 = 2,
  symbol_FFUNC2 = 3,
  symbol_FFUNC3 = 4,
  symbol_STRUCTFUNC = 5,
  symbol_INDEXEDVARIABLE = 6,
  symbol_VVFUNC1 = 7,
  symbol_VVFUNC2 = 8,
  symbol_FVFUNC1 = 9,
  symbol_FVFUNC2 = 10,
  symbol_FVFUNC3 = 11,
  symbol_VFFUNC3 = 12,
  symbol_V4FFUNC4 = 13,
  symbol_FUNCTION = 14,
  symbol_void_func_void = 15,
  symbol_STRUCT = 16
};

constexpr int kSymbolBuckets = 1013;
constexpr int kSymbolNameMax = 128;  // characters of symbol::name

// ELF hash of a NUL-terminated name (start value 0).
uint32_t string_hash_function(const char* text);

// A named variable, constant, built-in or statement. Symbols live in one of two process-wide
// tables of 1013 buckets: the user table (program variables, source and system variables) and
// the system table (built-ins and constants). Lookups search the user table first, so a user
// variable hides a built-in of the same name.
class symbol {
 public:
  char name[kSymbolNameMax + 1];  // NUL-terminated
  symbol* next;                   // in the same bucket
  value val;
  ExprCodePtr func;  // its real shape follows tag
  bool changed;      // the program assigned to this variable
  void* reference;   // host reference of the instance (source variables)
  ChannelRec* channelRec;
  void* object;  // host handle of the object owning that channel
  int32_t channelType;
  t_symbol tag;
  HostProcPtr hostproc;
  symbol* real_symbol;  // itself, unless made an alias

  symbol();
  symbol(const symbol&) = delete;
  symbol& operator=(const symbol&) = delete;
  ~symbol();

  value* GetValue() { return &val; }
  ExprCodePtr GetFunction() const { return func; }
  void SetChanged(bool c) { changed = c; }
  bool isSTRUCT() const { return tag == symbol_STRUCT; }

  // Grows whenever a lookup by name could answer differently (a symbol added, the tables
  // emptied, an alias made): what remembers a lookup checks it before trusting it.
  static uint32_t epoch;
  static symbol* hash_tableUser[kSymbolBuckets];
  static symbol* hash_tableSystem[kSymbolBuckets];

  // The user symbol of that name as it stands (no alias followed), or a new one of that kind
  // at the front of its bucket. A name longer than 128 characters is cut.
  static symbol* addUser(t_symbol kind, const char* name);
  // Always a new system symbol at the front of its bucket; no search for the name.
  static symbol* addSystem(t_symbol kind, const char* name);

  // Registration of a built-in: addSystem with the class that the function's shape belongs to
  // and func set; answers the new symbol.
  static symbol* addSystemFunction(const char* name, ExprFFunc1 f);
  static symbol* addSystemFunction(const char* name, ExprFFunc2 f);
  static symbol* addSystemFunction(const char* name, ExprFFunc3 f);
  static symbol* addSystemFunction(const char* name, ExprVVFunc1 f);
  static symbol* addSystemFunction(const char* name, ExprVVFunc2 f);
  static symbol* addSystemFunction(const char* name, ExprFVFunc1 f);
  static symbol* addSystemFunction(const char* name, ExprFVFunc2 f);
  static symbol* addSystemFunction(const char* name, ExprFVFunc3 f);
  static symbol* addSystemFunction(const char* name, ExprVFFunc3 f);
  static symbol* addSystemFunction(const char* name, ExprV4FFunc4 f);
  static symbol* addSystemFunction(const char* name, ExprFunction f);
  static symbol* addSystemFunction(const char* name, ExprStatement f);
  static symbol* addSystemFunction(const char* name, ExprVoidFunc f);

  // The user symbol of exactly that name, not following real_symbol; null when absent.
  static symbol* findUser(const char* name);
  // The system symbol of exactly that name (a built-in or constant); null when absent.
  static symbol* findSystem(const char* name);
  // User table, then system table; answers the found symbol's real_symbol, or null.
  static symbol* find(const char* name);
  // find, for a name whose string_hash_function is known.
  static symbol* findHashed(const char* name, uint32_t hash);

  static void init_hash_tableUser();
  static void init_hash_tableSystem();
  static void delete_hash_tableUser();
  static void delete_hash_tableSystem();

  // The typed views of func.
  ExprFFunc1 ffunc1() const { return reinterpret_cast<ExprFFunc1>(func); }
  ExprFFunc2 ffunc2() const { return reinterpret_cast<ExprFFunc2>(func); }
  ExprFFunc3 ffunc3() const { return reinterpret_cast<ExprFFunc3>(func); }
  ExprVVFunc1 vvfunc1() const { return reinterpret_cast<ExprVVFunc1>(func); }
  ExprVVFunc2 vvfunc2() const { return reinterpret_cast<ExprVVFunc2>(func); }
  ExprFVFunc1 fvfunc1() const { return reinterpret_cast<ExprFVFunc1>(func); }
  ExprFVFunc2 fvfunc2() const { return reinterpret_cast<ExprFVFunc2>(func); }
  ExprFVFunc3 fvfunc3() const { return reinterpret_cast<ExprFVFunc3>(func); }
  ExprVFFunc3 vffunc3() const { return reinterpret_cast<ExprVFFunc3>(func); }
  ExprV4FFunc4 v4ffunc4() const { return reinterpret_cast<ExprV4FFunc4>(func); }
  ExprFunction function() const { return reinterpret_cast<ExprFunction>(func); }
  ExprStatement statement() const { return reinterpret_cast<ExprStatement>(func); }
  ExprIndexedAccess indexedAccess() const { return reinterpret_cast<ExprIndexedAccess>(func); }
  void setIndexedAccess(ExprIndexedAccess f) { func = reinterpret_cast<ExprCodePtr>(f); }
};

// Empty the user table (variables do not survive) and the system table.
void freeUserVars();
void freeSystemVars();

#endif
