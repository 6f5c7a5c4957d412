// ravlex-host: the stand-in animation application. It loads the plug-in library, reads a
// scene, runs the plug-in's project-info rounds for a range of frames and prints what the
// plug-in wrote. See StandIns/README.md.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "HostScene.h"
#include "StandInHost.h"

namespace {

const char kUsage[] =
    "usage: ravlex-host --plugin LIBRARY --scene FILE --home FOLDER [--preferences FOLDER]\n"
    "                   [--temporary FOLDER] [--frames FIRST-LAST] [--renderer]\n"
    "                   [--version RELEASE.REVISION] [--dialog-answer N] [--file-answer PATH]...\n"
    "                   [--mode N] [--trace] [--editor] [--time-limit SECONDS]\n";

bool range(const std::string& text, int32_t* first, int32_t* last) {
  char* end = nullptr;
  long a = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '-') return false;
  const char* second = end + 1;
  long b = std::strtol(second, &end, 10);
  if (end == second || *end != 0 || a < 1 || b < a || b > 100000) return false;
  *first = int32_t(a);
  *last = int32_t(b);
  return true;
}

// 0 (no limit) or a number of seconds up to a day.
bool seconds(const std::string& text, double* out) {
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != 0 || !(d >= 0 && d <= 86400)) return false;
  *out = d;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string plugin, scenePath;
  int32_t first = 1, last = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    bool ok = true;
    if (a == "--plugin") ok = value(&plugin);
    else if (a == "--scene") ok = value(&scenePath);
    else if (a == "--home") ok = value(&options.home);
    else if (a == "--preferences") ok = value(&options.preferences);
    else if (a == "--temporary") ok = value(&options.temporary);
    else if (a == "--frames") ok = value(&v) && range(v, &first, &last);
    else if (a == "--renderer") options.renderer = true;
    else if (a == "--trace") options.trace = true;
    else if (a == "--editor") options.openEditor = true;
    else if (a == "--version") {
      int r = 0, s = 0;
      ok = value(&v) && std::sscanf(v.c_str(), "%d.%d", &r, &s) == 2;
      options.versionRelease = r;
      options.versionRevision = s;
    } else if (a == "--dialog-answer") {
      ok = value(&v);
      options.dialogAnswer = std::atoi(v.c_str());
    } else if (a == "--file-answer") {
      ok = value(&v);
      options.fileAnswers.push_back(v);
    } else if (a == "--mode") {
      ok = value(&v);
      options.projectInfoMode = std::atoi(v.c_str());
    } else if (a == "--time-limit") {
      ok = value(&v) && seconds(v, &options.timeLimit);
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "ravlex-host: unknown argument \"" << a << "\"\n" << kUsage;
      return 2;
    }
    if (!ok) {
      std::cerr << "ravlex-host: " << a << " needs a value of its form\n" << kUsage;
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
