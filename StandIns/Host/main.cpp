// ravlex-host: the stand-in animation application. It loads the plug-in library, reads a
// scene, runs the plug-in's project-info rounds for a range of frames and prints what the
// plug-in wrote. See StandIns/README.md.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "HostScene.h"
#include "StandInHost.h"

namespace {

// Turns the command line into HostOptions, a plug-in path, a scene path and a frame range, then
// hands them to a HostScene and a StandInHost. The small parsers below report success as a bool
// and write their results through pointers, so one loop in main can treat every option alike. The
// scene is loaded before the host is built, because the host is constructed from it and the
// default frame range comes from it. A wrong command line, a scene that does not load and a
// plug-in that does not load all end with status 2; otherwise the status is what Run returns.
const char kUsage[] =
    "usage: ravlex-host --plugin LIBRARY --scene FILE --home FOLDER [--preferences FOLDER]\n"
    "                   [--temporary FOLDER] [--frames FIRST-LAST] [--renderer]\n"
    "                   [--version RELEASE.REVISION] [--dialog-answer N] [--file-answer PATH]...\n"
    "                   [--mode N] [--trace] [--editor] [--time-limit SECONDS]\n";

// Parses in two steps: the first number must stop exactly at a '-', and the second must reach the
// end of the text. "5-10" gives 5 and 10, while "5", "5-" and "10-5" fail. Nothing is stored on
// failure.
bool range(const std::string& text, int32_t* first, int32_t* last) {
  char* end = nullptr;
  long a = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '-') return false;
  const char* second = end + 1;
  long b = std::strtol(second, &end, 10);
  // No errno check is needed for huge numbers: strtol then yields the largest long, which the
  // limit of 100000 turns away.
  if (end == second || *end != 0 || a < 1 || b < a || b > 100000) return false;
  *first = int32_t(a);
  *last = int32_t(b);
  return true;
}

// A whole number from low to high, the whole of the text.
bool whole(const std::string& text, long low, long high, int32_t* out) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise make a good number fail.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end == text.c_str() || *end != 0 || errno != 0 || v < low || v > high) return false;
  *out = int32_t(v);
  return true;
}

// "RELEASE.REVISION", two whole numbers.
bool version(const std::string& text, int32_t* release, int32_t* revision) {
  size_t dot = text.find('.');
  // The split is at the first dot, so "1.2.3" fails: the second part, "2.3", is not a whole
  // number.
  return dot != std::string::npos && whole(text.substr(0, dot), 0, 9999, release) &&
         whole(text.substr(dot + 1), 0, 9999, revision);
}

// 0 (no limit) or a number of seconds up to a day.
bool seconds(const std::string& text, double* out) {
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  // Written as a negated range test so that "nan", which strtod accepts, is refused too; every
  // comparison with it is false.
  if (end == text.c_str() || *end != 0 || !(d >= 0 && d <= 86400)) return false;
  *out = d;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string plugin, scenePath;
  // A last of 0 means that --frames was not given; range cannot produce it, since it demands at
  // least 1.
  int32_t first = 1, last = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option. At the end of the line it changes nothing and returns false.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    bool ok = true;
    const char* form = nullptr;  // what the value must be, when it is not
    if (a == "--plugin") ok = value(&plugin);
    else if (a == "--scene") ok = value(&scenePath);
    else if (a == "--home") ok = value(&options.home);
    else if (a == "--preferences") ok = value(&options.preferences);
    else if (a == "--temporary") ok = value(&options.temporary);
    else if (a == "--frames") {
      form = "FIRST-LAST, whole numbers from 1 to 100000 with FIRST not above LAST";
      ok = value(&v) && range(v, &first, &last);
    }
    else if (a == "--renderer") options.renderer = true;
    else if (a == "--trace") options.trace = true;
    else if (a == "--editor") options.openEditor = true;
    else if (a == "--version") {
      form = "RELEASE.REVISION, two whole numbers";
      ok = value(&v) && version(v, &options.versionRelease, &options.versionRevision);
    } else if (a == "--dialog-answer") {
      form = "a whole number from -32768 to 32767";
      ok = value(&v) && whole(v, -32768, 32767, &options.dialogAnswer);
    } else if (a == "--file-answer") {
      ok = value(&v);
      options.fileAnswers.push_back(v);
    } else if (a == "--mode") {
      form = "0 or 1";
      ok = value(&v) && whole(v, 0, 1, &options.projectInfoMode);
    } else if (a == "--time-limit") {
      form = "a number of seconds from 0 (no limit) to 86400";
      ok = value(&v) && seconds(v, &options.timeLimit);
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "ravlex-host: unknown argument \"" << Printable(a, 40) << "\"\n" << kUsage;
      return 2;
    }
    if (!ok) {
      // A missing value leaves v empty, while a malformed one is still in v and can be quoted.
      // Options with a form also say what they expect.
      if (i + 1 >= argc && v.empty() && form == nullptr)
        std::cerr << "ravlex-host: " << a << " needs a value\n" << kUsage;
      else if (form != nullptr && !v.empty())
        std::cerr << "ravlex-host: " << a << " takes " << form << ", not \"" << Printable(v, 40) << "\"\n"
                  << kUsage;
      else
        std::cerr << "ravlex-host: " << a << " needs a value" << (form != nullptr ? std::string(": ") + form : "")
                  << "\n" << kUsage;
      return 2;
    }
  }
  if (plugin.empty() || scenePath.empty() || options.home.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.preferences.empty()) options.preferences = options.home;
  if (options.temporary.empty()) options.temporary = options.home;

  HostScene scene;
  std::string error;
  if (!scene.Load(scenePath, &error)) {
    std::cerr << "ravlex-host: " << error << "\n";
    return 2;
  }
  // Without --frames the run covers frame 1 up to the scene's own frame count.
  if (last == 0) last = scene.frames;
  StandInHost host(scene, options);
  if (!host.LoadPlugin(plugin, &error)) {
    std::cerr << "ravlex-host: " << error << "\n";
    return 2;
  }
  int code = host.Run(first, last, std::cout);
  std::cout.flush();
  return code;
}
