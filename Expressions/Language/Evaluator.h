#ifndef EVALUATOR_H
#define EVALUATOR_H

#include <cstdint>

#include "value.h"

struct calcDataRec;

// Runs statements of an expression with the operator-priority parser. A non-null expression
// becomes the state's text from its start; null continues at the state's pos (expression_size
// must be right). evaluate1 false runs to the end of the text; true runs one statement and
// stops behind its ';' (outside braces), before an unmatched ')' or a top-level ',', at the end
// of the text or behind the '}' closing braces opened in this call. The last statement's value
// is left in data->result. False: an error was reported.
bool evaluate(calcDataRec* data, char* expression, bool evaluate1);

// On (the default), a text evaluated again is not read again: its tokens are replayed and
// statements keep their states in place between runs, with every result, error and side
// effect as before. Off, the plain path (for comparison).
void SetPreparedEvaluation(bool on);

// The loops of for and while: where a loop's parts stand, as its first pass found them (the
// copy's position and stack height behind the ')' are those the pass left).
struct LoopPositions {
  uint32_t condition = 0, step = 0, body = 0, rparStart = 0;
  int32_t vSp = 0;
  bool withStep = false;
};
enum class LoopRun { notPrepared, ended, failed };
// After a pass of a loop: its parts are kept for the next passes and runs when each is made of
// prepared statements of numbers only (ifs and blocks of them in the body); true when kept.
bool KeepLoopPlan(const calcDataRec* copy, const LoopPositions& at);
// The loop standing at conditionPos run pass after pass from its kept parts, when they are kept
// and their variables hold plain numbers (else notPrepared, nothing done); ended: the condition
// failed, the copy stands behind the ')' as the loop's own pass leaves it, before the body.
LoopRun RunPreparedLoop(calcDataRec* copy, uint32_t conditionPos, bool withStep);

// Stores a changed stack value back into its variable (assignment, ++, --, declarations):
// error 5 "variable expected" without a variable; the variable takes the value (only the
// selected member when one is), is marked changed, and during the setup phase a source channel
// is written to the host at once.
bool writeVariable(calcDataRec* data, value* v);

// The frame an index value asks a source channel for: its number truncated toward zero;
// error 46 "variable index less than 0" below zero.
bool indexFrame(calcDataRec* data, const value& index, int32_t* frame);

// Shift with Escape stops an evaluation (not in the renderer): true after error 1001
// "calculation interrupted by user" was reported over start..end. A costly input is asked at
// most once per its interval (see ExprStopKeysDown).
bool evaluationInterrupted(calcDataRec* data, int32_t start, int32_t end);

#endif
