#include "Evaluator.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CalculatorDataRec.h"
#include "ExprError.h"
#include "ExprGlobals.h"
#include "ExprInput.h"
#include "Operators.h"
#include "PreparedPush.h"
#include "Statements.h"
#include "Tokenizer.h"
#include "calcDataRec.h"
#include "symbol.h"

bool global_IsPixlor = false;
bool global_setup_phase = false;

namespace {

struct Priority {
  unsigned char lpr, rpr;
};

// Stack-side (lpr) and input-side (rpr) priority of every token; rpr above lpr makes an
// operator associate to the right.
constexpr Priority priorityOf(int t) {
  if (t == operator_BEGIN) return {2, 0};
  if (t == operator_OPERAND || t == operator_ERROR || t == operator_TERMINALS) return {0, 0};
  if (t == operator_END || t == operator_NEXTEXP) return {0, 1};
  if (t == operator_LPAR || t == operator_SYSLPAR || t == operator_IDXLPAR || t == operator_LDEEPAR)
    return {4, 110};
  if (t == operator_RPAR || t == operator_SYSRPAR || t == operator_IDXRPAR || t == operator_RDEEPAR)
    return {4, 3};
  if (t == operator_FUNC) return {5, 120};
  if (t >= operator_POSTINC && t <= operator_VOID) return {98, 99};
  if (t == operator_POW) return {90, 95};
  if (t >= operator_MUL && t <= operator_MOD) return {80, 80};
  if (t == operator_ADD || t == operator_SUB) return {70, 70};
  if (t >= operator_ASL && t <= operator_LSR) return {60, 60};
  if (t >= operator_GT && t <= operator_LE) return {50, 50};
  if (t == operator_EQ || t == operator_NE) return {40, 40};
  if (t == operator_AND) return {38, 38};
  if (t == operator_logicAND) return {37, 37};
  if (t == operator_XOR) return {36, 36};
  if (t == operator_logicXOR) return {35, 35};
  if (t == operator_OR) return {34, 34};
  if (t == operator_logicOR) return {33, 33};
  if (t >= operator_SET && t <= operator_SETPOW) return {20, 25};
  if (t == operator_COMMA) return {10, 15};
  return {0, 0};
}

struct PriorityTable {
  Priority p[operator_TERMINALS + 1];
  constexpr PriorityTable() : p() {
    for (int t = 0; t <= operator_TERMINALS; ++t) p[t] = priorityOf(t);
  }
};
constexpr PriorityTable kPriorities;

inline int lpr(t_operator t) { return kPriorities.p[t].lpr; }
inline int rpr(t_operator t) { return kPriorities.p[t].rpr; }

inline int32_t at(uint32_t offset) { return static_cast<int32_t>(offset); }

// The range "the character before the current position".
void errorBefore(calcDataRec* data, const char* message, int32_t code) {
  int32_t end = at(data->pos);
  error(data, end > 0 ? end - 1 : 0, end, message, code);
}

void errorToken(calcDataRec* data, const char* message, int32_t code) {
  error(data, at(data->pos_before_scan), at(data->pos), message, code);
}

void resetStacks(calcDataRec* data) {
  data->v_sp = 0;
  data->o_sp = 0;
  data->o_stack[data->o_sp++] = operator_BEGIN;
}

// The statement's value becomes the result; a data result gets a private block.
void takeResult(calcDataRec* data) {
  value& bottom = data->v_stack[0];
  data->result.assign_douplicate(bottom, 0);
  data->result.var = nullptr;
}

const char* const kArgumentCountTexts[5] = {
    nullptr, "function should take one argument", "function should take two arguments",
    "function should take three arguments", "function should take four arguments"};

bool callFunction(calcDataRec* data, int32_t n) {
  int32_t sIndex = data->v_sp - 1 - n;
  if (sIndex < 0) {
    errorBefore(data, "syntax error", 25);
    return false;
  }
  value* S = &data->v_stack[sIndex];
  value* args = S + 1;
  symbol* sym = S->var;
  if (sym == nullptr || sym->func == nullptr) {
    error(data, S->pos, S->posEnd, "invalid function call", 23);
    return false;
  }
  auto wantArgs = [&](int32_t wanted) {
    if (n == wanted) return true;
    error(data, S->pos, S->posEnd, kArgumentCountTexts[wanted], 19);
    return false;
  };
  switch (sym->tag) {
    case symbol_FUNCTION:
      if (!sym->function()(S, n, data)) return false;
      break;
    case symbol_FFUNC1:
      if (!wantArgs(1)) return false;
      S->setFloat(sym->ffunc1()(args[0].getFloat()));
      break;
    case symbol_FFUNC2:
      if (!wantArgs(2)) return false;
      S->setFloat(sym->ffunc2()(args[0].getFloat(), args[1].getFloat()));
      break;
    case symbol_FFUNC3:
      if (!wantArgs(3)) return false;
      S->setFloat(sym->ffunc3()(args[0].getFloat(), args[1].getFloat(), args[2].getFloat()));
      break;
    case symbol_FVFUNC1:
      if (!wantArgs(1)) return false;
      S->setFloat(sym->fvfunc1()(args[0].getVector()));
      break;
    case symbol_FVFUNC2:
      if (!wantArgs(2)) return false;
      S->setFloat(sym->fvfunc2()(args[0].getVector(), args[1].getVector()));
      break;
    case symbol_FVFUNC3:
      if (!wantArgs(3)) return false;
      S->setFloat(sym->fvfunc3()(args[0].getVector(), args[1].getVector(), args[2].getVector()));
      break;
    case symbol_VVFUNC1:
      if (!wantArgs(1)) return false;
      S->setVector(sym->vvfunc1()(args[0].getVector()));
      break;
    case symbol_VVFUNC2:
      if (!wantArgs(2)) return false;
      S->setVector(sym->vvfunc2()(args[0].getVector(), args[1].getVector()));
      break;
    case symbol_VFFUNC3:
      if (!wantArgs(3)) return false;
      S->setVector(sym->vffunc3()(args[0].getFloat(), args[1].getFloat(), args[2].getFloat()));
      break;
    case symbol_V4FFUNC4:
      if (!wantArgs(4)) return false;
      S->setVector4(sym->v4ffunc4()(args[0].getFloat(), args[1].getFloat(), args[2].getFloat(),
                                    args[3].getFloat()));
      break;
    case symbol_STRUCTFUNC:
      if (sIndex > 0) {
        error(data, data->v_stack[sIndex - 1].pos, S->posEnd,
              "void functions cannot be called as operands", 22);
        return false;
      }
      error(data, S->pos, S->posEnd, "invalid function call", 23);
      return false;
    default:
      error(data, S->pos, S->posEnd, "invalid function call", 23);
      return false;
  }
  data->v_sp = sIndex + 1;
  S->var = nullptr;
  return true;
}

bool indexValue(calcDataRec* data) {
  if (data->v_sp < 2) {
    if (data->v_sp == 1) error(data, data->v_stack[0].pos, data->v_stack[0].posEnd, "indexable variable expected", 18);
    else errorBefore(data, "indexable variable expected", 18);
    return false;
  }
  value* V = &data->v_stack[data->v_sp - 2];
  value* I = &data->v_stack[data->v_sp - 1];
  if (V->var == nullptr) {
    error(data, V->pos, V->posEnd, "indexable variable expected", 18);
    return false;
  }
  int32_t frame;
  if (!indexFrame(data, *I, &frame)) return false;
  symbol* sym = V->var;
  if (sym->tag == symbol_INDEXEDVARIABLE) {
    if (sym->func != nullptr) {
      PluginDataRec* theData = data->CalcData != nullptr ? data->CalcData->theData : nullptr;
      sym->indexedAccess()(theData, V, frame);
    }
  } else if (!((sym->tag == symbol_VARIABLE || sym->tag == symbol_STRUCT) && V->isArray())) {
    error(data, V->pos, V->posEnd, "indexable variable expected", 18);
    return false;
  }
  --data->v_sp;
  V->var = nullptr;
  return true;
}

bool selectMember(calcDataRec* data, t_operator op) {
  if (data->v_sp < 1) {
    errorBefore(data, "uninitialized variable", 49);
    return false;
  }
  value* v = &data->v_stack[data->v_sp - 1];
  if (v->isNone()) {
    error(data, v->pos, v->posEnd, "uninitialized variable", 49);
    return false;
  }
  int32_t m = member_A;
  switch (op) {
    case operator_MEMBERX: case operator_MEMBERR: case operator_MEMBERH: m = member_X; break;
    case operator_MEMBERY: case operator_MEMBERG: case operator_MEMBERS: m = member_Y; break;
    case operator_MEMBERZ: case operator_MEMBERB: case operator_MEMBERV: m = member_Z; break;
    default: m = member_A; break;
  }
  if (!v->setMember(m)) {
    error(data, v->pos, v->posEnd, "variable does not have that element", 60);
    return false;
  }
  return true;
}

}  // namespace

