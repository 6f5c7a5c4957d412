#ifndef FRAMEFIXTURE_H
#define FRAMEFIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PluginDataRec.h"
#include "StandInHost.h"

// The plug-in frame in this process, driven through its entry point by the stand-in host,
// with home, preferences and temporary folders of the test's own (home holds the plug-in's
// resource files as the build made them).
class FrameTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A host over the scene's text; replaces the previous one.
  StandInHost& MakeHost(const std::string& sceneText, const HostOptions* options = nullptr);
  // Starts the instance of the named plugin object ('INIT', 'ICHN', 'LCHN'); expects 0.
  StandInHost::Instance* Start(const std::string& plugin);
  StandInHost::Instance* StartWith(const std::string& plugin, const std::vector<unsigned char>& data);
  PluginDataRec* Data(StandInHost::Instance* i) const;
  // One frame as the host runs it.
  void RunFrame(int32_t frame);
  void RunFrames(int32_t first, int32_t last);
  void Finish(StandInHost::Instance* i);
  // The values the plug-in wrote, "object.channel@frame = value", in order.
  std::vector<std::string> Writes() const;
  // The compiler bundle as the build made it, in the host's home (before the instance starts,
  // which loads its compiler).
  void InstallBundle();
  // A bundle whose build is the given script (with the real compiler library and headers).
  void InstallBundleWithScript(const std::string& body);

  // Answers requests before the host does: a result >= 0 is the answer, -1 lets the host
  // answer.
  std::function<int32_t(uint32_t, int32_t, void*)> filter;

  std::string scratch, home, preferences, temporary;
  std::unique_ptr<StandInHost> host;
};

uint32_t Code(const char (&c)[5]);
uint32_t CodeOf(const std::string& c);
std::string Text(const unsigned char* p);

#endif
