/*
 * Three built-ins of the expression language: one writes its arguments as a line to the host, one
 * asks a callback for an object's position at a frame, one makes the host beep. Arguments stand in
 * stack[1] to stack[argcount] and the result goes to stack[0]. Only _coord can fail: it then
 * reports an error over a range of the text and returns false.
 */
#include "ConsoleBuiltins.h"

#include <cstring>

#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "ExprError.h"
#include "ExprHost.h"
#include "StringUtils.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

constexpr size_t kConsoleLength = 255;

// The console line: at most 255 characters; what does not fit is dropped.
class ConsoleLine {
 public:
  ConsoleLine() { text_[0] = 0; }
  void append(const char* s) {
    while (*s != 0 && length_ < kConsoleLength) text_[length_++] = *s++;
    // length_ never passes 255, so the closing zero fits in the last of the 256 bytes.
    text_[length_] = 0;
  }
  void appendNumber(double d) { append(CStrFloatStrBetter(d)); }
  void appendPString(const unsigned char* p) {
    // p[0] is the length and the characters start at p[1].
    for (int i = 1; i <= p[0] && length_ < kConsoleLength; ++i) text_[length_++] = static_cast<char>(p[i]);
    text_[length_] = 0;
  }
  const char* text() const { return text_; }

 private:
  char text_[kConsoleLength + 1];
  size_t length_ = 0;
};

}  // namespace

bool _consolemsg(value* stack, int32_t argcount, calcDataRec*) {
  ConsoleLine line;
  line.append("RV: ");
  // Nothing separates the arguments: the texts ab and cd give "RV: abcd". An argument of no kind
  // tested here adds nothing.
  for (int32_t i = 1; i <= argcount; ++i) {
    const value& v = stack[i];
    if (v.isVector() || v.isVector4()) {
      line.append("<<");
      line.appendNumber(v.floatval.x);
      line.append(",");
      line.appendNumber(v.floatval.y);
      line.append(",");
      line.appendNumber(v.floatval.z);
      if (v.isVector4()) {
        line.append(",");
        line.appendNumber(v.floatval_a);
      }
      line.append(">>");
    } else if (v.isFloat()) {
      line.appendNumber(v.getFloat());
    } else if (v.isString()) {
      line.appendPString(v.string);
    }
  }
  ExprHost* host = ExprGetHost();
  host->DebugOutput(line.text());
  host->DebugMessage(line.text());
  stack[0].setFloat(0.0);
  return true;
}

bool _coord(value* stack, int32_t argcount, calcDataRec* data) {
  const value* first = argcount >= 1 ? &stack[1] : &stack[0];
  const symbol* s = argcount >= 1 ? first->var : nullptr;
  // Without an argument or a channel this stays 0, so the call ends with error 42 before the count
  // check reads stack[1]. Past this test s is not null.
  int32_t channel = s != nullptr && s->channelRec != nullptr ? s->channelRec->chanID.channelnum : 0;
  if (channel != 101 && channel != 103 && channel != 104 && channel != 105) {
    error(data, first->pos, first->posEnd, "must be position variable", 42);
    return false;
  }
  if (argcount != 1 && argcount != 2) {
    error(data, stack[1].pos, stack[argcount].posEnd, "function should take one or two argument(s)", 19);
    return false;
  }
  CalculatorDataRec* calcData = data->CalcData;
  absPositionRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.theData = calcData != nullptr ? calcData->theData : nullptr;
  rec.CalcData = data;
  rec.owner = s->object;
  rec.frame = argcount == 2 ? stack[2].getInteger() : (calcData != nullptr ? calcData->frame : 0);
  rec.position = DCoordinate{0.0, 0.0, 0.0};
  // Without a callback the position stays 0, 0, 0 and the call still succeeds.
  if (calcData != nullptr && calcData->AbsPositionCallback != nullptr)
    calcData->AbsPositionCallback(&rec);

  int32_t selected = first->member;
  stack[0].setVector(rec.position);
  // Channels 103 to 105 decide before the member does: at position 1, 2, 3 channel 104 gives 2.
  // Channel 101 without a member keeps the whole vector.
  if (channel == 103) stack[0].setFloat(rec.position.x);
  else if (channel == 104) stack[0].setFloat(rec.position.y);
  else if (channel == 105) stack[0].setFloat(rec.position.z);
  else if (selected == member_X) stack[0].setFloat(rec.position.x);
  else if (selected == member_Y) stack[0].setFloat(rec.position.y);
  else if (selected == member_Z) stack[0].setFloat(rec.position.z);
  return true;
}

bool _beep(value* stack, int32_t, calcDataRec*) {
  ExprGetHost()->Beep();
  stack[0].setFloat(0.0);
  return true;
}