namespace {
void reportInterrupted(calcDataRec* data, int32_t start, int32_t end) {
  error(data, start, end, "calculation interrupted by user", 1001);
}
}  // namespace

bool evaluationInterrupted(calcDataRec* data, int32_t start, int32_t end) {
  if (global_IsPixlor) return false;
  if (!ExprStopKeysDown()) return false;
  reportInterrupted(data, start, end);
  return true;
}

namespace {
// The keys are down (the look is made): the caller reports the interruption.
inline bool stopKeysDown() { return !global_IsPixlor && ExprStopKeysDown(); }
}  // namespace

bool indexFrame(calcDataRec* data, const value& index, int32_t* frame) {
  double i = std::trunc(index.getFloat());
  if (i < 0) {
    error(data, index.pos, index.posEnd, "variable index less than 0", 46);
    return false;
  }
  // NaN and numbers beyond 32 bits ask for the last representable frame.
  *frame = i < 2147483647.0 ? static_cast<int32_t>(i) : INT32_MAX;
  return true;
}

bool writeVariable(calcDataRec* data, value* v) {
  if (v->var == nullptr) {
    error(data, v->pos, v->posEnd, "variable expected", 5);
    return false;
  }
  symbol* sym = v->var;
  sym->val.assign_douplicate(*v, v->member);
  sym->changed = true;
  if (global_setup_phase) v->assign_now();
  return true;
}

namespace {

int gEvaluationDepth = 0;

// The outermost evaluation of a text scans it prepared; the tokens stay with the text and are
// used only while an evaluation runs, so that nothing outside sees them.
class EvaluationScope {
 public:
  EvaluationScope(const calcDataRec* data, bool fromStart) {
    if (gEvaluationDepth++ == 0 && fromStart) BeginPreparedText(data->buf, data->expression_size);
  }
  ~EvaluationScope() {
    if (--gEvaluationDepth == 0) EndPreparedText();
  }
};

}  // namespace

void SetPreparedEvaluation(bool on) {
  SetPreparedScanning(on);
  SetStatementStatesKept(on);
}

namespace {

// A statement evaluated again and again is walked once. The walk records, token by token, what
// the plain loop did to the state: what the token pushed, where it stood for the key check,
// which reductions it set off and where the scan stood then. Running the record does the same
// pushes and calls the same reduction functions in the same order, with the positions their
// errors read, so values, errors with their ranges, and side effects come out as the plain
// loop gives them; only the scanning and the priority walk are not done again. (The operator
// stack is not kept up: nothing reads it but the walk itself.) What is recorded: operands,
// operators, brackets and calls of the built-ins whose shape takes numbers or vectors.
// Anything else (statements, braces, indexing, built-ins that see the state, errors) leaves
// the statement to the plain loop.
enum class Code : uint8_t { push, tick, empty, reduce, member, call, end, statement };

struct Op {
  Code code;
  t_operator op = operator_ERROR;
  int32_t oSp = 0;       // the operator stack's height when a reduction runs
  int32_t argcount = 0;  // a call's
  uint32_t start = 0, end = 0;  // the token's extent as scanned
  uint32_t reducePos = 0;       // the scan position while its reductions run
  uint32_t push = 0;            // a push's operand
  int32_t tokens = 0;           // tokens scanned up to this one, this one included
};

// A step of a statement made of numbers only (see runNumbers), one for each of its quiet ops.
struct NumberOp {
  enum Kind : uint8_t {
    number, name, add, sub, mul, div, mod, lt, le, gt, ge, eq, ne, assign, preInc, preDec,
    postInc, postDec, end
  } kind = end;
  uint8_t slot = 0;        // the stack place it pushes to, or reduces at
  int32_t tokens = 0;      // the op's, as Op::tokens
  uint32_t opIndex = 0;    // the same op among the ops with the key checks
  uint32_t start = 0, end_ = 0;  // a push's extent
  double constant = 0;     // a number's
  const KeptPush* push = nullptr;  // a name's; for =, ++ and -- the variable's name
};

// Where a value on a number statement's stack came from: its extent, and the name while it is
// that name's value not yet reduced (the value's variable).
struct NumberPlace {
  int32_t pos, posEnd;
  const KeptPush* name;
};

struct PreparedStatement {
  std::vector<Op> ops;
  std::vector<Op> quietOps;  // the same without the key checks
  std::vector<NumberOp> numbers;  // the quiet ops, when all of them are number steps
  std::vector<const KeptPush*> numberNames;  // its names, each once (numbers)
  int32_t endCount = 0;           // values on the stack at the end (numbers)
  NumberPlace endPlace{0, 0, nullptr};
  std::vector<std::pair<uint32_t, uint32_t>> tokenExtents;  // by token number, from 1 (numbers)
  std::vector<KeptPush> pushes;
  std::vector<KeptPush*> names;
  uint32_t epoch = 0;
  int32_t tokens = 0;
  bool endsEvaluation = false;  // its last token reads as the end (not ';')
};

void numberSteps(PreparedStatement* st);

bool pureFunction(t_symbol tag) {
  switch (tag) {
    case symbol_FFUNC1: case symbol_FFUNC2: case symbol_FFUNC3: case symbol_FVFUNC1:
    case symbol_FVFUNC2: case symbol_FVFUNC3: case symbol_VVFUNC1: case symbol_VVFUNC2:
    case symbol_VFFUNC3: case symbol_V4FFUNC4:
      return true;
    default: return false;
  }
}

// The statements of the prepared text, by where they start and whether one statement was
// asked for.
constexpr uint8_t kRecordingAttempts = 4;
PreparedTable<PreparedStatement> gStatements;

[[gnu::always_inline]] inline PreparedSlot* statementSlot(const calcDataRec* data, bool evaluate1) {
  if (global_setup_phase) return nullptr;
  return gStatements.slot(PreparedTextIdentity(data->buf, data->expression_size),
                          data->expression_size, data->pos, evaluate1);
}

// A braced block evaluated as one statement: the extents of its braces and where each of its
// statements starts, as the plain loop's walk of it found them.
struct BlockShape {
  std::pair<uint32_t, uint32_t> open{0, 0}, close{0, 0};
  uint32_t closeStart = 0;  // where the statement that is the closing brace starts
};
PreparedTable<BlockShape> gBlocks;

// The plain loop's walk of one statement, written down as it goes; abandoned at the first
// thing it does not record.
class StatementRecorder {
 public:
  StatementRecorder(bool evaluate1, uint32_t pos)
      : identity_(gStatements.identity), evaluate1_(evaluate1), pos_(pos),
        statement_(new PreparedStatement) {
    statement_->epoch = symbol::epoch;
  }
  ~StatementRecorder() {
    if (!kept_) gStatements.failed(gStatements.again(identity_, pos_, evaluate1_));
  }
  void abandon() { statement_.reset(); }

