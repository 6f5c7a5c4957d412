#include "Statements.h"

#include <cstring>
#include <memory>

#include "CalculatorDataRec.h"
#include "Evaluator.h"
#include "PreparedPush.h"
#include "ExprGlobals.h"
#include "ExprError.h"
#include "Tokenizer.h"
#include "calcDataRec.h"
#include "symbol.h"

const char* const kStatementNestingText = "statements nested too deeply";

namespace {

int gNesting = 0;

// The statement functions' private copy of the caller's state. It lives on the heap: the
// record is far too large to be copied onto the stack once per nesting level. Kept in place,
// one state per nesting level lives on between statements: it takes the caller's text,
// position, result, bottom stack value (an empty statement's value) and script name, which is
// all of the copy that is read (a push sets every field of its slot that is read).
bool gKeepStates = true;
std::unique_ptr<calcDataRec> gStates[kMaxStatementNesting + 1];

void copyValue(value& to, const value& from) {
  if (&to != &from) to.becomeCopyOf(from);
}

struct StatementState {
  calcDataRec* state = nullptr;
  std::unique_ptr<calcDataRec> owned;
  calcDataRec* get() const { return state; }
  calcDataRec* operator->() const { return state; }
  explicit operator bool() const { return state != nullptr; }
};

StatementState copyState(const calcDataRec* data, uint32_t position) {
  StatementState copy;
  if (gKeepStates && gNesting >= 1 && gNesting <= kMaxStatementNesting) {
    std::unique_ptr<calcDataRec>& kept = gStates[gNesting];
    if (!kept) kept.reset(new calcDataRec);
    calcDataRec* c = kept.get();
    copyValue(c->result, data->result);
    copyValue(c->v_stack[0], data->v_stack[0]);
    c->buf = data->buf;
    c->expression_size = data->expression_size;
    c->pos_before_scan = data->pos_before_scan;
    c->CalcData = data->CalcData;
    size_t name = strnlen(data->scriptname, sizeof data->scriptname - 1);
    std::memcpy(c->scriptname, data->scriptname, name);
    c->scriptname[name] = 0;
    copy.state = c;
  } else {
    copy.owned.reset(new calcDataRec(*data));
    copy.state = copy.owned.get();
  }
  copy->pos = position;
  copy->v_sp = 0;
  copy->o_sp = 0;
  return copy;
}

class NestingGuard {
 public:
  NestingGuard(calcDataRec* data, int32_t start, int32_t end)
      : entered_(EnterStatement(data, start, end)) {}
  ~NestingGuard() {
    if (entered_) LeaveStatement();
  }
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

int32_t at(uint32_t offset) { return static_cast<int32_t>(offset); }

// The keyword's range: the caller's position stands right behind it.
int32_t keywordStart(const calcDataRec* data) { return at(data->pos_before_scan); }

bool isStatement(const calcDataRec* data, t_operator token, ExprStatement which) {
  if (token != operator_FUNC || data->v_sp < 1) return false;
  const symbol* s = data->v_stack[data->v_sp - 1].var;
  return s != nullptr && s->tag == symbol_STRUCTFUNC && s->statement() == which;
}

const symbol* statementSymbol(const calcDataRec* data, t_operator token) {
  if (token != operator_FUNC || data->v_sp < 1) return nullptr;
  const symbol* s = data->v_stack[data->v_sp - 1].var;
  return s != nullptr && s->tag == symbol_STRUCTFUNC ? s : nullptr;
}

// The next token must be t; a scan error has been reported already.
bool expect(calcDataRec* copy, bool operand, t_operator t, const char* message, int32_t code) {
  t_operator token = scan(copy, operand);
  if (token == t) return true;
  if (token != operator_ERROR)
    error(copy, at(copy->pos_before_scan), at(copy->pos), message, code);
  return false;
}

bool conditionHolds(const calcDataRec* copy) { return copy->result.getFloat() >= 0.5; }

// The caller's state copied for a statement's text, scanned past the statement's opening
// bracket; null after an error (reported already).
StatementState openStatement(char* text, uint32_t position, calcDataRec* data) {
  StatementState copy = copyState(data, position);
  copy->buf = text;
  if (!expect(copy.get(), true, operator_LPAR, "( expected", 1)) return StatementState();
  return copy;
}

// Runs a loop from its condition on until the condition fails; the caller's position then
// stands behind the body. A for's step follows the condition and runs after each pass of
// the body; a while is a for without the step.
// After a pass a loop may go on from its kept parts (RunPreparedLoop), and from the start when
// they were kept before; it ends as its own pass ends it.
bool runLoop(calcDataRec* copy, uint32_t* position, bool withStep) {
  uint32_t conditionPos = copy->pos;
  bool planned = false;
  for (;;) {
    LoopRun prepared = gKeepStates ? RunPreparedLoop(copy, conditionPos, withStep) : LoopRun::notPrepared;
    if (prepared == LoopRun::failed) return false;
    if (prepared == LoopRun::ended) break;
    copy->pos = conditionPos;
    if (!evaluate(copy, nullptr, true)) return false;
    uint32_t stepPos = copy->pos;
    if (withStep && !skipexpression(copy, false)) return false;
    if (!expect(copy, false, operator_RPAR, ") expected", 2)) return false;
    if (!conditionHolds(copy)) break;
    LoopPositions at;
    at.condition = conditionPos;
    at.step = stepPos;
    at.body = copy->pos;
    at.rparStart = copy->pos_before_scan;
    at.vSp = copy->v_sp;
    at.withStep = withStep;
    if (!evaluate(copy, nullptr, true)) return false;
    if (withStep) {
      copy->pos = stepPos;
      if (!evaluate(copy, nullptr, true)) return false;
    }
    if (!planned && gKeepStates) planned = KeepLoopPlan(copy, at);
  }
  if (!skipexpression(copy, false)) return false;
  *position = copy->pos;
  return true;
}

// Skips a nested for, while or setup as one unit: its bracketed part (whose ';' do not end
// anything) and then its body.
bool skipBracketsAndBody(calcDataRec* data) {
  uint32_t resume = data->pos;
  data->v_sp = 0;
  data->o_sp = 0;
  t_operator token = scan(data, false);
  if (token != operator_LPAR) {
    data->pos = resume;  // not a statement form; the caller sees the text as it stands
    return true;
  }
  int32_t depth = 1;
  while (depth > 0) {
    data->v_sp = 0;
    data->o_sp = 0;
    uint32_t before = data->pos;
    token = scan(data, false);
    if (token == operator_END) {
      data->pos = before;
      return true;
    }
    if (token == operator_LPAR) ++depth;
    else if (token == operator_RPAR) --depth;
  }
  return skipexpression(data, false);
}

}  // namespace

void SetStatementStatesKept(bool on) {
  gKeepStates = on;
  for (auto& state : gStates) state.reset();
}

bool EnterStatement(calcDataRec* data, int32_t start, int32_t end) {
  if (gNesting >= kMaxStatementNesting) {
    error(data, start, end, kStatementNestingText, kStatementNestingError);
    return false;
  }
  ++gNesting;
  return true;
}

void LeaveStatement() {
  if (gNesting > 0) --gNesting;
}

int StatementNesting() { return gNesting; }

namespace {

// A part of the prepared text skipped again and again is scanned once: what its skip leaves is
// the pushes of its operands (each onto the emptied stack) and where the scan ends. Kept only
// when the skip holds no statement and no scan in it reported an error.
struct KeptSkip {
  std::vector<KeptPush> pushes;
  std::vector<KeptPush*> names;
  uint32_t epoch = 0;
  uint32_t pos = 0, posBeforeScan = 0;
  int32_t vSp = 0;
};

constexpr uint8_t kSkipRecordingAttempts = 4;
PreparedTable<KeptSkip> gSkips;

// The plain skip's scans, written down; given up at anything that is not a plain operand.
struct SkipRecorder {
  std::unique_ptr<KeptSkip> skip{new KeptSkip};

