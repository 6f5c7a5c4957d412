#ifndef TEXTTRANSLATION_H
#define TEXTTRANSLATION_H

#include <cstdint>
#include <string>
#include <vector>

#include "CppTranslation.h"

struct CalculatorDataRec;

// An expression's text on its way to the compiler bundle, as the plug-in takes it there (and
// the benchmarks, which build what the plug-in builds): the language's walk, then the two C++
// files.

// What the walk found that the translation writes besides the text: the parts it marks (each
// statement's range, the interpreter's errors that C++ would not give), the edits that give
// the text the language's meaning in C++, and the variables the text declares.
struct WalkedText {
  std::vector<CppFault> faults;
  std::vector<CppEdit> edits;
  std::vector<CppVariable> variables;
};

// The language's walk over calcData's text (expression, expression_size) in compiler mode,
// with the instance's source channels; a refusal is reported through calcData's ErrorCallback
// as the language reports its errors. Every source must have a type word (CppTypeWord).
bool WalkText(CalculatorDataRec* calcData, const std::vector<CppSource>& sources, WalkedText* walked);

// The prefix header and the C++ file of the text the walk took. False when a write failed.
bool WriteCppFiles(const char* text, uint32_t size, const unsigned char digest[16],
                   const std::vector<CppSource>& sources, const WalkedText& walked,
                   std::string* prefix, std::string* cpp);

#endif