  // A token as scan left it, before the key check.
  void scanned(const calcDataRec* data, t_operator token) {
    if (!statement_) return;
    Op op;
    op.code = Code::tick;
    op.tokens = ++tokens_;
    op.start = start_ = data->pos_before_scan;
    op.end = end_ = data->pos;
    switch (token) {
      case operator_ERROR: case operator_LDEEPAR: case operator_RDEEPAR: case operator_IDXLPAR:
      case operator_IDXRPAR:
        return abandon();
      case operator_OPERAND: case operator_FUNC: {
        const PreparedToken* t = LastScanPrepared();
        if (t == nullptr) return abandon();
        KeptPush p;
        p.start = op.start;
        p.end = op.end;
        switch (t->pushed) {
          case PreparedPush::number: p.kind = KeptPush::aNumber; p.number = t->number; break;
          case PreparedPush::text: p.kind = KeptPush::aText; p.text = t->text; break;
          case PreparedPush::name: {
            p.kind = KeptPush::aName;
            p.sym = data->v_stack[data->v_sp - 1].var;
            if (p.sym == nullptr || p.sym != t->sym) return abandon();
            p.tag = p.sym->tag;
            if (token == operator_FUNC && !pureFunction(p.tag) && !statementFirst(p.sym))
              return abandon();
            p.text = t->text;
            p.hash = t->hash;
            break;
          }
          default: return abandon();
        }
        op.code = Code::push;
        op.push = uint32_t(statement_->pushes.size());
        statement_->pushes.push_back(std::move(p));
        break;
      }
      default: break;
    }
    statement_->ops.push_back(op);
  }
  // A statement keyword that starts the statement (not else, which is an error there, nor
  // setup, which changes how assignments go): its statement's run is called as the walk calls it.
  bool statementFirst(const symbol* sym) const {
    return sym->tag == symbol_STRUCTFUNC && statement_->ops.empty() && sym->statement() != &_else &&
           sym->statement() != &_setup;
  }
  void statementCalled() { add(Code::statement, operator_FUNC, 0, 0); }
  void reducing(const calcDataRec* data) { reducePos_ = data->pos; }
  void pushedEmpty() { add(Code::empty, operator_ERROR, 0, 0); }
  void action(Code code, t_operator op, int32_t argcount, int32_t oSp) { add(code, op, argcount, oSp); }
  // The statement has been walked to its end: it is kept for its place.
  void finished(bool endsEvaluation) {
    if (!statement_) return;
    PreparedSlot* slot = gStatements.again(identity_, pos_, evaluate1_);
    if (statement_->epoch != symbol::epoch || slot == nullptr) return abandon();
    statement_->endsEvaluation = endsEvaluation;
    statement_->tokens = tokens_;
    for (const Op& op : statement_->ops)
      if (op.code != Code::tick) statement_->quietOps.push_back(op);
    for (KeptPush& p : statement_->pushes)
      if (p.kind == KeptPush::aName) statement_->names.push_back(&p);
    numberSteps(statement_.get());
    gStatements.keep(slot, std::move(statement_));
    kept_ = true;
  }

 private:
  void add(Code code, t_operator op, int32_t argcount, int32_t oSp) {
    if (!statement_) return;
    Op o;
    o.code = code;
    o.op = op;
    o.argcount = argcount;
    o.oSp = oSp;
    o.start = start_;
    o.end = end_;
    o.reducePos = reducePos_;
    o.tokens = tokens_;
    statement_->ops.push_back(o);
  }