  void scanned(const calcDataRec* data, t_operator token) {
    if (!skip) return;
    if (token == operator_ERROR) return skip.reset();
    if (token != operator_OPERAND && token != operator_FUNC) return;
    const PreparedToken* t = LastScanPrepared();
    if (t == nullptr) return skip.reset();
    KeptPush p;
    p.start = data->pos_before_scan;
    p.end = data->pos;
    switch (t->pushed) {
      case PreparedPush::number: p.kind = KeptPush::aNumber; p.number = t->number; break;
      case PreparedPush::text: p.kind = KeptPush::aText; p.text = t->text; break;
      case PreparedPush::name:
        p.kind = KeptPush::aName;
        p.sym = data->v_stack[data->v_sp - 1].var;
        if (p.sym == nullptr || p.sym != t->sym) return skip.reset();
        p.tag = p.sym->tag;
        p.text = t->text;
        p.hash = t->hash;
        break;
      default: return skip.reset();
    }
    skip->pushes.push_back(std::move(p));
  }
};

bool skipPlain(calcDataRec* data, bool elseStatement, SkipRecorder* rec);

}  // namespace

bool skipexpression(calcDataRec* data, bool elseStatement) {
  const uint32_t identity = PreparedTextIdentity(data->buf, data->expression_size);
  const uint32_t from = data->pos;
  PreparedSlot* slot =
      global_setup_phase ? nullptr : gSkips.slot(identity, data->expression_size, from, elseStatement);
  if (slot == nullptr) return skipPlain(data, elseStatement, nullptr);
  if (slot->index >= 0) {
    KeptSkip& k = gSkips.of(*slot);
    if (keptNamesHold(k.names, &k.epoch)) {
      for (const KeptPush& p : k.pushes) {
        data->v_sp = 0;
        data->o_sp = 0;
        pushKept(data, p);
      }
      data->v_sp = k.vSp;
      data->o_sp = 0;
      data->pos = k.pos;
      data->pos_before_scan = k.posBeforeScan;
      return true;
    }
    return skipPlain(data, elseStatement, nullptr);
  }
  if (slot->failures >= kSkipRecordingAttempts) return skipPlain(data, elseStatement, nullptr);
  SkipRecorder rec;
  rec.skip->epoch = symbol::epoch;
  bool ok = skipPlain(data, elseStatement, &rec);
  // Nested skips may have kept theirs meanwhile: the slot is looked up again.
  slot = gSkips.again(identity, from, elseStatement);
  if (slot == nullptr) return ok;
  if (!ok || !rec.skip || rec.skip->epoch != symbol::epoch) {
    gSkips.failed(slot);
    return ok;
  }
  KeptSkip& k = *rec.skip;
  k.pos = data->pos;
  k.posBeforeScan = data->pos_before_scan;
  k.vSp = data->v_sp;
  for (KeptPush& p : k.pushes)
    if (p.kind == KeptPush::aName) k.names.push_back(&p);
  gSkips.keep(slot, std::move(rec.skip));
  return ok;
}

namespace {

bool skipPlain(calcDataRec* data, bool elseStatement, SkipRecorder* rec) {
  int32_t braces = 0, parens = 0;
  for (;;) {
    data->v_sp = 0;
    data->o_sp = 0;
    uint32_t before = data->pos;
    t_operator token = scan(data, false);
    if (rec != nullptr) rec->scanned(data, token);
    const symbol* statement = statementSymbol(data, token);
    if (statement != nullptr) {
      if (rec != nullptr) rec->skip.reset();
      NestingGuard guard(data, at(data->pos_before_scan), at(data->pos));
      if (!guard.entered()) return false;
      if (statement->statement() == &_if) {
        if (!skipexpression(data, false)) return false;
        data->v_sp = 0;
        data->o_sp = 0;
        uint32_t afterIf = data->pos;
        t_operator next = scan(data, false);
        if (isStatement(data, next, &_else)) {
          if (!skipexpression(data, true)) return false;
        } else {
          data->pos = next == operator_END ? afterIf : data->pos_before_scan;
        }
      } else if (statement->statement() != &_else) {
        if (!skipBracketsAndBody(data)) return false;
      }
      if (braces == 0) return true;
      continue;
    }
    switch (token) {
      case operator_END:
        data->pos = before;
        return true;
      case operator_NEXTEXP:
        if (braces == 0) {
          if (elseStatement) data->pos = data->pos_before_scan;
          return true;
        }
        break;
      case operator_LPAR: ++parens; break;
      case operator_RPAR:
        if (--parens < 0) {
          data->pos = data->pos_before_scan;
          return true;
        }
        break;
      case operator_LDEEPAR: ++braces; break;
      case operator_RDEEPAR:
        --braces;
        if (braces == 0) return true;
        if (braces < 0) {
          data->pos = data->pos_before_scan;
          return true;
        }
        break;
      default: break;
    }
  }
}

}  // namespace

namespace {

PreparedTable<IfShape> gIfShapes;

// What a successful run of an if found about its parts, kept while they stay where they were.
void noteIfShape(const calcDataRec* data, uint32_t keywordEnd, const IfShape& found, bool held) {
  if (!gKeepStates || global_setup_phase) return;
  PreparedSlot* slot = gIfShapes.slot(PreparedTextIdentity(data->buf, data->expression_size),
                                      data->expression_size, keywordEnd, false);
  if (slot == nullptr) return;
  if (slot->index < 0) {
    std::unique_ptr<IfShape> shape(new IfShape(found));
    shape->end[0] = shape->end[1] = 0;
    gIfShapes.keep(slot, std::move(shape));
  }
  IfShape& kept = gIfShapes.of(*slot);
  if (kept.condition != found.condition || kept.then != found.then ||
      kept.hasElse != found.hasElse || kept.otherwise != found.otherwise ||
      kept.harmlessEnd != found.harmlessEnd || kept.nesting != found.nesting) {
    kept.end[0] = kept.end[1] = 0;  // not one shape: never planned
    kept.condition = 0;
    return;
  }
  kept.end[held ? 1 : 0] = found.end[held ? 1 : 0];
}

}  // namespace

const IfShape* KeptIfShape(uint32_t identity, uint32_t keywordEnd) {
  PreparedSlot* slot = gIfShapes.again(identity, keywordEnd, false);
  if (slot == nullptr || slot->index < 0) return nullptr;
  const IfShape& shape = gIfShapes.of(*slot);
  return shape.condition != 0 ? &shape : nullptr;
}

bool _if(char* text, uint32_t* position, calcDataRec* data) {
  const uint32_t keywordEnd = *position;
  NestingGuard guard(data, keywordStart(data), at(*position));
  if (!guard.entered()) return false;
  IfShape shape;
  shape.nesting = gNesting;
  StatementState copy = openStatement(text, *position, data);
  if (!copy) return false;
  shape.condition = copy->pos;
  if (!evaluate(copy.get(), nullptr, true)) return false;
  if (!expect(copy.get(), false, operator_RPAR, ") expected", 2)) return false;
  shape.then = copy->pos;
  bool holds = conditionHolds(copy.get());
  if (holds) {
    if (!evaluate(copy.get(), nullptr, true)) return false;
  } else if (!skipexpression(copy.get(), false)) {
    return false;
  }
  *position = copy->pos;

  copy->v_sp = 0;
  copy->o_sp = 0;
  t_operator next = scan(copy.get(), true);
  if (isStatement(copy.get(), next, &_else)) {
    shape.hasElse = true;
    shape.otherwise = copy->pos;
    if (holds) {
      if (!skipexpression(copy.get(), true)) return false;
    } else if (!evaluate(copy.get(), nullptr, true)) {
      return false;
    }
    *position = copy->pos;
  } else {
    shape.harmlessEnd = next == operator_RDEEPAR || next == operator_END;
  }
  shape.end[holds ? 1 : 0] = *position;
  noteIfShape(data, keywordEnd, shape, holds);
  return true;
}

bool _else(char*, uint32_t* position, calcDataRec* data) {
  error(data, at(*position), at(*position), "ELSE without IF", 26);
  return false;
}

bool _for(char* text, uint32_t* position, calcDataRec* data) {
  NestingGuard guard(data, keywordStart(data), at(*position));
  if (!guard.entered()) return false;
  StatementState copy = openStatement(text, *position, data);
  if (!copy) return false;
  if (!evaluate(copy.get(), nullptr, true)) return false;
  return runLoop(copy.get(), position, true);
}

bool _while(char* text, uint32_t* position, calcDataRec* data) {
  NestingGuard guard(data, keywordStart(data), at(*position));
  if (!guard.entered()) return false;
  StatementState copy = openStatement(text, *position, data);
  if (!copy) return false;
  return runLoop(copy.get(), position, false);
}

bool _setup(char* text, uint32_t* position, calcDataRec* data) {
  NestingGuard guard(data, keywordStart(data), at(*position));
  if (!guard.entered()) return false;
  // Every assignment to a source variable goes to the host at once while the block runs, and
  // only while it runs: a failed setup must not leave later writes immediate.
  struct SetupPhase {
    SetupPhase() { global_setup_phase = true; }
    ~SetupPhase() { global_setup_phase = false; }
  } phase;
  StatementState copy = openStatement(text, *position, data);
  if (!copy) return false;
  if (!expect(copy.get(), true, operator_RPAR, ") expected", 2)) return false;
  if (data->CalcData == nullptr || data->CalcData->frame != 0) {
    if (!skipexpression(copy.get(), false)) return false;
    *position = copy->pos;
    return true;
  }
  if (!evaluate(copy.get(), nullptr, true)) return false;
  // In frame 0 the set-up is all that runs.
  *position = copy->expression_size;
  return true;
}
