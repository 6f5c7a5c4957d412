#ifndef OPERATORS_H
#define OPERATORS_H

#include "t_operator.h"

struct calcDataRec;

// Applies a popped arithmetic, comparison, logical, increment, assignment or declaration
// operator to the top of data's value stack: the result replaces the left (or only) operand
// and a right operand is popped. Any other operator is error 25 "syntax error". Answers false
// after reporting an error.
bool reduceOperator(calcDataRec* data, t_operator op);

#endif