  bool kept_ = false;
  uint32_t identity_;
  bool evaluate1_;
  uint32_t pos_;
  uint32_t start_ = 0, end_ = 0, reducePos_ = 0;
  int32_t tokens_ = 0;
  std::unique_ptr<PreparedStatement> statement_;
};

enum class Ran : uint8_t { failed, ended, goesOn };

// What step s does to the places of the stack (and its place there); false when it cannot be a
// number step: too few values, or =, ++ or -- on what is not a variable's name (which fails).
bool placeStep(NumberOp* s, NumberPlace* places, int32_t* n) {
  switch (s->kind) {
    case NumberOp::number: case NumberOp::name:
      if (*n >= kValueStackSize) return false;
      s->slot = uint8_t(*n);
      places[(*n)++] = NumberPlace{int32_t(s->start), int32_t(s->end_),
                                   s->kind == NumberOp::name ? s->push : nullptr};
      return true;
    case NumberOp::preInc: case NumberOp::preDec: case NumberOp::postInc: case NumberOp::postDec:
      if (*n < 1 || places[*n - 1].name == nullptr) return false;
      s->slot = uint8_t(*n - 1);
      s->push = places[*n - 1].name;
      places[*n - 1].name = nullptr;
      return true;
    case NumberOp::end: return *n <= 1;
    default:
      if (*n < 2) return false;
      if (s->kind == NumberOp::assign) {
        if (places[*n - 2].name == nullptr) return false;
        s->push = places[*n - 2].name;
      }
      s->slot = uint8_t(*n - 2);
      places[*n - 2].posEnd = places[*n - 1].posEnd;
      places[*n - 2].name = nullptr;
      --*n;
      return true;
  }
}

// The places of the stack before step k.
int32_t numberPlaces(const PreparedStatement& st, size_t k, NumberPlace* places) {
  int32_t n = 0;
  for (size_t i = 0; i < k; ++i) {
    NumberOp s = st.numbers[i];
    placeStep(&s, places, &n);
  }
  return n;
}

// The statement's quiet ops as number steps, if every one is a push of a number or of a
// variable's name, an operator that numbersReduced, numberAssigned or numberStepped does for
// numbers, or the end; else none.
void numberSteps(PreparedStatement* st) {
  std::vector<NumberOp> steps;
  std::vector<uint32_t> opIndex;
  for (uint32_t k = 0; k < st->ops.size(); ++k)
    if (st->ops[k].code != Code::tick) opIndex.push_back(k);
  NumberPlace places[kValueStackSize];
  int32_t n = 0;
  for (const Op& o : st->quietOps) {
    NumberOp s;
    s.tokens = o.tokens;
    s.opIndex = opIndex[steps.size()];
    switch (o.code) {
      case Code::push: {
        const KeptPush& p = st->pushes[o.push];
        s.start = p.start;
        s.end_ = p.end;
        if (p.kind == KeptPush::aNumber) {
          s.kind = NumberOp::number;
          s.constant = p.number;
        } else if (p.kind == KeptPush::aName &&
                   (p.tag == symbol_VARIABLE || p.tag == symbol_INDEXEDVARIABLE)) {
          s.kind = NumberOp::name;
          s.push = &p;
        } else {
          return;
        }
        break;
      }
      case Code::reduce:
        switch (o.op) {
          case operator_ADD: s.kind = NumberOp::add; break;
          case operator_SUB: s.kind = NumberOp::sub; break;
          case operator_MUL: s.kind = NumberOp::mul; break;
          case operator_DIV: s.kind = NumberOp::div; break;
          case operator_MOD: s.kind = NumberOp::mod; break;
          case operator_LT: s.kind = NumberOp::lt; break;
          case operator_LE: s.kind = NumberOp::le; break;
          case operator_GT: s.kind = NumberOp::gt; break;
          case operator_GE: s.kind = NumberOp::ge; break;
          case operator_EQ: s.kind = NumberOp::eq; break;
          case operator_NE: s.kind = NumberOp::ne; break;
          case operator_SET: s.kind = NumberOp::assign; break;
          case operator_PREINC: s.kind = NumberOp::preInc; break;
          case operator_PREDEC: s.kind = NumberOp::preDec; break;
          case operator_POSTINC: s.kind = NumberOp::postInc; break;
          case operator_POSTDEC: s.kind = NumberOp::postDec; break;
          default: return;
        }
        break;
      case Code::end: s.kind = NumberOp::end; break;
      default: return;
    }
    if (!placeStep(&s, places, &n)) return;
    steps.push_back(s);
  }
  st->endCount = n;
  if (n == 1) st->endPlace = places[0];
  for (const KeptPush* p : st->names) {
    bool seen = false;
    for (const KeptPush* q : st->numberNames) seen = seen || q->text == p->text;
    if (!seen) st->numberNames.push_back(p);
  }
  st->tokenExtents.assign(size_t(st->tokens) + 1, {0, 0});
  for (const Op& o : st->ops)
    if ((o.code == Code::tick || o.code == Code::push) && o.tokens >= 1 && o.tokens <= st->tokens)
      st->tokenExtents[size_t(o.tokens)] = {o.start, o.end};
  st->numbers = std::move(steps);
}

// A binary operator between two plain numbers, as reduceOperator does it (it takes the
// number-with-number branch of each operator); false when the operands are anything else or
// the operation would fail, and reduceOperator is to run.
[[gnu::always_inline]] inline bool numbersReduced(calcDataRec* data, t_operator op) {
  value& l = data->v_stack[data->v_sp - 2];
  const value& r = data->v_stack[data->v_sp - 1];
  if (l.tag != value_FLOAT || r.tag != value_FLOAT || l.member != 0 || r.member != 0) return false;
  const double a = l.floatval.x, b = r.floatval.x;
  double x;
  switch (op) {
    case operator_ADD: x = a + b; break;
    case operator_SUB: x = a - b; break;
    case operator_MUL: x = a * b; break;
    case operator_DIV:
      if (b == 0.0) return false;
      x = a / b;
      break;
    case operator_MOD: {
      int64_t i = l.getInteger(), j = r.getInteger();
      if (j == 0) return false;
      int64_t m = i % j;
      if (m < 0) m += j < 0 ? -j : j;
      x = static_cast<double>(m);
      break;
    }
    case operator_LT: x = a < b ? 1.0 : 0.0; break;
    case operator_LE: x = a <= b ? 1.0 : 0.0; break;
    case operator_GT: x = a > b ? 1.0 : 0.0; break;
    case operator_GE: x = a >= b ? 1.0 : 0.0; break;
    case operator_EQ: x = a == b ? 1.0 : 0.0; break;
    case operator_NE: x = a != b ? 1.0 : 0.0; break;
    default: return false;
  }
  const int32_t end = r.posEnd;
  l.setFloat(x);
  l.posEnd = end;
  l.var = nullptr;
  --data->v_sp;
  return true;
}

// A number assigned to a variable that is void or holds a number, no member selected, as
// reduceOperator's assignment does it; false for anything else (reduceOperator is to run).
[[gnu::always_inline]] inline bool numberAssigned(calcDataRec* data) {
  value& l = data->v_stack[data->v_sp - 2];
  const value& r = data->v_stack[data->v_sp - 1];
  symbol* sym = l.var;
  if (sym == nullptr || r.tag != value_FLOAT || r.member != 0 || l.member != 0 ||
      (l.tag != value_FLOAT && l.tag != value_NONE) || global_setup_phase)
    return false;
  sym->changed = true;
  sym->val.assign(r);
  l.assign(sym->val);
  l.ownsData = false;
  l.posEnd = r.posEnd;
  --data->v_sp;
  l.var = nullptr;
  return true;
}

// ++ or -- on a number variable, no member selected, as reduceOperator's increment does it;
// false for anything else.
[[gnu::always_inline]] inline bool numberStepped(calcDataRec* data, t_operator op) {
  value& v = data->v_stack[data->v_sp - 1];
  symbol* sym = v.var;
  if (sym == nullptr || v.tag != value_FLOAT || v.member != 0 || global_setup_phase) return false;
  const double old = v.floatval.x;
  v.setFloat(op == operator_PREINC || op == operator_POSTINC ? old + 1.0 : old - 1.0);
  sym->val.assign(v);
  sym->changed = true;
  if (op == operator_POSTINC || op == operator_POSTDEC) v.setFloat(old);
  v.var = nullptr;
  return true;
}

// The reductions done here for numbers; false: reduceOperator is to run.
[[gnu::always_inline]] inline bool reducedHere(calcDataRec* data, t_operator op) {
  switch (op) {
    case operator_SET: return numberAssigned(data);
    case operator_PREINC: case operator_PREDEC: case operator_POSTINC: case operator_POSTDEC:
      return numberStepped(data, op);
    default: return numbersReduced(data, op);
  }
}

// Where the plain loop stood when it reduced for op's token.
inline void standAt(calcDataRec* data, const Op& op) {
  data->pos_before_scan = op.start;
  data->pos = op.reducePos;
  data->o_sp = op.oSp;
}

// A statement that ran without its key checks gives back the tokens behind the failing one.
template <bool kLook>
Ran failedAt(const PreparedStatement& st, const Op& o) {
  if (!kLook) gExprTokensBeforeLook += st.tokens - o.tokens;
  return Ran::failed;
}

// The key check of every token, as the plain loop makes it; without, the statement's tokens
// are counted off at once (no check falls within them) and given back from the token that fails.
template <bool kLook>
Ran runOps(calcDataRec* data, const PreparedStatement& st, const Op* from) {
  const KeptPush* pushes = st.pushes.data();
  for (const Op* o = from;; ++o) {
    switch (o->code) {
      case Code::push:
        pushKept(data, pushes[o->push]);
        if (!kLook) break;
        [[fallthrough]];
      case Code::tick:
        if (kLook && ExprTimeToLook()) {
          data->pos_before_scan = o->start;
          data->pos = o->end;
          if (evaluationInterrupted(data, at(o->start), at(o->end))) return Ran::failed;
        }
        break;
      case Code::empty: {
        value* v = data->pushSlot();
        v->setTag(value_NONE);
        v->floatval = DCoordinate{0.0, 0.0, 0.0};
        v->floatval_a = 0.0;
        v->string[0] = 0;
        v->var = nullptr;
        v->rawstring = false;
        v->pos = v->posEnd = at(o->start);
        break;
      }
      case Code::reduce:
        if (reducedHere(data, o->op)) break;
        standAt(data, *o);
        if (!reduceOperator(data, o->op)) return failedAt<kLook>(st, *o);
        break;
      case Code::member:
        standAt(data, *o);
        if (!selectMember(data, o->op)) return failedAt<kLook>(st, *o);
        break;
      case Code::call:
        standAt(data, *o);
        if (!callFunction(data, o->argcount)) return failedAt<kLook>(st, *o);
        break;
      case Code::end:
        standAt(data, *o);
        takeResult(data);
        return st.endsEvaluation ? Ran::ended : Ran::goesOn;
      case Code::statement: {
        // As the walk goes on after a statement: it stands for an ended statement (';').
        const symbol* sym = data->v_stack[data->v_sp - 1].var;
        data->pos_before_scan = o->start;
        data->pos = o->end;
        if (sym->func == nullptr || !sym->statement()(data->buf, &data->pos, data))
          return failedAt<kLook>(st, *o);
        --data->v_sp;
        data->o_sp = 0;
        if (data->v_sp > 1) {
          errorBefore(data, "unexpected end of expression", 52);
          return failedAt<kLook>(st, *o);
        }
        takeResult(data);
        return Ran::goesOn;
      }
    }
  }
}

// A variable's value that is a number and nothing else: no member selected, no text, the other
// components all-zero bits; a stack value loaded from it is the number, its place and the name.
inline bool plainNumber(const value& v) {
  if (v.tag != value_FLOAT || v.member != 0 || v.string[0] != 0) return false;
  uint64_t y, z, a;
  std::memcpy(&y, &v.floatval.y, sizeof y);
  std::memcpy(&z, &v.floatval.z, sizeof z);
  std::memcpy(&a, &v.floatval_a, sizeof a);
  return (y | z | a) == 0;
}

// The values onto the stack as the ops' own pushes and reductions leave them: plain numbers
// with their places.
[[gnu::always_inline]] inline void numbersOntoStack(calcDataRec* data, const NumberPlace* places,
                                                     const double* x, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    value& v = data->v_stack[k];
    v.var = places[k].name != nullptr ? places[k].name->sym : nullptr;
    v.member = 0;
    v.rawstring = false;
    v.pos = places[k].pos;
    v.posEnd = places[k].posEnd;
    v.setFloat(x[k]);
  }
  data->v_sp = n;
}

