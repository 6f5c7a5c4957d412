#ifndef STATEMENTS_H
#define STATEMENTS_H

#include <cstdint>

struct calcDataRec;

// The control statements (symbol_STRUCTFUNC; see ExprStatement): each works on a private copy
// of the caller's state, parses its own brackets, evaluates conditions and bodies one statement
// at a time and on success moves *position to where the caller goes on. A condition is true
// when its number is at least 0.5.
bool _if(char* text, uint32_t* position, calcDataRec* data);
bool _else(char* text, uint32_t* position, calcDataRec* data);
bool _for(char* text, uint32_t* position, calcDataRec* data);
bool _while(char* text, uint32_t* position, calcDataRec* data);
// setup ( ) statement-or-block: runs the block only in frame 0, writing every assignment to a
// source variable to the host at once, and then ends that frame's evaluation; in other frames
// the block is skipped.
bool _setup(char* text, uint32_t* position, calcDataRec* data);

// Moves data->pos over one statement or bracketed part without evaluating it (names are still
// resolved). With elseStatement an ending ';' is left unread. False when the skipped text nests
// statements deeper than the language allows (error reported).
bool skipexpression(calcDataRec* data, bool elseStatement);

// Statements nest by recursion with a copy of the state per level. Deeper nesting than this
// fails with error kStatementNestingError instead of exhausting the host's stack.
constexpr int kMaxStatementNesting = 100;
constexpr int kStatementNestingError = 62;
extern const char* const kStatementNestingText;  // "statements nested too deeply"

// Every statement function (also setup) brackets its work with these: EnterStatement answers
// false (error reported over start..end) when the nesting limit is reached.
// On (the default), each nesting level keeps one state between statements instead of copying
// the whole record per statement; off, the plain copy.
void SetStatementStatesKept(bool on);

bool EnterStatement(calcDataRec* data, int32_t start, int32_t end);
void LeaveStatement();
int StatementNesting();

// Where the parts of an if of the prepared text stand, as its runs found them: its condition,
// its then part, the part behind else (when there is an else) and where the caller goes on when
// the condition held and when it did not (0 until a run had that outcome). harmlessEnd: without
// else, the token read behind the then part ends a block or the text (reading it again changes
// nothing).
struct IfShape {
  uint32_t condition = 0, then = 0, otherwise = 0;
  uint32_t end[2] = {0, 0};  // [held]
  bool hasElse = false, harmlessEnd = false;
  int nesting = 0;
};
// The shape of the if whose keyword ends at keywordEnd in the prepared text of that identity, or
// null.
const IfShape* KeptIfShape(uint32_t identity, uint32_t keywordEnd);

#endif
