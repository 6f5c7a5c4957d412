#ifndef TOKENIZER_H
#define TOKENIZER_H

#include <cstdint>
#include <string>

#include "t_operator.h"

struct calcDataRec;
class symbol;

// Reads the next token of data's text. Operands are pushed straight onto the value stack (a
// number, a string literal or a variable gives operator_OPERAND, a built-in or statement name
// operator_FUNC). operand tells whether an operand is expected next (unary against binary + and
// -, prefix against postfix ++ and --). Names are resolved while scanning; an unknown dotted
// name asks the plug-in frame to link it and fails with error 34. Errors are reported through
// error() and give operator_ERROR. Not reentrant (one shared name buffer).
t_operator scan(calcDataRec* data, bool operand);

// A text evaluated again and again is scanned once: between BeginPreparedText and
// EndPreparedText, scan replays what it read at the same place before (the same tokens,
// values, names looked up again when the symbol tables changed); what cannot be replayed
// exactly (errors, names not found or read through a text variable) is scanned as before.
// The tokens are kept while the text is unchanged and dropped when it changes.
void BeginPreparedText(const char* text, uint32_t size);
void EndPreparedText();
// Off, every scan reads the text (the plain path, for comparison).
void SetPreparedScanning(bool on);

// What a scan leaves to be replayed at the same place of the same text: the token and its
// extent, and what it pushed: a number, a literal text or a name to look up again (the
// symbol it found is trusted while the symbol tables stay as they were).
enum class PreparedPush : uint8_t { nothing, number, text, name };

struct PreparedToken {
  t_operator token = operator_ERROR;
  PreparedPush pushed = PreparedPush::nothing;
  uint32_t start = 0, end = 0;
  double number = 0;
  uint32_t hash = 0;
  uint32_t epoch = 0;
  symbol* sym = nullptr;
  std::string text;  // a literal's length-prefixed bytes, or a name
};

// The prepared token that the last scan replayed or remembered; null when it was read
// plainly and not remembered (errors, names not found as written, no prepared text).
const PreparedToken* LastScanPrepared();
// The prepared text that scans of the text buf of size characters use now, by a number that
// changes whenever the tokens are dropped; 0 when none is (not armed, another text, the plain
// path).
struct ArmedText {
  const char* buf = nullptr;  // null while no evaluation of a prepared text runs
  uint32_t size = 0;
  uint32_t identity = 0;
};
extern ArmedText gArmedText;
inline uint32_t PreparedTextIdentity(const char* buf, uint32_t size) {
  return buf == gArmedText.buf && buf != nullptr && size == gArmedText.size ? gArmedText.identity : 0;
}

// The first non-blank character at or after offset (NUL at the end), not consumed.
char next_char(const char* text, uint32_t offset);

#endif
