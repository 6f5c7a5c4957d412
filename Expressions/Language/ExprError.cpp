/*
 * Builds one error record on the stack and passes it to the evaluation's callback. The range is
 * first forced inside the text, then used to cut the affected line into the part before it, the
 * range itself and the part after it. The record is gone once the call returns, so a callback must
 * copy what it wants to keep.
 */
#include "ExprError.h"

#include <cstring>

#include "CalculatorDataRec.h"
#include "ExpressionErrorRec.h"
#include "StringUtils.h"
#include "calcDataRec.h"

void error(calcDataRec* data, int32_t start, int32_t end, const char* message, int32_t code) {
  CalculatorDataRec* calc = data->CalcData;
  if (calc == nullptr || calc->ErrorCallback == nullptr) return;

  ExpressionErrorRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.ID = code;
  size_t messageLength = strnlen(message, sizeof rec.explanationString - 1);
  std::memcpy(rec.explanationString, message, messageLength);
  rec.explanationString[messageLength] = 0;

  // Ranges come from scanning positions; keep them inside the text whatever they say, so that
  // cutting the lines never reads past it.
  const char* text = data->buf != nullptr ? data->buf : "";
  uint32_t size = data->buf != nullptr ? data->expression_size : 0;
  uint32_t from = start < 0 ? 0 : static_cast<uint32_t>(start);
  uint32_t to = end < 0 ? 0 : static_cast<uint32_t>(end);
  // An offset past the text becomes the text's size: with a size of 10, the range 8..25 becomes
  // 8..10.
  if (from > size) from = size;
  if (to > size) to = size;
  rec.textStartOfs = from;
  rec.textEndOfs = to;
  rec.textLineNum = GetLineNum(text, from);
  rec.frame = calc->frame;
  // At 0 no character precedes the range, and from - 1 would wrap to 4294967295.
  if (from == 0) rec.textExpressionBefore[0] = 0;
  else CopyLineUntilStart(rec.textExpressionBefore, text, from - 1);
  // A reversed range gives an empty middle; 255 is the most the length byte can hold.
  uint32_t middle = to > from ? to - from : 0;
  if (middle > 255) middle = 255;
  // An embedded zero byte ends the text as the scanner sees it.
  const void* zero = std::memchr(text + from, 0, middle);
  if (zero != nullptr) middle = static_cast<uint32_t>(static_cast<const char*>(zero) - (text + from));
  rec.textExpressionMiddle[0] = static_cast<unsigned char>(middle);
  std::memcpy(rec.textExpressionMiddle + 1, text + from, middle);
  CopyLineUntilEnd(rec.textExpressionAfter, text, to);
  size_t nameLength = strnlen(data->scriptname, sizeof data->scriptname - 1);
  std::memcpy(rec.scriptname, data->scriptname, nameLength);
  rec.scriptname[nameLength] = 0;

  calc->ErrorCallback(calc->theData, &rec);
}
