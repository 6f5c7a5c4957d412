#include "RVruntime.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "Evaluator.h"
#include "ExprError.h"
#include "ExprGlobals.h"
#include "ExprHost.h"
#include "ExprInput.h"
#include "ExprScene.h"
#include "Interpreter.h"
#include "KeyState.h"
#include "Operators.h"
#include "PString.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"

namespace {

// A library has its own copy of the language: its debug output goes where the plug-in's goes,
// the system debugger output (standard error here). The viewer's messages stay the plug-in's.
// The scene and the beep are the host's: the plug-in hands them over with every frame.
class RuntimeHost : public ExprHost {
 public:
  void DebugOutput(const char* text) override { std::fprintf(stderr, "%s\n", text); }
  void Beep() override;
};

class RuntimeScene : public ExprScene {
 public:
  bool CreateObject(ExprSceneObject kind, value* stack, int32_t argcount, calcDataRec* data) override;
  bool ExistsObject(value* stack, int32_t argcount, calcDataRec* data) override;
  bool LookAt(value* stack, int32_t argcount, calcDataRec* data) override;
  bool PlaceAt(value* stack, int32_t argcount, calcDataRec* data) override;
};

RuntimeHost gHost;
RuntimeScene gScene;

// How many conditions pass between two looks at the clock, and how long between two looks at
// the keys (the display answers each look with a round trip).
constexpr int32_t kConditionsBetweenChecks = 4096;
constexpr int64_t kMillisecondsBetweenLooks = 20;
int64_t gLastLook = 0;

int64_t milliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
CalculatorDataRec* gCalcData = nullptr;
// The values the language's functions work on, kept from frame to frame: the record is large.
std::unique_ptr<calcDataRec> gState;

typedef void (*IndexedVariableDLLProc)(void* ignored, PluginDataRec* theData, ChannelRec* source,
                                       int32_t frame, double* out);

// The frame's record of the language, made ready when the frame first needs the language's
// own code (a generic built-in, an operator's check, an error, a look at the keys): most frames
// of most expressions need none of it.
bool gFrameReady = false;

void prepareFrame() {
  if (!gState) {
    gState.reset(new calcDataRec);
    ExprSetHost(&gHost);
    ExprSetScene(&gScene);
    // The keys of the host's display, read by the plug-in's own code for them.
    ExprSetInput(GetKeyStateInput());
  }
  calcDataRec* s = gState.get();
  s->CalcData = gCalcData;
  s->buf = gCalcData->expression;
  s->expression_size = gCalcData->expression_size;
  s->scriptname[0] = 0;
  s->v_sp = s->o_sp = 0;
  global_IsPixlor = gCalcData->IsPixlor != 0;
  gFrameReady = true;
}

calcDataRec* state() {
  if (gCalcData == nullptr) _RVstop();
  if (!gFrameReady) prepareFrame();
  return gState.get();
}

// A plain operand again, as the tokenizer pushes one; the value itself is set after. Its
// range is the statement's: an error over it shows the line it stands in.
inline void plain(value* v) {
  v->var = nullptr;
  v->member = 0;
  v->rawstring = false;
  v->pos = _RVstatementStart;
  v->posEnd = _RVstatementEnd;
}

// What setFloat does for a value without a member, without its calls: numbers are what
// compiled code hands over most, several per frame.
inline void setNumber(value* v, double d) {
  if (v->ownsData) v->freeData();
  v->tag = value_FLOAT;
  v->floatval = DCoordinate{d, 0, 0};
  v->floatval_a = 0;
}

// The void argument of f(), which reads as 0 as the interpreter's does (not as whatever the
// slot held in the call before).
inline void reset(value* v) {
  plain(v);
  if (v->ownsData) v->freeData();
  v->tag = value_NONE;
  v->floatval = DCoordinate{0, 0, 0};
  v->floatval_a = 0;
  v->string[0] = 0;
}

void toValue(const _RVarg& a, value* v) {
  plain(v);
  switch (a.kind) {
    case _RVkindNumber: setNumber(v, a.v[0]); break;
    case _RVkindVec: v->setVector(DCoordinate{a.v[0], a.v[1], a.v[2]}); break;
    case _RVkindVec4: v->setVector4(DCoordinate4{a.v[0], a.v[1], a.v[2], a.v[3]}); break;
    case _RVkindText:
      if (a.literal != nullptr) {
        unsigned char text[256];
        CToPString(a.literal, text);
        v->setText(text);
        v->rawstring = true;
      } else if (a.text != nullptr) {
        v->setText(a.text);
      }
      break;
    // As the language's declarations make them: numbers 0, no text.
    case _RVkindObject:
      reset(v);
      v->tag = value_OBJECT;
      break;
    case _RVkindData:
      reset(v);
      v->setData(nullptr, 0, 0, static_cast<int32_t>(ExprFourCC("????")));
      break;
    default: reset(v); break;
  }
}

// A source channel argument stands for its channel, as the interpreter's variable does.
std::unique_ptr<symbol> channelSymbol(ChannelRec* source, const value& v) {
  std::unique_ptr<symbol> s(new symbol);
  s->tag = symbol_INDEXEDVARIABLE;
  s->val.assign(v);
  s->setIndexedAccess(gCalcData->IndexedVariableCallback);
  s->channelRec = source;
  s->object = source->chanID.object;
  s->channelType = source->channelType;
  return s;
}

void fromValue(const value& v, _RVresult* r) {
  if (v.isFloat()) {
    r->kind = _RVkindNumber;
    r->v[0] = v.getFloat();
  } else if (v.isVector()) {
    r->kind = _RVkindVec;
    r->v[0] = v.floatval.x;
    r->v[1] = v.floatval.y;
    r->v[2] = v.floatval.z;
  } else if (v.isVector4()) {
    r->kind = _RVkindVec4;
    r->v[0] = v.floatval.x;
    r->v[1] = v.floatval.y;
    r->v[2] = v.floatval.z;
    r->v[3] = v.floatval_a;
  } else if (v.isString()) {
    r->kind = _RVkindText;
    PStrCpy(r->text, v.string);
  } else if (v.isObject()) {
    r->kind = _RVkindObject;
  } else if (v.isData()) {
    r->kind = _RVkindData;
  } else {
    r->kind = _RVkindNone;
  }
}

}  // namespace

