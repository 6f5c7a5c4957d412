/*
 * Turns an expression's text into two C++ texts. WalkText runs walkForCompiler over it and copies
 * the findings into a WalkedText; WriteCppFiles passes these, with the sources, to the two
 * writers, so the walk has to come first.
 */
#include "TextTranslation.h"

#include <memory>

#include "CalculatorDataRec.h"
#include "CompileWalk.h"
#include "calcDataRec.h"

bool WalkText(CalculatorDataRec* calcData, const std::vector<CppSource>& sources, WalkedText* walked) {
  std::vector<std::string> names;
  std::vector<int32_t> kinds;
  for (const CppSource& s : sources) {
    names.push_back(CppVariableName(s.variablename));
    // The number classes the compiled types read the channel as.
    const std::string word = CppTypeWord(s.channelType);
    // The blank at the end is part of the type word; a word that matches none of the three gives
    // 0.
    kinds.push_back(word == "indexed_double " ? 1 : word == "indexed_vec " ? 2 : word == "indexed_vec4 " ? 3 : 0);
  }
  // Taken only once names is complete: a growing vector moves its strings, which would leave
  // earlier pointers dangling.
  std::vector<const char*> pointers;
  for (const std::string& n : names) pointers.push_back(n.c_str());

  std::unique_ptr<calcDataRec> state(new calcDataRec());
  state->CalcData = calcData;
  state->buf = calcData->expression;
  state->expression_size = calcData->expression_size;
  CompileForm found;
  // On a refusal walked stays as it came in; on success the findings are appended to whatever it
  // holds.
  if (!walkForCompiler(state.get(), pointers.data(), int32_t(pointers.size()), &found, kinds.data())) return false;
  for (const CompileUnit& f : found.units)
    walked->faults.push_back(CppFault{f.start, f.end, f.statementStart, f.statementEnd, f.code,
                                      f.text != nullptr ? f.text : "", f.errorStart, f.errorEnd});
  for (const CompileEdit& e : found.edits) walked->edits.push_back(CppEdit{e.start, e.end, e.text, e.after});
  for (const CompileVariable& v : found.variables)
    walked->variables.push_back(CppVariable{v.name, v.kind, v.flagged});
  return true;
}

bool WriteCppFiles(const char* text, uint32_t size, const unsigned char digest[16],
                   const std::vector<CppSource>& sources, const WalkedText& walked,
                   std::string* prefix, std::string* cpp) {
  // Written into local streams first, so that a failure in either writer leaves both outputs as
  // they were.
  StringCppStream p, c;
  if (!WritePrefixHeader(p, digest, sources, walked.variables) ||
      !WriteCppFile(c, text, size, sources, walked.faults, walked.edits))
    return false;
  *prefix = std::move(p.text);
  *cpp = std::move(c.text);
  return true;
}