// The values before step k onto the stack.
void numbersOntoStackAt(calcDataRec* data, const PreparedStatement& st, size_t k, const double* x) {
  NumberPlace places[kValueStackSize];
  const int32_t n = numberPlaces(st, k, places);
  numbersOntoStack(data, places, x, n);
}

// A statement of numbers only whose variables all hold plain numbers: its pushes and reductions
// on bare numbers, each at its place of the stack (known when the statement was prepared),
// without stack values. A variable written by it gets a plain number, so the others stay plain
// throughout. What the ops leave on the stack is put there at the end; at a step that is not
// for numbers (a division by zero) the stack is put there as the ops have it and the ops go on
// from that step, so errors come as they do from the ops. (The stack values above those left
// are not read again before they are pushed anew, and a push sets all that is read.)
//
// With value, a statement that ends with one number answers it there and leaves the stack and
// the result as they were (for a loop's statements, see RunPreparedLoop).
//
// kLook: a key look falls within the statement's tokens (the statement's tokens are not counted
// off beforehand). It is made where the plain loop makes it: behind the push of its token, before
// that token's reductions, over that token's extent; and the count goes on from there as the
// plain loop counts. At a step left to the ops, the ops with their key checks go on.
// Every place a step reads was written by an earlier step (placeStep checked the statement when
// it was prepared), which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <bool kLook>
inline Ran runNumbers(calcDataRec* data, const PreparedStatement& st, double* value = nullptr) {
  double x[kValueStackSize];
  const int32_t before = gExprTokensBeforeLook;
  int32_t look = kLook ? before : 0;  // the token of the next look
  int32_t looked = 0;                 // the token of the last
  // The count as the plain loop leaves it behind a token's key check.
  auto countedTo = [&](int32_t token) {
    return looked > 0 ? gExprTokensBetweenLooks - (token - looked) : before - token;
  };
  const NumberOp* steps = st.numbers.data();
  for (size_t k = 0;; ++k) {
    const NumberOp& s = steps[k];
    if (kLook) {
      while (look != 0 && (s.tokens > look || (s.tokens == look && s.kind != NumberOp::number &&
                                                s.kind != NumberOp::name))) {
        gExprTokensBeforeLook = gExprTokensBetweenLooks;
        looked = look;
        look = gExprTokensBetweenLooks <= st.tokens - looked ? looked + gExprTokensBetweenLooks : 0;
        if (stopKeysDown()) {
          numbersOntoStackAt(data, st, k, x);
          const std::pair<uint32_t, uint32_t> extent = st.tokenExtents[size_t(looked)];
          data->pos_before_scan = extent.first;
          data->pos = extent.second;
          reportInterrupted(data, at(extent.first), at(extent.second));
          return Ran::failed;
        }
      }
    }
    double* v = x + s.slot;
    switch (s.kind) {
      case NumberOp::number: v[0] = s.constant; break;
      case NumberOp::name: v[0] = s.push->sym->val.floatval.x; break;
      case NumberOp::add: v[0] = v[0] + v[1]; break;
      case NumberOp::sub: v[0] = v[0] - v[1]; break;
      case NumberOp::mul: v[0] = v[0] * v[1]; break;
      case NumberOp::div:
        if (v[1] == 0.0) goto asOps;
        v[0] = v[0] / v[1];
        break;
      case NumberOp::mod: {
        const int64_t i = valueInteger(v[0]), j = valueInteger(v[1]);
        if (j == 0) goto asOps;
        int64_t m = i % j;
        if (m < 0) m += j < 0 ? -j : j;
        v[0] = static_cast<double>(m);
        break;
      }
      case NumberOp::lt: v[0] = v[0] < v[1] ? 1.0 : 0.0; break;
      case NumberOp::le: v[0] = v[0] <= v[1] ? 1.0 : 0.0; break;
      case NumberOp::gt: v[0] = v[0] > v[1] ? 1.0 : 0.0; break;
      case NumberOp::ge: v[0] = v[0] >= v[1] ? 1.0 : 0.0; break;
      case NumberOp::eq: v[0] = v[0] == v[1] ? 1.0 : 0.0; break;
      case NumberOp::ne: v[0] = v[0] != v[1] ? 1.0 : 0.0; break;
      case NumberOp::assign: {
        symbol* sym = s.push->sym;
        sym->changed = true;
        sym->val.setFloat(v[1]);
        v[0] = v[1];
        break;
      }
      case NumberOp::preInc: case NumberOp::preDec: case NumberOp::postInc:
      case NumberOp::postDec: {
        symbol* sym = s.push->sym;
        const double old = v[0];
        const bool up = s.kind == NumberOp::preInc || s.kind == NumberOp::postInc;
        const double now = up ? old + 1.0 : old - 1.0;
        sym->val.setFloat(now);
        sym->changed = true;
        v[0] = s.kind == NumberOp::postInc || s.kind == NumberOp::postDec ? old : now;
        break;
      }
      case NumberOp::end:
        if (kLook) gExprTokensBeforeLook = countedTo(st.tokens);
        if (value != nullptr && st.endCount == 1) {
          *value = x[0];
          return st.endsEvaluation ? Ran::ended : Ran::goesOn;
        }
        numbersOntoStack(data, &st.endPlace, x, st.endCount);
        standAt(data, st.quietOps[k]);
        if (st.endCount == 1) {
          // takeResult of a plain number: the result is that number (member 0 as always there).
          data->result.member = 0;
          data->result.setFloat(x[0]);
          data->result.var = nullptr;
        } else {
          takeResult(data);
        }
        if (value != nullptr) *value = data->result.getFloat();
        return st.endsEvaluation ? Ran::ended : Ran::goesOn;
    }
    continue;
  asOps:
    numbersOntoStackAt(data, st, k, x);
    // As the plain loop has counted up to this op's token (its key check made).
    if (kLook) gExprTokensBeforeLook = countedTo(s.tokens);
    const Ran ran = kLook ? runOps<true>(data, st, &st.ops[s.opIndex])
                          : runOps<false>(data, st, &st.quietOps[k]);
    if (value != nullptr && ran != Ran::failed) *value = data->result.getFloat();
    return ran;
  }
}
#pragma GCC diagnostic pop

// (A name written twice finds one symbol: it is checked once.)
inline bool numbersHold(const PreparedStatement& st) {
  if (st.numbers.empty()) return false;
  for (const KeptPush* p : st.numberNames)
    if (!plainNumber(p->sym->val)) return false;
  return true;
}

inline Ran runStatement(calcDataRec* data, const PreparedStatement& st) {
  if (gExprTokensBeforeLook > st.tokens) {
    gExprTokensBeforeLook -= st.tokens;
    if (numbersHold(st)) return runNumbers<false>(data, st);
    return runOps<false>(data, st, st.quietOps.data());
  }
  if (numbersHold(st)) return runNumbers<true>(data, st);
  return runOps<true>(data, st, st.ops.data());
}

