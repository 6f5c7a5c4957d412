#ifndef EXPRTESTHOST_H
#define EXPRTESTHOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "ExprHost.h"

// The plug-in frame's side as tests see it: it finds the host channels it was told about,
// knows the instance's name, and records every link, custom channel, debug text, beep and
// immediate channel write.
class ExprTestHost : public ExprHost {
 public:
  struct KeyWrite {
    int32_t channelReference;
    uint32_t dataType;
    double values[4];
  };

  std::vector<std::string> hostChannels;  // names FindChannelByName finds
  std::string myName = "this";

  std::vector<std::string> addedChannels;  // variable names handed to wxAddChannel
  std::vector<std::string> tempChannels;   // custom channels created
  std::vector<std::string> debugOutput;
  std::vector<std::string> debugMessages;
  std::vector<KeyWrite> keyWrites;  // 'SCHK' requests
  int beeps = 0;

  void Clear();

  bool FindChannelByName(PluginDataRec* theData, const unsigned char* name,
                         ChannelRec* out) override;
  bool IsMyName(PluginDataRec* theData, const unsigned char* name) override;
  const unsigned char* MyName(PluginDataRec* theData) override;
  int32_t GetUniqueTempID(PluginDataRec* theData) override;
  bool addTempChannel(PluginDataRec* theData, int32_t type, int32_t uniqueID,
                      const unsigned char* name, int32_t* channelnum) override;
  bool wxAddChannel(PluginDataRec* theData, const ChannelRec& rec) override;
  void* HostReference(PluginDataRec* theData) override;
  HostProcPtr HostCallback(PluginDataRec* theData) override;
  bool SetBufferValue(unsigned char* raw, int32_t channelType, double values[4]) override;
  void DebugOutput(const char* text) override;
  void DebugMessage(const char* text) override;
  void Beep() override;

 private:
  static int32_t HostProc(uint32_t request, int32_t size, void* record);
  unsigned char myNameP_[256] = {0};
};

#endif
