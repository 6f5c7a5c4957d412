#include "ExprInput.h"

#include <chrono>
#include <climits>

bool ExprInput::ShiftPressed() { return false; }
bool ExprInput::EscapePressed() { return false; }
int32_t ExprInput::MillisecondsBetweenQueries() const { return 0; }

int32_t gExprTokensBeforeLook = INT32_MAX;  // no input to start with
int32_t gExprTokensBetweenLooks = INT32_MAX;

namespace {

ExprInput gNoInput;
ExprInput* gInput = &gNoInput;
int32_t gInterval = 0;  // gInput's
int64_t gLastQuery = INT64_MIN / 2;

int64_t milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ExprInput* ExprGetInput() { return gInput; }

void ExprSetInput(ExprInput* input) {
  gInput = input != nullptr ? input : &gNoInput;
  gInterval = gInput->MillisecondsBetweenQueries();
  gExprTokensBetweenLooks = gInterval > 0 ? kTokensBetweenClockReads : 1;
  // Without an input no key is ever down: the evaluator need not look.
  if (gInput == &gNoInput) gExprTokensBetweenLooks = INT32_MAX;
  gExprTokensBeforeLook = 1;
  gLastQuery = INT64_MIN / 2;
}

bool ExprStopKeysDown() {
  if (gInterval > 0) {
    int64_t now = milliseconds();
    if (now - gLastQuery < gInterval) return false;
    gLastQuery = now;
  }
  // Both keys are asked every time, as the key state reports presses since the last query.
  bool shift = gInput->ShiftPressed();
  bool escape = gInput->EscapePressed();
  return shift && escape;
}