int32_t _RVstatementStart = 0, _RVstatementEnd = 0;
_RVranges _RVoperands = {0, 0, 0, 0, false}, _RVindexRange = {0, 0, 0, 0, false};
_RVcallRanges _RVcallAt = {nullptr, 0};

void _RVbegin(CalculatorDataRec* calcData) {
  gCalcData = calcData;
  gFrameReady = false;
  _RVat(0, 0);
  _RVoperands.set = _RVindexRange.set = false;
  _RVcallAt.ranges = nullptr;
  // The typed seed() reseeds without the runtime: the frame's numbers are set at once.
  seedForFrame(calcData->frame);
}

void _RVcall(ExprFunction function, const _RVarg* arguments, int32_t count, _RVresult* result) {
  calcDataRec* s = state();
  if (count < 0 || count + 1 > kValueStackSize) {
    error(s, _RVstatementStart, _RVstatementEnd, "value stack overflow", 50);
    _RVstop();
  }
  value* stack = s->v_stack;
  reset(&stack[0]);
  // Symbols only for the arguments that are source channels (few calls have any).
  struct Channels {
    symbol* held[kValueStackSize];
    int32_t count = 0;
    ~Channels() {
      for (int32_t i = 0; i < count; ++i) delete held[i];
    }
  } channels;
  for (int32_t i = 0; i < count; ++i) {
    toValue(arguments[i], &stack[i + 1]);
    if (arguments[i].source != nullptr) {
      symbol* s = channelSymbol(arguments[i].source, stack[i + 1]).release();
      channels.held[channels.count++] = s;
      stack[i + 1].var = s;
    }
  }
  if (_RVcallAt.ranges != nullptr) {
    for (int32_t i = 0; i <= count && 2 * i + 1 < _RVcallAt.count; ++i) {
      stack[i].pos = _RVcallAt.ranges[2 * i];
      stack[i].posEnd = _RVcallAt.ranges[2 * i + 1];
    }
    _RVcallAt.ranges = nullptr;
  }
  s->v_sp = count + 1;
  bool ok = function(stack, count, s);
  for (int32_t i = 0; i <= count; ++i) stack[i].var = nullptr;
  s->v_sp = 0;
  if (!ok) _RVstop();
  fromValue(stack[0], result);
}

