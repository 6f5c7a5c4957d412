#ifndef EXPRINPUT_H
#define EXPRINPUT_H

#include <cstdint>

// The key state that stops a running evaluation (Shift with Escape, error 1001). Each query
// answers whether the key is down or was pressed since the last query, as the platform's
// asynchronous key state does. The default input never reports a key.
class ExprInput {
 public:
  virtual ~ExprInput() = default;
  virtual bool ShiftPressed();
  virtual bool EscapePressed();
  // How often the input is worth asking. An input whose query is costly (a round trip to a
  // display) answers the milliseconds that may pass between two queries; 0, the default,
  // asks at every token.
  virtual int32_t MillisecondsBetweenQueries() const;
};

ExprInput* ExprGetInput();
// The next look asks the new input at once.
void ExprSetInput(ExprInput* input);

// Whether Shift and Escape are both down. An input with an interval is asked at most once
// per interval; in between the keys read as up.
bool ExprStopKeysDown();

// The evaluator looks at the keys at some tokens only: at every token for an input asked
// freely, every kTokensBetweenClockReads tokens otherwise (a clock read costs as much as a few
// dozen prepared tokens; 256 of them take a few microseconds).
constexpr int32_t kTokensBetweenClockReads = 256;
extern int32_t gExprTokensBeforeLook;
extern int32_t gExprTokensBetweenLooks;
inline bool ExprTimeToLook() {
  if (--gExprTokensBeforeLook > 0) return false;
  gExprTokensBeforeLook = gExprTokensBetweenLooks;
  return true;
}

#endif
