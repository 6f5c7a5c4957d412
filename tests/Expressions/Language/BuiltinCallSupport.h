#ifndef BUILTINCALLSUPPORT_H
#define BUILTINCALLSUPPORT_H

// Calls a generic built-in directly, with its arguments on a real value stack, and records
// the errors it reports.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CalculatorDataRec.h"
#include "ExprFunctionTypes.h"
#include "ExpressionErrorRec.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"

namespace builtin_test {

// One argument as the evaluator would leave it on the stack.
struct Arg {
  t_value tag = value_FLOAT;
  double x = 0, y = 0, z = 0, a = 0;
  int32_t member = 0;
  std::string text;
  int32_t pos = 0, posEnd = 0;
  symbol* var = nullptr;  // the variable the value was loaded from
};

inline Arg F(double x) {
  Arg arg;
  arg.x = x;
  return arg;
}
inline Arg V(double x, double y, double z) {
  Arg arg;
  arg.tag = value_VECTOR;
  arg.x = x;
  arg.y = y;
  arg.z = z;
  return arg;
}
inline Arg V4(double x, double y, double z, double a) {
  Arg arg = V(x, y, z);
  arg.tag = value_VECTOR4;
  arg.a = a;
  return arg;
}
inline Arg S(const std::string& text) {
  Arg arg;
  arg.tag = value_STRING;
  arg.text = text;
  return arg;
}
inline Arg None() {
  Arg arg;
  arg.tag = value_NONE;
  return arg;
}
// The value of a variable as the evaluator loads it: its contents, with var set.
inline Arg Var(symbol* s) {
  Arg arg;
  const value& v = *s->GetValue();
  arg.tag = v.tag;
  arg.x = v.floatval.x;
  arg.y = v.floatval.y;
  arg.z = v.floatval.z;
  arg.a = v.floatval_a;
  arg.member = v.member;
  arg.text = std::string(reinterpret_cast<const char*>(v.string + 1), v.string[0]);
  arg.var = s;
  return arg;
}
inline Arg Member(Arg arg, int32_t member) {
  arg.member = member;
  return arg;
}

struct ReportedError {
  int32_t code;
  std::string text;
  uint32_t start, end;
};

class BuiltinCall {
 public:
  BuiltinCall() : data_(new calcDataRec), calc_(new CalculatorDataRec) {
    std::memset(calc_.get(), 0, sizeof(CalculatorDataRec));
    calc_->ErrorCallback = &BuiltinCall::Record;
    calc_->theData = reinterpret_cast<PluginDataRec*>(this);
    data_->CalcData = calc_.get();
    // A text long enough for every argument range used by the tests.
    text_.assign(200, ' ');
    data_->buf = &text_[0];
    data_->expression_size = static_cast<uint32_t>(text_.size());
  }

  // Puts the slot and the arguments on the stack (each argument i covers the text range
  // 10 i .. 10 i + 5 unless it says otherwise) and calls f.
  bool Run(ExprFunction f, std::initializer_list<Arg> args) {
    value* stack = data_->v_stack;
    stack[0].setFloat(0);
    stack[0].pos = 1;
    stack[0].posEnd = 4;
    int32_t i = 1;
    for (const Arg& arg : args) {
      value& v = stack[i];
      v.setFloat(0);
      v.floatval = DCoordinate{arg.x, arg.y, arg.z};
      v.floatval_a = arg.a;
      v.tag = arg.tag;
      v.member = arg.member;
      v.var = arg.var;
      v.string[0] = static_cast<unsigned char>(arg.text.size());
      std::memcpy(v.string + 1, arg.text.data(), arg.text.size());
      v.pos = arg.posEnd != 0 ? arg.pos : 10 * i;
      v.posEnd = arg.posEnd != 0 ? arg.posEnd : 10 * i + 5;
      ++i;
    }
    return f(stack, static_cast<int32_t>(args.size()), data_.get());
  }

  value& result() { return data_->v_stack[0]; }
  value& arg(int i) { return data_->v_stack[i]; }
  calcDataRec* data() { return data_.get(); }
  const std::vector<ReportedError>& errors() const { return errors_; }

 private:
  static void Record(PluginDataRec* theData, ExpressionErrorRec* rec) {
    BuiltinCall* self = reinterpret_cast<BuiltinCall*>(theData);
    self->errors_.push_back(
        ReportedError{rec->ID, rec->explanationString, rec->textStartOfs, rec->textEndOfs});
  }

  std::unique_ptr<calcDataRec> data_;
  std::unique_ptr<CalculatorDataRec> calc_;
  std::string text_;
  std::vector<ReportedError> errors_;
};

inline std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace builtin_test

#endif
