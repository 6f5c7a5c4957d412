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

#endif