// The prepared statement at the state's position, if there is one and its names still hold.
inline PreparedStatement* preparedStatementAt(const calcDataRec* data, bool evaluate1) {
  PreparedSlot* slot = statementSlot(data, evaluate1);
  if (slot == nullptr || slot->index < 0) return nullptr;
  PreparedStatement* st = &gStatements.of(*slot);
  return keptNamesHold(st->names, &st->epoch) ? st : nullptr;
}

// A part of a planned loop's body, evaluated as one statement: a statement of numbers only; an
// empty statement; an if whose condition is one, with its then and else parts; or a braced
// block of parts.
struct PlanNode {
  enum Kind : uint8_t { number, empty, ifElse, block } kind = number;
  uint32_t start = 0;
  uint32_t ends[2] = {0, 0};     // where the caller goes on ([held] for an if)
  int32_t statement = -1;        // its prepared statement (an if: its keyword's)
  int32_t condition = -1;        // an if's condition, a prepared statement
  int32_t parts[2] = {-1, -1};   // an if's then and else parts (-1: none)
  std::pair<uint32_t, uint32_t> token{0, 0};  // an empty statement's ';', an if's keyword
  std::pair<uint32_t, uint32_t> open{0, 0}, close{0, 0};  // a block's braces
  uint32_t closeStart = 0;
  std::vector<std::pair<uint32_t, int32_t>> children;  // a block's parts by where they start
};

// A for or while loop whose condition and step are statements of numbers only and whose body
// is made of such statements, ifs and blocks: where they stand, found by the plain loop's
// passes, and which prepared statements they are.
struct LoopPlan {
  LoopPositions at;
  int32_t condition = -1, step = -1;  // prepared statements (-1: a while's step)
  int32_t body = -1;                  // the node
  int nesting = 0;                    // the statements' nesting it runs at
  std::vector<PlanNode> nodes;
  std::vector<int32_t> numbers;   // every number statement in it
  std::vector<int32_t> keywords;  // every other prepared statement in it
};

PreparedTable<LoopPlan> gLoops;

// A statement a loop plan can run: of numbers only, with a push.
bool plannable(const PreparedStatement& st) {
  for (const NumberOp& n : st.numbers)
    if (n.kind == NumberOp::number || n.kind == NumberOp::name) return true;
  return false;
}

// The prepared number statement (evaluate1) at pos, or -1.
int32_t plannedStatement(LoopPlan* plan, uint32_t identity, uint32_t pos) {
  PreparedSlot* s = gStatements.again(identity, pos, true);
  if (s == nullptr || s->index < 0 || !plannable(gStatements.of(*s))) return -1;
  plan->numbers.push_back(s->index);
  return s->index;
}

bool isIfKeyword(const PreparedStatement& st) {
  return st.pushes.size() == 1 && st.quietOps.size() >= 2 && st.tokens == 1 &&
         st.quietOps[1].code == Code::statement && st.pushes[0].kind == KeptPush::aName &&
         st.pushes[0].tag == symbol_STRUCTFUNC && st.pushes[0].sym->statement() == &_if;
}

bool isEmptyStatement(const PreparedStatement& st) {
  return st.pushes.empty() && st.tokens == 1 && st.quietOps.size() == 1 &&
         st.quietOps[0].code == Code::end && st.ops.size() == 2 && st.ops[0].code == Code::tick;
}

// The node for what stands at pos, evaluated as one statement, within ifs nesting deep; -1
// when it is not made of what a plan runs.
int32_t planNode(LoopPlan* plan, uint32_t identity, uint32_t pos, int nesting) {
  if (plan->nodes.size() > 64 || nesting > plan->nesting + 8) return -1;
  PlanNode node;
  node.start = pos;
  PreparedSlot* s = gStatements.again(identity, pos, true);
  if (s != nullptr && s->index >= 0) {
    const PreparedStatement& st = gStatements.of(*s);
    if (plannable(st)) {
      node.kind = PlanNode::number;
      node.statement = plannedStatement(plan, identity, pos);
      node.ends[0] = node.ends[1] = st.quietOps.back().reducePos;
    } else if (isEmptyStatement(st)) {
      node.kind = PlanNode::empty;
      node.statement = s->index;
      node.token = {st.ops[0].start, st.ops[0].end};
      node.ends[0] = node.ends[1] = st.quietOps.back().reducePos;
      plan->keywords.push_back(s->index);
    } else if (isIfKeyword(st)) {
      const IfShape* shape = KeptIfShape(identity, st.pushes[0].end);
      if (shape == nullptr || shape->end[0] == 0 || shape->end[1] == 0 ||
          shape->nesting != nesting + 1 || (!shape->hasElse && !shape->harmlessEnd))
        return -1;
      node.kind = PlanNode::ifElse;
      node.statement = s->index;
      node.token = {st.pushes[0].start, st.pushes[0].end};
      node.ends[0] = shape->end[0];
      node.ends[1] = shape->end[1];
      node.condition = plannedStatement(plan, identity, shape->condition);
      node.parts[0] = planNode(plan, identity, shape->then, nesting + 1);
      if (shape->hasElse) node.parts[1] = planNode(plan, identity, shape->otherwise, nesting + 1);
      if (node.condition < 0 || node.parts[0] < 0 || (shape->hasElse && node.parts[1] < 0))
        return -1;
      plan->keywords.push_back(s->index);
    } else {
      return -1;
    }
  } else {
    PreparedSlot* b = gBlocks.again(identity, pos, true);
    if (b == nullptr || b->index < 0) return -1;
    const BlockShape& shape = gBlocks.of(*b);
    node.kind = PlanNode::block;
    node.open = shape.open;
    node.close = shape.close;
    node.closeStart = shape.closeStart;
    node.ends[0] = node.ends[1] = shape.close.second;
    // Its parts, from the first on: each goes on where one of the parts before ends.
    std::vector<uint32_t> waiting{shape.open.second};
    while (!waiting.empty()) {
      const uint32_t at = waiting.back();
      waiting.pop_back();
      if (at == shape.closeStart) continue;
      bool known = false;
      for (const auto& c : node.children) known = known || c.first == at;
      if (known) continue;
      if (at < shape.open.second || at > shape.closeStart || node.children.size() > 16) return -1;
      const int32_t child = planNode(plan, identity, at, nesting);
      if (child < 0) return -1;
      node.children.emplace_back(at, child);
      for (uint32_t e : plan->nodes[size_t(child)].ends) {
        if (e <= at) return -1;
        waiting.push_back(e);
      }
    }
  }
  if ((node.kind == PlanNode::number || node.kind == PlanNode::ifElse) && node.statement < 0)
    return -1;
  plan->nodes.push_back(std::move(node));
  return int32_t(plan->nodes.size() - 1);
}

// One statement of a planned loop, as evaluate runs it when asked for one statement: its number
// when it ran (or its result, after a run with the key checks).
inline bool runPlanned(calcDataRec* copy, const PreparedStatement& st, double* number) {
  if (gExprTokensBeforeLook > st.tokens) {
    gExprTokensBeforeLook -= st.tokens;
    return runNumbers<false>(copy, st, number) != Ran::failed;
  }
  return runNumbers<true>(copy, st, number) != Ran::failed;
}

// A token the plain loop scans and makes its key check for (a brace, an if keyword).
inline bool tokenChecked(calcDataRec* copy, uint32_t start, uint32_t end) {
  if (--gExprTokensBeforeLook > 0) return true;
  gExprTokensBeforeLook = gExprTokensBetweenLooks;
  if (!stopKeysDown()) return true;
  copy->pos_before_scan = start;
  copy->pos = end;
  reportInterrupted(copy, at(start), at(end));
  return false;
}

