/*
 * Sets up one expression in memory so that a test can drive the tokenizer or the evaluator on it
 * without a host. The constructor links a text buffer, a calcDataRec and a CalculatorDataRec by
 * raw pointers; scan and evaluate then work on that record, errors come back through a static
 * callback, and results are read from the value stack or the symbol table.
 */
#ifndef LANGUAGETESTSUPPORT_H
#define LANGUAGETESTSUPPORT_H

// A language state for tests that call the tokenizer, the evaluator or the statements
// directly: the text, the state record, a CalculatorDataRec whose error callback records.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CalculatorDataRec.h"
#include "ExprDriver.h"
#include "ExpressionErrorRec.h"
#include "Evaluator.h"
#include "Tokenizer.h"
#include "calcDataRec.h"
#include "symbol.h"

class DirectState {
 public:
  explicit DirectState(const std::string& text, bool keepVariables = false)
      : text_(text.begin(), text.end()), data_(new calcDataRec) {
    // The closing zero belongs to the buffer but not to either expression_size: "a=1" fills 4
    // chars and reports 3.
    text_.push_back(0);
    PrepareDriverTables();
    if (!keepVariables) freeUserVars();
    std::memset(&calc_, 0, sizeof calc_);
    calc_.ErrorCallback = &DirectState::Record;
    // Record casts theData back to this object, so the object must stay at its address while calc_
    // is in use.
    calc_.theData = reinterpret_cast<PluginDataRec*>(this);
    calc_.expression = text_.data();
    calc_.expression_size = static_cast<uint32_t>(text.size());
    data_->CalcData = &calc_;
    data_->buf = text_.data();
    data_->expression_size = static_cast<uint32_t>(text.size());
  }

  t_operator scan(bool operand) { return ::scan(data_.get(), operand); }
  bool evaluate(bool evaluate1) { return ::evaluate(data_.get(), text_.data(), evaluate1); }
  bool evaluateOn(bool evaluate1) { return ::evaluate(data_.get(), nullptr, evaluate1); }

  calcDataRec* data() { return data_.get(); }
  CalculatorDataRec& calc() { return calc_; }
  const std::vector<DriverError>& errors() const { return errors_; }
  // v_sp is one past the top, so at least one value must be on the stack.
  const value& top() const { return data_->v_stack[data_->v_sp - 1]; }

  static double Number(const char* name) {
    symbol* s = symbol::find(name);
    // An unknown name gives -12345, which a test can tell from an ordinary result.
    return s != nullptr ? s->val.getFloat() : -12345.0;
  }
  static bool Set(const char* name) {
    symbol* s = symbol::findUser(name);
    return s != nullptr && s->changed;
  }

 private:
  static void Record(PluginDataRec* theData, ExpressionErrorRec* rec) {
    reinterpret_cast<DirectState*>(theData)->errors_.push_back(ToDriverError(*rec));
  }

  std::vector<char> text_;
  std::unique_ptr<calcDataRec> data_;
  CalculatorDataRec calc_;
  std::vector<DriverError> errors_;
};

#endif
