#ifndef INTERPRETER_H
#define INTERPRETER_H

#include <cstdint>

struct calcDataRec;

// Evaluates the instance's expression for one frame: seeds the random generator from the
// frame, sets the system variables (frame, fps, time, childgroups, ispixlor, ismovicor,
// totalframes, starttime), binds the source channels to variables, runs the whole text and
// copies the variables the text changed back into the source records. data->CalcData and
// data->expression_size must be set. Answers the result of the evaluation.
bool calc(calcDataRec* data);

// The process-wide random generator: state = state x 1103515245 + 12345 (32 bits); myrand
// answers bits 16 to 30 of the new state (0 to 32767).
uint32_t myrand();
void mysrand(uint32_t seed);

// Seeds the generator as every evaluation of that frame (0-based) starts: the same frame
// draws the same numbers, another frame others.
void seedForFrame(int32_t frame);

// The system variables calc sets before every run, in order: RV_SYSTEM_VARIABLES(X) calls
// X(name, number) with number an expression of the CalculatorDataRec that the includer names
// RV_CALC. Compiled expressions set theirs from the same list.
#define RV_SYSTEM_VARIABLES(X)                           \
  X(frame, (RV_CALC).frame)                              \
  X(fps, (RV_CALC).fps)                                  \
  X(time, (RV_CALC).time)                                \
  X(childgroups, (RV_CALC).childGroups)                  \
  X(ispixlor, (RV_CALC).IsPixlor)                        \
  X(ismovicor, (RV_CALC).IsPixlor == 0 ? 1.0 : 0.0)      \
  X(totalframes, (RV_CALC).totalFrames)                  \
  X(starttime, (RV_CALC).startTime)

bool isSystemVariable(const char* name);

#endif