void _RVreport(int32_t code, const char* text, int32_t start, int32_t end) {
  error(state(), start, end, text, code);
}

void _RVoperate(t_operator op, const _RVarg& left, const _RVarg* right, _RVresult* result) {
  calcDataRec* s = state();
  toValue(left, &s->v_stack[0]);
  s->v_sp = 1;
  if (right != nullptr) {
    toValue(*right, &s->v_stack[1]);
    s->v_sp = 2;
  }
  if (_RVoperands.set) {
    s->v_stack[0].pos = _RVoperands.left;
    s->v_stack[0].posEnd = _RVoperands.leftEnd;
    s->v_stack[1].pos = _RVoperands.right;
    s->v_stack[1].posEnd = _RVoperands.rightEnd;
    _RVoperands.set = false;
  }
  bool ok = reduceOperator(s, op);
  s->v_sp = 0;
  if (!ok) _RVstop();
  fromValue(s->v_stack[0], result);
}

void _RVindex(ChannelRec* source, double index, double out[4]) {
  calcDataRec* s = state();
  out[0] = out[1] = out[2] = out[3] = 0;
  value i;
  i.setFloat(index);
  i.pos = _RVindexRange.set ? _RVindexRange.left : _RVstatementStart;
  i.posEnd = _RVindexRange.set ? _RVindexRange.leftEnd : _RVstatementEnd;
  _RVindexRange.set = false;
  int32_t frame = 0;
  if (!indexFrame(s, i, &frame)) _RVstop();
  IndexedVariableDLLProc read = reinterpret_cast<IndexedVariableDLLProc>(gCalcData->IndexedVariableDLL);
  if (read != nullptr && source != nullptr) read(nullptr, gCalcData->theData, source, frame, out);
}

void _RVstop() { throw _RVfailure(); }

namespace {

const ExprSceneCalls* sceneCalls() { return gCalcData != nullptr ? gCalcData->SceneCallsDLL : nullptr; }

void RuntimeHost::Beep() {
  if (const ExprSceneCalls* calls = sceneCalls()) calls->beep();
}
bool RuntimeScene::CreateObject(ExprSceneObject kind, value* stack, int32_t argcount, calcDataRec* data) {
  const ExprSceneCalls* calls = sceneCalls();
  return calls != nullptr ? calls->createObject(kind, stack, argcount, data)
                          : ExprScene::CreateObject(kind, stack, argcount, data);
}
bool RuntimeScene::ExistsObject(value* stack, int32_t argcount, calcDataRec* data) {
  const ExprSceneCalls* calls = sceneCalls();
  return calls != nullptr ? calls->existsObject(stack, argcount, data) : ExprScene::ExistsObject(stack, argcount, data);
}
bool RuntimeScene::LookAt(value* stack, int32_t argcount, calcDataRec* data) {
  const ExprSceneCalls* calls = sceneCalls();
  return calls != nullptr ? calls->lookAt(stack, argcount, data) : ExprScene::LookAt(stack, argcount, data);
}
bool RuntimeScene::PlaceAt(value* stack, int32_t argcount, calcDataRec* data) {
  const ExprSceneCalls* calls = sceneCalls();
  return calls != nullptr ? calls->placeAt(stack, argcount, data) : ExprScene::PlaceAt(stack, argcount, data);
}

}  // namespace

int32_t _RVcountdown = kConditionsBetweenChecks;

void _RVinterruption() {
  _RVcountdown = kConditionsBetweenChecks;
  int64_t now = milliseconds();
  if (now - gLastLook < kMillisecondsBetweenLooks) return;
  gLastLook = now;
  if (evaluationInterrupted(state(), _RVstatementStart, _RVstatementEnd)) _RVstop();
}

bool _RVimmediate = false;

bool _RVsetupFrame() { return gCalcData != nullptr && gCalcData->frame == 0; }

void _RVwriteNow(ChannelRec* source, const double values[4]) {
  const ExprSceneCalls* calls = sceneCalls();
  if (calls != nullptr && source != nullptr) calls->writeAtOnce(gCalcData, source, values);
}
