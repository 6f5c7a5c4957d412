/*
 * Writes a text answer into stack[0] from the argument in stack[1]; both number built-ins go
 * through one helper, so they answer alike.
 */
#include "ConversionFunctions.h"

#include "StringUtils.h"
#include "value.h"

namespace {

const unsigned char kEmptyText[1] = {0};

bool NumberText(value* stack, int32_t argcount) {
  // Tests argcount first, so stack[1] is read only when an argument was passed.
  const unsigned char* text = argcount >= 1 ? PStrFloatStrBetter(stack[1].getFloat()) : kEmptyText;
  stack[0].setText(text);
  return true;
}

}  // namespace

bool _num2str(value* stack, int32_t argcount, calcDataRec*) { return NumberText(stack, argcount); }

bool _numberstring(value* stack, int32_t argcount, calcDataRec*) {
  return NumberText(stack, argcount);
}

bool _textstring(value* stack, int32_t argcount, calcDataRec*) {
  if (argcount < 1) {
    stack[0].setText(kEmptyText);
    return true;
  }
  stack[0].setText(stack[1].getString());
  return true;
}