// A node run as the plain loop runs its statements, for their effects: the variables they
// write, the key checks and errors; *end: where the caller goes on. What the statements' own
// states would hold afterwards is not read again (the next statement pushes before it reads,
// a condition is a statement of numbers), so it is not kept.
bool runNode(calcDataRec* copy, const LoopPlan& plan, const PlanNode& node, uint32_t* end) {
  double number = 0;
  switch (node.kind) {
    case PlanNode::number:
      *end = node.ends[0];
      return runPlanned(copy, *gStatements.kept[size_t(node.statement)], &number);
    case PlanNode::empty:
      *end = node.ends[0];
      return tokenChecked(copy, node.token.first, node.token.second);
    case PlanNode::ifElse: {
      if (!tokenChecked(copy, node.token.first, node.token.second)) return false;
      if (!runPlanned(copy, *gStatements.kept[size_t(node.condition)], &number)) return false;
      const bool held = number >= 0.5;
      *end = node.ends[held ? 1 : 0];
      const int32_t part = node.parts[held ? 0 : 1];
      uint32_t partEnd = 0;
      return part < 0 || runNode(copy, plan, plan.nodes[size_t(part)], &partEnd);
    }
    case PlanNode::block: {
      if (!tokenChecked(copy, node.open.first, node.open.second)) return false;
      for (uint32_t at = node.open.second; at != node.closeStart;) {
        const PlanNode* child = nullptr;
        for (const auto& c : node.children)
          if (c.first == at) child = &plan.nodes[size_t(c.second)];
        if (!runNode(copy, plan, *child, &at)) return false;
      }
      *end = node.ends[0];
      return tokenChecked(copy, node.close.first, node.close.second);
    }
  }
  return false;
}

}  // namespace

bool KeepLoopPlan(const calcDataRec* copy, const LoopPositions& at) {
  if (global_setup_phase) return false;
  const uint32_t identity = PreparedTextIdentity(copy->buf, copy->expression_size);
  PreparedSlot* slot = gLoops.slot(identity, copy->expression_size, at.condition, at.withStep);
  if (slot == nullptr || slot->index >= 0 || slot->failures >= kRecordingAttempts ||
      gStatements.identity != identity)
    return false;
  std::unique_ptr<LoopPlan> plan(new LoopPlan);
  plan->at = at;
  plan->nesting = StatementNesting();
  plan->condition = plannedStatement(plan.get(), identity, at.condition);
  if (at.withStep) plan->step = plannedStatement(plan.get(), identity, at.step);
  plan->body = planNode(plan.get(), identity, at.body, plan->nesting);
  if (plan->condition < 0 || (at.withStep && plan->step < 0) || plan->body < 0) {
    gLoops.failed(slot);
    return false;
  }
  gLoops.keep(slot, std::move(plan));
  return true;
}

LoopRun RunPreparedLoop(calcDataRec* copy, uint32_t conditionPos, bool withStep) {
  if (global_setup_phase) return LoopRun::notPrepared;
  const uint32_t identity = PreparedTextIdentity(copy->buf, copy->expression_size);
  PreparedSlot* slot = gLoops.slot(identity, copy->expression_size, conditionPos, withStep);
  if (slot == nullptr || slot->index < 0 || gStatements.identity != identity)
    return LoopRun::notPrepared;
  const LoopPlan& plan = gLoops.of(*slot);
  if (plan.nesting != StatementNesting()) return LoopRun::notPrepared;
  for (int32_t k : plan.keywords) {
    PreparedStatement& s = *gStatements.kept[size_t(k)];
    if (!keptNamesHold(s.names, &s.epoch)) return LoopRun::notPrepared;
  }
  for (int32_t k : plan.numbers) {
    PreparedStatement& s = *gStatements.kept[size_t(k)];
    if (!keptNamesHold(s.names, &s.epoch) || !numbersHold(s)) return LoopRun::notPrepared;
  }
  const PreparedStatement& condition = *gStatements.kept[size_t(plan.condition)];
  const PreparedStatement* step = withStep ? gStatements.kept[size_t(plan.step)].get() : nullptr;
  const PlanNode& body = plan.nodes[size_t(plan.body)];
  // Its statements write plain numbers only, so their variables keep holding plain numbers and
  // no name is made: what was checked holds for every pass. The skip of the step, the scan of
  // the ')' behind it, an if's brackets, the skip of the part not taken and the look for else
  // read the same text each pass and change nothing that is read again (every part was run and
  // skipped by the plain passes before).
  for (;;) {
    double number = 0;
    if (!runPlanned(copy, condition, &number)) return LoopRun::failed;
    if (!(number >= 0.5)) {
      copy->pos = plan.at.body;
      copy->pos_before_scan = plan.at.rparStart;
      copy->v_sp = plan.at.vSp;
      copy->o_sp = 0;
      return LoopRun::ended;
    }
    uint32_t end = 0;
    if (!runNode(copy, plan, body, &end)) return LoopRun::failed;
    if (step != nullptr && !runPlanned(copy, *step, &number)) return LoopRun::failed;
  }
}

namespace {
bool evaluatePlain(calcDataRec* data, char* expression, bool evaluate1);
}

bool evaluate(calcDataRec* data, char* expression, bool evaluate1) {
  // One statement asked for inside an evaluation (a statement's condition, body or step) that
  // was prepared: the plain loop would reset the stacks and run it as its first statement.
  if (expression == nullptr && evaluate1 && gEvaluationDepth > 0) {
    if (PreparedStatement* st = preparedStatementAt(data, true)) {
      resetStacks(data);
      return runStatement(data, *st) != Ran::failed;
    }
  }
  return evaluatePlain(data, expression, evaluate1);
}

