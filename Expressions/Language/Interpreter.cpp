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

uint32_t myrand() {
  nextrandom = nextrandom * 1103515245u + 12345u;
  return (nextrandom >> 16) & 0x7FFFu;
}

void mysrand(uint32_t seed) { nextrandom = seed; }

bool calc(calcDataRec* data) {
  CalculatorDataRec& calcData = *data->CalcData;
  data->scriptname[0] = 0;

  mysrand(static_cast<uint32_t>(calcData.frame));
  mysrand(myrand() * 1000000u);

  setSystemVariable("frame", calcData.frame);
  setSystemVariable("fps", calcData.fps);
  setSystemVariable("time", calcData.time);
  setSystemVariable("childgroups", calcData.childGroups);
  setSystemVariable("ispixlor", calcData.IsPixlor);
  setSystemVariable("ismovicor", calcData.IsPixlor == 0 ? 1.0 : 0.0);
  setSystemVariable("totalframes", calcData.totalFrames);
  setSystemVariable("starttime", calcData.startTime);

  int32_t count = calcData.sourcesPtr != nullptr ? calcData.countSource : 0;
  for (int32_t i = 0; i < count; ++i) bindSource(calcData.sourcesPtr[i], calcData);

  bool ok = evaluate(data, calcData.expression, false);

  for (int32_t i = 0; i < count; ++i) copyBack(calcData.sourcesPtr[i]);
  return ok;
}
