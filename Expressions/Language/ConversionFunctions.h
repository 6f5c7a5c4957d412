#ifndef CONVERSIONFUNCTIONS_H
#define CONVERSIONFUNCTIONS_H

#include <cstdint>

class value;
struct calcDataRec;

// Built-ins that produce texts. None reports an error; with no argument the text is empty.

// "string" and "numberstring": the first argument's number (its selected component, or x)
// as its brief decimal text: 3, 2.5, 0.3333333333.
bool _num2str(value* stack, int32_t argcount, calcDataRec* data);
bool _numberstring(value* stack, int32_t argcount, calcDataRec* data);
// "textstring": a copy of the first argument's text, whatever its tag.
bool _textstring(value* stack, int32_t argcount, calcDataRec* data);

#endif
