// exprdrive: evaluates one expression text for a frame, fps and source channels and prints
// the variables it set, or the error's code, text and text range.
//
//   exprdrive [--frame N] [--fps F] [--strict] [--pixlor]
//             [--source NAME:TYPE:CHANNEL:x,y,z,a]... [--host NAME]... [--me NAME]
//             (--file PATH | TEXT...)
//
// TYPE is float, vec or vec4. The text's \n, \r, \t, \\ and \xHH escapes are decoded.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ExprCaseFile.h"
#include "ExprDriver.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: exprdrive [--frame N] [--fps F] [--strict] [--pixlor] "
               "[--source NAME:TYPE:CHANNEL:x,y,z,a]... [--host NAME]... [--me NAME] "
               "(--file PATH | TEXT...)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string options;
  std::string text;
  bool haveText = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--frame" || arg == "--fps" || arg == "--source" || arg == "--host" || arg == "--me") {
      const char* v = next();
      if (v == nullptr) return Usage();
      std::string key = arg == "--source" ? "src" : arg.substr(2);
      options += " " + key + "=" + v;
    } else if (arg == "--strict" || arg == "--pixlor") {
      options += " " + arg.substr(2);
    } else if (arg == "--file") {
      const char* path = next();
      if (path == nullptr) return Usage();
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "exprdrive: cannot read %s\n", path);
        return 2;
      }
      std::stringstream all;
      all << in.rdbuf();
      text = all.str();
      haveText = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      text += (text.empty() ? "" : " ") + DecodeCaseText(arg);
      haveText = true;
    }
  }
  if (!haveText) return Usage();

  // The options are those of the case files; one parser serves both.
  DriverRun run;
  std::string why;
  if (!ParseCaseOptions(options, &run, &why)) {
    std::fprintf(stderr, "exprdrive: %s\n", why.c_str());
    return 2;
  }
  run.text = text;
  DriverResult result = RunExpression(run);
  std::fputs(FormatResult(result).c_str(), stdout);
  return result.ok ? 0 : 1;
}