namespace {

bool evaluatePlain(calcDataRec* data, char* expression, bool evaluate1) {
  if (expression != nullptr) {
    data->buf = expression;
    data->pos = 0;
  }
  EvaluationScope scope(data, expression != nullptr);
  resetStacks(data);
  bool operand = true;
  int32_t parens = 0, brackets = 0, braces = 0;
  std::unique_ptr<StatementRecorder> recorder;
  StatementRecorder* rec = nullptr;
  // A block asked for as one statement is written down (where its statements start) the first
  // times it is walked.
  const uint32_t entry = data->pos;
  std::unique_ptr<BlockShape> block;
  bool firstToken = true, atStart = false;
  uint32_t statementStart = 0;

  for (;;) {
    atStart = false;
    if (data->v_sp == 0 && data->o_sp == 1 && operand && parens == 0 && brackets == 0) {
      // A statement starts here.
      atStart = true;
      statementStart = data->pos;
      if (block && braces != 1) block.reset();
      PreparedSlot* slot = statementSlot(data, evaluate1);
      rec = nullptr;
      recorder.reset();
      if (slot != nullptr && slot->index >= 0) {
        PreparedStatement& st = gStatements.of(*slot);
        if (keptNamesHold(st.names, &st.epoch)) {
          Ran ran = runStatement(data, st);
          if (ran == Ran::failed) return false;
          if (ran == Ran::ended || (evaluate1 && braces == 0)) return true;
          resetStacks(data);
          continue;
        }
        // A name is missing now (it is made as the plain walk reads it): walked plainly.
      } else if (slot != nullptr && slot->failures < kRecordingAttempts) {
        recorder.reset(new StatementRecorder(evaluate1, data->pos));
        rec = recorder.get();
      }
    }
    t_operator token = scan(data, operand);
    if (rec != nullptr) rec->scanned(data, token);
    if (token != operator_LDEEPAR) firstToken = false;

    if (ExprTimeToLook() && evaluationInterrupted(data, at(data->pos_before_scan), at(data->pos)))
      return false;

    switch (token) {
      case operator_ERROR: return false;
      case operator_END:
        if (operand && data->v_sp > 0 && data->o_sp > 1) {
          const value& last = data->v_stack[data->v_sp - 1];
          int32_t end = at(data->pos);
          error(data, last.pos, end > last.pos ? end - 1 : last.pos, "expression ending on operator", 56);
          return false;
        }
        break;
      case operator_IDXLPAR: ++brackets; break;
      case operator_IDXRPAR:
        if (--brackets < 0) {
          errorToken(data, "unmatched ]", 14);
          return false;
        }
        break;
      case operator_LDEEPAR:
        ++braces;
        if (firstToken && evaluate1 && !global_setup_phase) {
          PreparedSlot* slot = gBlocks.slot(PreparedTextIdentity(data->buf, data->expression_size),
                                            data->expression_size, entry, true);
          if (slot != nullptr && slot->index < 0) {
            block.reset(new BlockShape);
            block->open = {data->pos_before_scan, data->pos};
          }
        } else {
          block.reset();
        }
        firstToken = false;
        continue;
      case operator_RDEEPAR:
        if (--braces < 0) {
          errorToken(data, "unmatched }", 6);
          return false;
        }
        if (braces == 0 && evaluate1) {
          token = operator_END;
          if (block && atStart) {
            block->closeStart = statementStart;
            block->close = {data->pos_before_scan, data->pos};
            PreparedSlot* slot =
                gBlocks.again(PreparedTextIdentity(data->buf, data->expression_size), entry, true);
            if (slot != nullptr && slot->index < 0) gBlocks.keep(slot, std::move(block));
          }
          block.reset();
        } else {
          continue;
        }
        break;
      case operator_COMMA:
        if (evaluate1 && parens == 0) {
          data->pos = data->pos_before_scan;
          token = operator_END;
        }
        break;
      default: break;
    }

    if (token == operator_LPAR) {
      ++parens;
    } else if (token == operator_RPAR) {
      if (--parens < 0) {
        if (!evaluate1) {
          errorToken(data, "unmatched )", 7);
          return false;
        }
        data->pos = data->pos_before_scan;
        token = operator_END;
      }
    }

    if (rec != nullptr) rec->reducing(data);

    if (!operand) {
      bool allowed = token >= operator_POW || token == operator_END || token == operator_NEXTEXP ||
                     token == operator_RPAR || token == operator_IDXLPAR ||
                     token == operator_IDXRPAR || token == operator_POSTINC ||
                     token == operator_POSTDEC ||
                     (token >= operator_MEMBERX && token <= operator_MEMBERV);
      if (!allowed) {
        errorToken(data, "operator expected", 8);
        return false;
      }
      operand = !(token == operator_POSTINC || token == operator_POSTDEC || token == operator_RPAR ||
                  (token >= operator_MEMBERX && token <= operator_MEMBERV));
    } else {
      if (token == operator_OPERAND) {
        operand = false;
        continue;
      }
      if (token == operator_RPAR) {
        if (data->v_sp >= kValueStackSize) {
          errorToken(data, "value stack overflow", 50);
          return false;
        }
        value* v = data->pushSlot();
        v->setTag(value_NONE);
        v->floatval = DCoordinate{0.0, 0.0, 0.0};  // the empty argument reads as 0
        v->floatval_a = 0.0;
        v->string[0] = 0;
        v->var = nullptr;
        v->rawstring = false;
        v->pos = v->posEnd = at(data->pos_before_scan);
        if (rec != nullptr) rec->pushedEmpty();
      } else if (token >= operator_POW || token == operator_IDXRPAR) {
        errorToken(data, "operand expected", 29);
        return false;
      } else if (token == operator_IDXLPAR) {
        // Nothing stands before it to be indexed.
        errorToken(data, "indexable variable expected", 18);
        return false;
      } else if (token == operator_FUNC) {
        symbol* sym = data->v_stack[data->v_sp - 1].var;
        if (sym != nullptr && sym->tag == symbol_STRUCTFUNC) {
          if (sym->statement() == &_else) {
            errorToken(data, "ELSE without IF", 26);
            return false;
          }
          if (sym->func == nullptr || !sym->statement()(data->buf, &data->pos, data)) return false;
          if (rec != nullptr) rec->statementCalled();
          --data->v_sp;
          token = operator_NEXTEXP;
          operand = false;
        }
      }
    }

    // Reduction.
    int32_t argcount = 1;
    bool pushToken = true;
    while (pushToken && lpr(data->o_stack[data->o_sp - 1]) >= rpr(token)) {
      t_operator top = data->o_stack[--data->o_sp];
      switch (top) {
        case operator_COMMA: ++argcount; break;
        case operator_BEGIN:
          if (token != operator_END && token != operator_NEXTEXP) {
            errorToken(data, "unexpected end of expression", 52);
            return false;
          }
          if (data->v_sp > 1) {
            errorBefore(data, "unexpected end of expression", 52);
            return false;
          }
          takeResult(data);
          if (rec != nullptr) {
            rec->action(Code::end, top, 0, data->o_sp);
            rec->finished(token == operator_END);
            rec = nullptr;
          }
          if (token == operator_END) return true;
          if (evaluate1 && braces == 0) return true;
          resetStacks(data);
          operand = true;
          pushToken = false;
          break;
        case operator_LPAR:
          if (token != operator_RPAR) {
            errorBefore(data, ") expected", 2);
            return false;
          }
          if (data->o_stack[data->o_sp - 1] == operator_FUNC) {
            if (rec != nullptr) rec->action(Code::call, top, argcount, data->o_sp);
            if (!callFunction(data, argcount)) return false;
            --data->o_sp;
          } else if (argcount != 1) {
            int32_t first = data->v_sp - argcount;
            if (first < 0) first = 0;
            error(data, data->v_sp > 0 ? data->v_stack[first].pos : at(data->pos_before_scan),
                  data->v_sp > 0 ? data->v_stack[data->v_sp - 1].posEnd : at(data->pos),
                  "function call expected", 24);
            return false;
          }
          operand = false;
          pushToken = false;
          break;
        case operator_IDXLPAR:
          if (token != operator_IDXRPAR) {
            errorBefore(data, "] expected", 17);
            return false;
          }
          if (rec != nullptr) rec->abandon();
          if (!indexValue(data)) return false;
          operand = false;
          pushToken = false;
          break;
        case operator_IDXRPAR: {
          int32_t from = data->v_sp >= 2 ? data->v_stack[data->v_sp - 2].posEnd : at(data->pos_before_scan);
          int32_t to = data->v_sp >= 1 ? data->v_stack[data->v_sp - 1].pos : at(data->pos);
          error(data, from, to, "unmatched ]", 9);
          return false;
        }
        case operator_FUNC: {
          int32_t from = data->v_sp >= 2 ? data->v_stack[data->v_sp - 2].posEnd
                                         : (data->v_sp == 1 ? data->v_stack[0].posEnd : at(data->pos));
          int32_t to = data->v_sp >= 1 ? data->v_stack[data->v_sp - 1].posEnd : at(data->pos);
          error(data, from, to, "( expected", 1);
          return false;
        }
        case operator_MEMBERX: case operator_MEMBERY: case operator_MEMBERZ: case operator_MEMBERA:
        case operator_MEMBERR: case operator_MEMBERG: case operator_MEMBERB: case operator_MEMBERH:
        case operator_MEMBERS: case operator_MEMBERV:
          if (rec != nullptr) rec->action(Code::member, top, 0, data->o_sp);
          if (!selectMember(data, top)) return false;
          break;
        default:
          if (rec != nullptr) rec->action(Code::reduce, top, 0, data->o_sp);
          if (!reduceOperator(data, top)) return false;
          break;
      }
    }
    if (!pushToken) continue;
    if (data->o_sp >= kOperatorStackSize) {
      errorBefore(data, "operator stack overflow", 53);
      return false;
    }
    data->o_stack[data->o_sp++] = token;
  }
}

}  // namespace
