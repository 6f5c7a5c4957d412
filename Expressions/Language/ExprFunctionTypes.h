#ifndef EXPRFUNCTIONTYPES_H
#define EXPRFUNCTIONTYPES_H

#include <cstdint>

#include "DCoordinateArithmetic.h"
#include "HostProc.h"

class value;
struct calcDataRec;

// The shapes of the functions a symbol's func can hold, one per signature class (t_symbol).
// The typed classes get their arguments converted and their result stored by the evaluator:
// a double argument is the argument's getFloat, a DCoordinate argument its getVector; a double
// result is stored with setFloat on the function's own slot (so a member selected there takes
// only that component), a DCoordinate or DCoordinate4 result makes the slot a vec or vec4.
// The evaluator checks the argument count of the typed classes (error 19).
typedef double (*ExprFFunc1)(double);                                // symbol_FFUNC1
typedef double (*ExprFFunc2)(double, double);                        // symbol_FFUNC2
typedef double (*ExprFFunc3)(double, double, double);                // symbol_FFUNC3
typedef DCoordinate (*ExprVVFunc1)(DCoordinate);                     // symbol_VVFUNC1
typedef DCoordinate (*ExprVVFunc2)(DCoordinate, DCoordinate);        // symbol_VVFUNC2
typedef double (*ExprFVFunc1)(DCoordinate);                          // symbol_FVFUNC1
typedef double (*ExprFVFunc2)(DCoordinate, DCoordinate);             // symbol_FVFUNC2
typedef double (*ExprFVFunc3)(DCoordinate, DCoordinate, DCoordinate);  // symbol_FVFUNC3
typedef DCoordinate (*ExprVFFunc3)(double, double, double);          // symbol_VFFUNC3
typedef DCoordinate4 (*ExprV4FFunc4)(double, double, double, double);  // symbol_V4FFUNC4

// symbol_FUNCTION: stack points at the function's own value slot S; the arguments are
// stack[1] .. stack[argcount] in source order (f() passes one void argument). The function
// checks its own arguments, writes its result into stack[0] and answers true; on an error it
// reports through error() and answers false, which stops the evaluation. The evaluator pops
// the arguments and clears stack[0].var afterwards.
typedef bool (*ExprFunction)(value* stack, int32_t argcount, calcDataRec* data);

// symbol_STRUCTFUNC, a statement: called when its keyword is scanned where an operand is
// expected, with the text, the caller's scan position (behind the keyword) and the caller's
// state; on success it sets *position to where the caller goes on.
typedef bool (*ExprStatement)(char* text, uint32_t* position, calcDataRec* data);

// symbol_INDEXEDVARIABLE: name[i] replaces v by the source channel's value at frame i.
typedef void (*ExprIndexedAccess)(PluginDataRec* theData, value* v, int32_t frame);

// symbol_void_func_void (defined, used by no built-in).
typedef void (*ExprVoidFunc)();

// The untyped form kept in symbol::func; the registration functions of symbol convert.
typedef void (*ExprCodePtr)();

#endif
