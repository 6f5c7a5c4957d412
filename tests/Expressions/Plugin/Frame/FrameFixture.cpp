#include "FrameFixture.h"

#include <filesystem>
#include <fstream>

#include "ExprInput.h"
#include "KeyState.h"
#include "Manual.h"
#include "PluginMain.h"
#include "PluginSupport.h"

namespace fs = std::filesystem;

namespace {

// The host procedure is a plain function that carries no test pointer, so it finds the running
// test here. SetUp sets it and TearDown clears it; while it is null, requests go straight to the
// host.
FrameTest* gCurrent = nullptr;

int32_t Filtered(uint32_t request, int32_t size, void* record) {
  if (gCurrent != nullptr && gCurrent->filter) {
    int32_t answer = gCurrent->filter(request, size, record);
    if (answer >= 0) return answer;
  }
  return StandInHost::HostProc(request, size, record);
}

// The frame's callback goes through the filter: the instances' host procedure is replaced in
// every record the plug-in receives.
int32_t FilteredMain(uint32_t selector, int32_t size, PluginInfoRec* record) {
  // A record smaller than PluginInfoRec is passed on untouched, because setting the field could
  // write past its end.
  if (record != nullptr && size >= int32_t(sizeof(PluginInfoRec))) record->theHostProc = &Filtered;
  return RavlexMain(selector, size, record);
}

}  // namespace

uint32_t Code(const char (&c)[5]) { return ExprFourCC(c); }
// Packs up to four characters, the first one highest: "REAL" gives 0x5245414C. A shorter text is
// not padded, so "AB" gives 0x4142.
uint32_t CodeOf(const std::string& c) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < c.size(); ++i) v = (v << 8) | uint8_t(c[i]);
  return v;
}
std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void FrameTest::SetUp() {
  gCurrent = this;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  scratch = (fs::current_path() / (std::string(info->test_suite_name()) + "." + info->name())).string();
  for (char& c : scratch)
    if (c == '/' && false) c = '_';
  // Leftovers of a run that was cut short must go first: copy_file below fails on a file that
  // already exists.
  fs::remove_all(scratch);
  home = scratch + "/ZA Dodurar/plug-ins";
  preferences = scratch + "/prefs";
  temporary = scratch + "/temp";
  fs::create_directories(home);
  fs::create_directories(preferences);
  fs::create_directories(temporary);
  for (const char* name : {"Ravlex.rsc", "Ravlex_Font.rsc"})
    fs::copy_file(fs::path(RAVLEX_RESOURCES_DIR) / name, fs::path(home) / name);
}

void FrameTest::TearDown() {
  // Instances are finished while their host still exists; one whose cell holds no data pointer is
  // skipped.
  if (host) {
    for (auto& i : host->instances)
      if (Data(i.get()) != nullptr) Finish(i.get());
  }
  host.reset();
  ExprSetInput(nullptr);
  SetBeepHook(nullptr);
  SetLaunchHook(nullptr);
  gCurrent = nullptr;
  fs::remove_all(scratch);
}

void FrameTest::InstallBundle() {
  fs::create_directory_symlink(fs::path(RAVLEX_BUNDLE_DIR).parent_path(), home + "/RVcompiler.app");
}

// Contents is a real folder here, with only three parts linked into it, so the script is written
// beside the links and the built bundle stays unchanged.
void FrameTest::InstallBundleWithScript(const std::string& body) {
  std::string contents = home + "/RVcompiler.app/Contents";
  fs::create_directories(contents);
  for (const char* part : {"Linux", "include", "lib"})
    fs::create_directory_symlink(fs::path(RAVLEX_BUNDLE_DIR) / part, contents + "/" + part);
  std::ofstream(contents + "/ravlexion2bundle") << "#!/bin/sh\n" << body << "\n";
  fs::permissions(contents + "/ravlexion2bundle", fs::perms::owner_all);
}

StandInHost& FrameTest::MakeHost(const std::string& sceneText, const HostOptions* given) {
  if (host) {
    for (auto& i : host->instances)
      if (Data(i.get()) != nullptr) Finish(i.get());
    host.reset();
  }
  HostScene scene;
  std::string error;
  EXPECT_TRUE(scene.Parse(sceneText, "scene", &error)) << error;
  HostOptions options;
  if (given != nullptr) options = *given;
  // The folders are set after the caller's options are copied, so a test cannot point the host
  // outside its own scratch tree.
  options.home = home;
  options.preferences = preferences;
  options.temporary = temporary;
  host = std::make_unique<StandInHost>(scene, options);
  host->UseMain(&FilteredMain);
  return *host;
}

StandInHost::Instance* FrameTest::Start(const std::string& plugin) {
  return StartWith(plugin, host->ProjectData(host->scene.Find(plugin)));
}

StandInHost::Instance* FrameTest::StartWith(const std::string& plugin,
                                            const std::vector<unsigned char>& data) {
  int32_t object = host->scene.Find(plugin);
  EXPECT_GE(object, 0) << plugin;
  StandInHost::Instance* i = host->AddInstance(object, data);
  EXPECT_EQ(0, host->Init(i));
  EXPECT_EQ(0, host->InitChannels(i));
  EXPECT_EQ(0, host->LoadChannels(i));
  return i;
}

PluginDataRec* FrameTest::Data(StandInHost::Instance* i) const {
  if (i->cell == nullptr || i->cellSize < int32_t(sizeof(void*))) return nullptr;
  return *static_cast<PluginDataRec**>(i->cell);
}

// Frames count from 1 here but from 0 in the expression and in the recorded writes: RunFrame(4)
// evaluates with frame = 3 and writes "@3".
void FrameTest::RunFrame(int32_t frame) { host->RunRounds(frame); }

void FrameTest::RunFrames(int32_t first, int32_t last) {
  for (int32_t f = first; f <= last; ++f) RunFrame(f);
}

void FrameTest::Finish(StandInHost::Instance* i) { EXPECT_EQ(0, host->Finish(i)); }

std::vector<std::string> FrameTest::Writes() const {
  std::vector<std::string> out;
  for (const HostWrite& w : host->writes)
    out.push_back(w.object + "." + w.channel + "@" + std::to_string(w.frame) + " = " + w.value);
  return out;
}
