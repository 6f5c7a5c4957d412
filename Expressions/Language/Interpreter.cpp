/*
 * Runs an expression for one frame and moves values between the source records and the language's
 * variables. calc seeds the generator, sets the system variables, binds the sources to symbols,
 * evaluates the text and then copies changed symbols back. A record keeps its symbol in calcsymbol
 * from binding to copying, and the symbol points back at the record, so the source array must stay
 * in place during the run. The generator's state is shared by the whole process.
 */
#include "Interpreter.h"

#include <cstring>

#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "Evaluator.h"
#include "ExprHost.h"
#include "PString.h"
#include "StringUtils.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

uint32_t nextrandom = 1;

uint32_t nextRandom() {
  // Unsigned arithmetic wraps at 32 bits. From state 1 the new state is 1103527590, which answers
  // 16838.
  nextrandom = nextrandom * 1103515245u + 12345u;
  return (nextrandom >> 16) & 0x7FFFu;
}

void setSystemVariable(const char* name, double d) {
  symbol::addUser(symbol_VARIABLE, name)->GetValue()->setFloat(d);
}

void bindSource(ChannelRec& rec, const CalculatorDataRec& calcData) {
  char name[256];
  PToCString(rec.variablename, name);
  RemoveMember(name);
  symbol* s = symbol::findUser(name);
  if (s == nullptr) s = symbol::addUser(symbol_INDEXEDVARIABLE, name);
  rec.calcsymbol = s;
  value& v = s->val;
  switch (rec.type) {
    case 1: v.setFloat(rec.value[0]); break;
    case 2: v.setVector(DCoordinate{rec.value[0], rec.value[1], rec.value[2]}); break;
    case 3: v.setVector4(DCoordinate4{rec.value[0], rec.value[1], rec.value[2], rec.value[3]}); break;
    default: break;
  }
  s->setIndexedAccess(calcData.IndexedVariableCallback);
  s->channelRec = &rec;
  s->object = rec.chanID.object;
  s->channelType = rec.channelType;
  ExprHost* host = ExprGetHost();
  s->reference = host->HostReference(calcData.theData);
  s->hostproc = host->HostCallback(calcData.theData);
}

// An unchanged variable only clears the record's flag and leaves its numbers alone. Type 2 writes
// three components, so value[3] keeps what it held.
void copyBack(ChannelRec& rec) {
  symbol* s = rec.calcsymbol;
  if (s == nullptr) return;
  rec.changed = s->changed ? 1 : 0;
  if (!s->changed) return;
  const value& v = s->val;
  switch (rec.type) {
    case 1: rec.value[0] = v.getFloat(); break;
    case 2:
      rec.value[0] = v.floatval.x;
      rec.value[1] = v.floatval.y;
      rec.value[2] = v.floatval.z;
      break;
    case 3:
      rec.value[0] = v.floatval.x;
      rec.value[1] = v.floatval.y;
      rec.value[2] = v.floatval.z;
      rec.value[3] = v.floatval_a;
      break;
    default: break;
  }
}

}  // namespace

uint32_t myrand() { return nextRandom(); }

void mysrand(uint32_t seed) { nextrandom = seed; }

// Seeds with the frame, then with a million times the first number that draws. Every frame of a
// compiled expression starts here: the step is the file's own, which inlines, where myrand and
// mysrand are calls in the library's position-independent build.
void seedForFrame(int32_t frame) {
  nextrandom = static_cast<uint32_t>(frame);
  // For frame 1 the draw is 16838, and 16838 x 1000000 wraps to the seed 3953098112.
  nextrandom = nextRandom() * 1000000u;
}

bool isSystemVariable(const char* name) {
#define RV_IS_SYSTEM_VARIABLE(variable, number) \
  if (std::strcmp(name, #variable) == 0) return true;
  RV_SYSTEM_VARIABLES(RV_IS_SYSTEM_VARIABLE)
#undef RV_IS_SYSTEM_VARIABLE
  return false;
}

bool calc(calcDataRec* data) {
  CalculatorDataRec& calcData = *data->CalcData;
  // Keeps a script name left by an earlier run out of this run's errors.
  data->scriptname[0] = 0;

  seedForFrame(calcData.frame);

#define RV_CALC calcData
#define RV_SET_SYSTEM_VARIABLE(variable, number) setSystemVariable(#variable, number);
  RV_SYSTEM_VARIABLES(RV_SET_SYSTEM_VARIABLE)
#undef RV_SET_SYSTEM_VARIABLE
#undef RV_CALC

  int32_t count = calcData.sourcesPtr != nullptr ? calcData.countSource : 0;
  for (int32_t i = 0; i < count; ++i) bindSource(calcData.sourcesPtr[i], calcData);

  bool ok = evaluate(data, calcData.expression, false);

  // This also runs after a failed evaluation, so assignments made before the error still reach the
  // records.
  for (int32_t i = 0; i < count; ++i) copyBack(calcData.sourcesPtr[i]);
  return ok;
}
