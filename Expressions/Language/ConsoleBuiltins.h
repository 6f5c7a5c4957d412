#ifndef CONSOLEBUILTINS_H
#define CONSOLEBUILTINS_H

#include <cstdint>

class value;
struct calcDataRec;

// Built-ins of the generic class (see ExprFunction).
// "console": prints its arguments after "RV: " to the debug outputs; answers 0.
bool _consolemsg(value* stack, int32_t argcount, calcDataRec* data);
// "coord" (position variable [, frame]): the world position of the variable's object.
bool _coord(value* stack, int32_t argcount, calcDataRec* data);
// "beep": the system beep; answers 0.
bool _beep(value* stack, int32_t argcount, calcDataRec* data);

#endif
