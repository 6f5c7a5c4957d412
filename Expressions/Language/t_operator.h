#ifndef T_OPERATOR_H
#define T_OPERATOR_H

#include <cstdint>

// The token set. The numbers are fixed: the priority tables and the operator stack use them,
// and the ranges (binary operators from operator_POW, assignments from operator_SET to
// operator_SETPOW, type keywords from operator_FLOAT to operator_VOID) are relied upon.
enum t_operator : uint8_t {
  operator_BEGIN = 0,
  operator_OPERAND,
  operator_ERROR,
  operator_END,
  operator_NEXTEXP,
  operator_LPAR,
  operator_RPAR,
  operator_SYSLPAR,
  operator_SYSRPAR,
  operator_IDXLPAR,
  operator_IDXRPAR,  // 10
  operator_LDEEPAR,
  operator_RDEEPAR,
  operator_FUNC,
  operator_POSTINC,
  operator_POSTDEC,
  operator_MEMBERX,
  operator_MEMBERY,
  operator_MEMBERZ,
  operator_MEMBERA,
  operator_MEMBERR,  // 20
  operator_MEMBERG,
  operator_MEMBERB,
  operator_MEMBERH,
  operator_MEMBERS,
  operator_MEMBERV,
  operator_PREINC,
  operator_PREDEC,
  operator_PLUS,
  operator_MINUS,
  operator_NOT,  // 30
  operator_COM,
  operator_FLOAT,
  operator_VEC,
  operator_VEC4,
  operator_STRING,
  operator_OBJECT,
  operator_DATA,
  operator_VOID,
  operator_POW,
  operator_MUL,  // 40
  operator_DIV,
  operator_MOD,
  operator_ADD,
  operator_SUB,
  operator_ASL,
  operator_ASR,
  operator_LSR,
  operator_GT,
  operator_GE,
  operator_LT,  // 50
  operator_LE,
  operator_EQ,
  operator_NE,
  operator_AND,
  operator_logicAND,
  operator_XOR,
  operator_logicXOR,
  operator_OR,
  operator_logicOR,
  operator_SET,  // 60
  operator_SETADD,
  operator_SETSUB,
  operator_SETMUL,
  operator_SETDIV,
  operator_SETMOD,
  operator_SETASL,
  operator_SETASR,
  operator_SETLSR,
  operator_SETAND,
  operator_SETXOR,  // 70
  operator_SETOR,
  operator_SETPOW,
  operator_COMMA,
  operator_TERMINALS
};

#endif
