#ifndef EXPRCASEFILE_H
#define EXPRCASEFILE_H

#include <string>
#include <vector>

#include "ExprDriver.h"

// A table of language cases, one per line, in the manner of a language's own test scripts:
//
//   [options] text => expectation; expectation; ...
//
// Options (in brackets, optional): strict, pixlor, frame=N, fps=F,
//   src=NAME:TYPE:CHANNEL:x,y,z,a (TYPE float, vec or vec4), slope=S (the last source changes
//   by S per frame; 1 unless given), host=NAME (a host channel that linking finds), me=NAME
//   (the instance's own name).
// The text runs to the last " => "; \n, \r, \t, \\ and \xHH stand for those bytes.
// Expectations:
//   ok                          the run succeeds
//   NAME = VALUE                the text set NAME to VALUE: a number, (x, y, z), (x, y, z, a),
//                               "text" or void (numbers compare to 1e-9 relative)
//   NAME unset                  the text did not set NAME
//   result = VALUE              the value of the last statement
//   error CODE "TEXT" [@S..E]   the run fails with that last error (and text range)
//   reported CODE               some report had that code (the run may still succeed)
//   console "TEXT"              a debugger output line
//   linked NAME                 a channel was added while scanning
//   frames N,N,...              frames asked for through name[i]
//   keys N                      N channel writes went to the host at once (setup)
// Lines that are empty or start with '#' are comments.
struct ExprCase {
  std::string file;
  int line = 0;
  DriverRun run;
  std::vector<std::string> expectations;
};

// Reads a case file; a malformed line becomes a case whose expectation list holds the single
// entry "malformed: <why>".
std::vector<ExprCase> ReadCaseFile(const std::string& path);

// Checks a result against a case; answers the failed expectations (empty when all hold).
std::vector<std::string> CheckCase(const ExprCase& c, const DriverResult& result);

// Applies the options of a case line ("strict frame=7 src=..."); false and why when one is
// not understood.
bool ParseCaseOptions(const std::string& options, DriverRun* run, std::string* why);

// Decodes the escapes of case texts.
std::string DecodeCaseText(const std::string& text);

#endif
