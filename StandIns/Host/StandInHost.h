#ifndef STANDINHOST_H
#define STANDINHOST_H

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "HostRecords.h"
#include "HostScene.h"
#include "ResourceFork.h"

// The stand-in for the animation application that hosts the plug-in: it loads the plug-in
// library, drives its Main through 'INIT', 'ICHN', 'LCHN', project-info rounds per frame and
// 'FINI', answers every request of the host callback from its scene (recording each), and
// exports the 44 HV_ functions from its executable. One host is active at a time.

struct HostOptions {
  std::string home, preferences, temporary;  // folders; home holds the plug-in's resources
  bool renderer = false;        // answer 'CREA' with 'HVAR'
  int32_t versionRelease = 5, versionRevision = 75;
  int32_t dialogAnswer = 1;     // what every dialog answers
  std::vector<std::string> fileAnswers;  // paths the file dialogs answer, in turn; "" cancels
  int32_t projectInfoMode = 0;
  bool trace = false;           // print every request to standard error
  bool openEditor = false;      // 'INTF' to the first instance before the frames run
  // Seconds one call of the plug-in may evaluate before the host holds Shift and Escape down
  // for it, as a user stops a runaway expression; 0 never. The editor's calls are the user's
  // and are not timed.
  double timeLimit = 0;
};

struct HostDialogShown {
  int32_t id = 0;
  std::string title;
  std::map<int32_t, std::string> texts;
  std::map<int32_t, bool> visible;
  void* extraData = nullptr;
};

struct HostWrite {
  int32_t frame;  // 0-based
  std::string object, channel, value;
  uint32_t request;  // 'ACHF', 'ACHK' or 'SCHK'
};

class StandInHost {
 public:
  struct Instance {
    StandInHost* host = nullptr;
    int32_t object = -1;  // the 'PLUG' object
    std::vector<unsigned char> controlData;
    void* cell = nullptr;  // the plug-in data cell
    int32_t cellSize = 0;
    int32_t vertices = 0, facets = 0;
  };

  StandInHost(const HostScene& scene, const HostOptions& options);
  ~StandInHost();
  StandInHost(const StandInHost&) = delete;
  StandInHost& operator=(const StandInHost&) = delete;

  static StandInHost* Active();

  bool LoadPlugin(const std::string& path, std::string* error);
  void UseMain(PluginMainProc main) { main_ = main; }

  // Instances: one per 'PLUG' object of the scene, with saved data made from it.
  Instance* AddInstance(int32_t object);
  Instance* AddInstance(int32_t object, const std::vector<unsigned char>& controlData);
  PluginInfoRec InfoFor(Instance* instance);
  // Calls Main with a record whose head is the instance's; the head's answers are kept.
  int32_t Call(uint32_t selector, Instance* instance, PluginInfoRec* record, int32_t size);
  int32_t Init(Instance* instance);
  int32_t InitChannels(Instance* instance);
  int32_t LoadChannels(Instance* instance);
  int32_t ProjectInfo(Instance* instance, int32_t frame, int32_t round,
                      const std::vector<TSActionRec>& actions = {});
  int32_t Finish(Instance* instance);
  // 'INTF': the plug-in's editor of the instance, open until the user closes it.
  int32_t Interface(Instance* instance);
  std::string Describe(Instance* instance, int32_t code);
  // The saved data the instance would start from, made from its scene object.
  std::vector<unsigned char> ProjectData(int32_t object) const;

  // The project-info rounds of one frame (1-based) for every live instance: round 0, then
  // further rounds while a plug-in asks for one or writes a channel, at most round 10.
  void RunRounds(int32_t frame);
  // Runs every instance over frames first..last (1-based) and prints a line per frame of the
  // channels the plug-in wrote; answers the program's exit code.
  int Run(int32_t first, int32_t last, std::ostream& out);

  // The host callback.
  static int32_t HostProc(uint32_t request, int32_t size, void* record);
  // The keys the host holds down now (see KeysDown in StandInHost.cpp).
  int KeysDown();
  // The calls that ran into the time limit, by frame (1-based; 0 outside the frames).
  std::vector<int32_t> timeLimitFrames;

  HostScene scene;
  HostOptions options;
  int32_t currentFrame = 0;  // 0-based
  std::vector<std::unique_ptr<Instance>> instances;
  // What the plug-in asked for.
  std::vector<uint32_t> requests;
  std::vector<std::string> requestLog;  // requests with their details, where they have some
  std::vector<HostWrite> writes;
  std::vector<HostDialogShown> dialogs;
  std::vector<std::string> timers, cursorsSet;
  bool projectInfoRequested = false;
  // Non-zero: every answer is scrambled with chances from this seed (pointers excepted), to
  // show the plug-in a host that answers garbage.
  uint32_t garbage = 0;
  TSUserListRec* userList = nullptr;

  int32_t CountOf(const char* code) const;
  void* Handle(int32_t object) const;
  int32_t ObjectOf(void* handle) const;

  // Resources of the files the plug-in opened (the HV_ functions' state).
  std::vector<std::unique_ptr<ResourceFork>> openResources;
  ResourceFork pluginResources;  // "Ravlex.rsc" of the home folder, for the cursors

 private:
  int32_t Answer(Instance* instance, uint32_t request, int32_t size, void* record);
  int32_t Scramble(uint32_t request, void* record, int32_t answer);
  std::mt19937 chance_;
  void Log(uint32_t request, const std::string& detail);
  HostChannel* ChannelOf(void* owner, int32_t reference, int32_t* object);

  // Every call of the plug-in's Main goes through here, timed against the time limit.
  int32_t CallMain(uint32_t selector, int32_t size, PluginInfoRec* record);

  void* library_ = nullptr;
  PluginMainProc main_ = nullptr;
  int callDepth_ = 0;
  bool timing_ = false, overdue_ = false;
  std::chrono::steady_clock::time_point callStart_;
};

// The handles of the HV_ functions that the plug-in holds now.
size_t HostOpenHandles();

#endif
