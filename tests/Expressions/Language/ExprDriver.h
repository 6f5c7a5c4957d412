#ifndef EXPRDRIVER_H
#define EXPRDRIVER_H

#include <cstdint>
#include <string>
#include <vector>

#include "value.h"

// One source channel of the evaluated instance.
struct DriverSource {
  std::string variableName;  // "pos", "cube.position", "pos.X", ...
  int32_t type = 1;          // 1 float, 2 vec, 3 vec4
  int32_t channelnum = 200;
  double value[4] = {0, 0, 0, 0};
  // Read at frame f (name[f]), every component is value + f * slope.
  double slope = 1.0;
};

// What to evaluate and in which frame.
struct DriverRun {
  std::string text;
  int32_t frame = 0;
  double fps = 25;
  int32_t totalFrames = 100;
  double startTime = 0;
  int32_t childGroups = 0;
  bool strict = false;
  bool pixlor = false;
  std::vector<DriverSource> sources;
  std::vector<std::string> hostChannels;  // host channels that linking finds by name
  std::string myName = "this";            // the instance's object name
  // The run is interrupted (error 1001) after this long, or after this many tokens.
  double timeLimitSeconds = 5;
  int64_t tokenLimit = 0;
  // The keys are looked at every this many tokens (0: at every token, as for a free input);
  // tokenLimit then counts the looks.
  int32_t tokensBetweenLooks = 0;
  // Run as inside a setup statement: writes to source variables go to the host at once.
  bool setupPhase = false;
  // Keep the user variables of the previous run (the frame empties them per frame).
  bool keepVariables = false;
};

struct DriverError {
  int32_t code = 0;
  std::string text;
  uint32_t start = 0, end = 0, line = 0;
  std::string before, middle, after;
};

struct ExpressionErrorRec;

// An error report of the language, as the driver keeps it.
DriverError ToDriverError(const ExpressionErrorRec& rec);

struct DriverVariable {
  std::string name;
  std::string shown;  // as Format prints it: 7, (4, 5, 5), "text", ...
  t_value tag = value_NONE;
  double x = 0, y = 0, z = 0, a = 0;
  std::string text;
};

struct DriverResult {
  bool ok = false;
  std::vector<DriverError> errors;  // every report, in order; the last one stopped a failed run
  std::vector<DriverVariable> variables;  // user variables the text set, by name
  DriverVariable result;                  // value of the last statement
  std::vector<DriverSource> sources;      // the source records as calc left them
  std::vector<int32_t> sourcesChanged;
  std::vector<int32_t> indexedFrames;     // frames asked for by name[i]
  std::vector<int32_t> positionFrames;    // frames asked for by coord
  std::vector<std::string> linked;        // channels added while scanning
  std::vector<std::string> tempChannels;  // custom channels created while scanning
  std::vector<std::string> console;       // debugger output
  std::vector<std::string> debugMessages;
  struct KeyWrite {
    int32_t channelReference;
    uint32_t dataType;
    double values[4];
  };
  std::vector<KeyWrite> keyWrites;  // 'SCHK' requests
  int beeps = 0;

  const DriverVariable* variable(const std::string& name) const;
  const DriverError* lastError() const { return errors.empty() ? nullptr : &errors.back(); }
};

// Evaluates texts as the plug-in frame does for one frame: the system tables are filled once,
// the user variables are emptied before each run (unless kept), and the test host answers the
// frame's callbacks. Not reentrant; one driver at a time.
DriverResult RunExpression(const DriverRun& run);
// Fills the system table once (RunExpression does it on its first call), so that tests can add
// built-ins of their own.
void PrepareDriverTables();

// "x = 15" per variable, or "error 60 "unknown member" at 1..3 (line 1)", plus the console
// lines, links and beeps.
std::string FormatResult(const DriverResult& result);
// A number as the driver prints it (shortest form that reads back).
std::string FormatNumber(double d);
std::string FormatValue(const value& v);

#endif
