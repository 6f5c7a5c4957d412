#ifndef EXPRESSIONERRORREC_H
#define EXPRESSIONERRORREC_H

#include <cstdint>

// One evaluation error as the plug-in frame keeps and shows it.
struct ExpressionErrorRec {
  int32_t ID;
  char explanationString[256];
  int32_t tickCount;  // set by the receiver
  uint32_t textStartOfs;
  uint32_t textEndOfs;
  uint32_t textLineNum;
  unsigned char textExpressionBefore[256];  // length-prefixed, the line up to the range
  unsigned char textExpressionMiddle[256];  // the range
  unsigned char textExpressionAfter[256];   // the line from the range's end
  int32_t frame;
  char scriptname[1000];
};

#endif
