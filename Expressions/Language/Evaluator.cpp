#include "Evaluator.h"

#include <cmath>

#include "CalculatorDataRec.h"
#include "ExprError.h"
#include "ExprGlobals.h"
#include "ExprInput.h"
#include "Operators.h"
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

bool evaluationInterrupted(calcDataRec* data, int32_t start, int32_t end) {
  if (global_IsPixlor) return false;
  if (!ExprStopKeysDown()) return false;
  error(data, start, end, "calculation interrupted by user", 1001);
  return true;
}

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

bool evaluate(calcDataRec* data, char* expression, bool evaluate1) {
  if (expression != nullptr) {
    data->buf = expression;
    data->pos = 0;
  }
  EvaluationScope scope(data, expression != nullptr);
  resetStacks(data);
  bool operand = true;
  int32_t parens = 0, brackets = 0, braces = 0;

  for (;;) {
    t_operator token = scan(data, operand);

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
      case operator_LDEEPAR: ++braces; continue;
      case operator_RDEEPAR:
        if (--braces < 0) {
          errorToken(data, "unmatched }", 6);
          return false;
        }
        if (braces == 0 && evaluate1) token = operator_END;
        else continue;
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
          if (!selectMember(data, top)) return false;
          break;
        default:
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
