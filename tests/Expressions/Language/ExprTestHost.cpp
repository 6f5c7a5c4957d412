/*
 * Plays the plug-in frame for a test run: it answers name lookups from preset lists and logs what
 * the interpreter asks for. Channel numbers come from list positions, from 300 for host channels
 * and from 2000 for custom ones, so equal runs give equal numbers. Immediate writes arrive at the
 * static HostProc, which finds its host through the reference stored in the record.
 */
#include "ExprTestHost.h"

#include <cstring>

#include "ChannelRec.h"
#include "HostSetChannelKeyRec.h"
#include "PString.h"

namespace {

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace

// Empties the logs only; hostChannels and myName are settings and stay.
void ExprTestHost::Clear() {
  addedChannels.clear();
  tempChannels.clear();
  debugOutput.clear();
  debugMessages.clear();
  keyWrites.clear();
  beeps = 0;
}

// The whole name must match, case included. On success only the object name and channel ID of out
// are filled; otherwise out is untouched.
bool ExprTestHost::FindChannelByName(PluginDataRec*, const unsigned char* name, ChannelRec* out) {
  std::string n = Text(name);
  for (size_t i = 0; i < hostChannels.size(); ++i) {
    if (hostChannels[i] != n) continue;
    std::string object = n.substr(0, n.find('.'));
    CToPString(object.substr(0, 63).c_str(), out->objectname);
    out->chanID.channelnum = 300 + static_cast<int32_t>(i);
    out->chanID.object = nullptr;
    return true;
  }
  return false;
}

bool ExprTestHost::IsMyName(PluginDataRec*, const unsigned char* name) {
  std::string n = Text(name);
  return n == myName || n == "this_rv";
}

const unsigned char* ExprTestHost::MyName(PluginDataRec*) {
  CToPString(myName.c_str(), myNameP_);
  // The buffer belongs to the host and is rewritten by the next call.
  return myNameP_;
}

int32_t ExprTestHost::GetUniqueTempID(PluginDataRec*) {
  return static_cast<int32_t>(tempChannels.size()) + 1;
}

bool ExprTestHost::addTempChannel(PluginDataRec*, int32_t, int32_t, const unsigned char* name,
                                  int32_t* channelnum) {
  // Names are cut to 31 characters before they are compared, so two that differ only later share
  // one channel. A known name returns false but still delivers its number; the third new name gets
  // 2002.
  std::string n = Text(name).substr(0, 31);
  for (size_t i = 0; i < tempChannels.size(); ++i) {
    if (tempChannels[i] == n) {
      *channelnum = 2000 + static_cast<int32_t>(i);
      return false;
    }
  }
  *channelnum = 2000 + static_cast<int32_t>(tempChannels.size());
  tempChannels.push_back(n);
  return true;
}

bool ExprTestHost::wxAddChannel(PluginDataRec*, const ChannelRec& rec) {
  std::string n = Text(rec.variablename);
  for (const std::string& added : addedChannels)
    if (added == n) return false;
  addedChannels.push_back(n);
  return true;
}

void* ExprTestHost::HostReference(PluginDataRec*) { return this; }

HostProcPtr ExprTestHost::HostCallback(PluginDataRec*) { return &ExprTestHost::HostProc; }

int32_t ExprTestHost::HostProc(uint32_t request, int32_t size, void* record) {
  // The size is checked before the cast, so a record of another layout is refused with 2 and not
  // read.
  if (request != ExprFourCC("SCHK") || size != static_cast<int32_t>(sizeof(HostSetChannelKeyRec)))
    return 2;
  HostSetChannelKeyRec* rec = static_cast<HostSetChannelKeyRec*>(record);
  ExprTestHost* self = static_cast<ExprTestHost*>(rec->theReference);
  KeyWrite write{rec->theChannelReference, rec->theDataType, {0, 0, 0, 0}};
  // Four doubles are always read, whatever the data type, so theData must hold that many.
  // SetBufferValue writes the same layout.
  std::memcpy(write.values, rec->theData, sizeof write.values);
  self->keyWrites.push_back(write);
  return 0;
}

bool ExprTestHost::SetBufferValue(unsigned char* raw, int32_t, double values[4]) {
  std::memcpy(raw, values, 4 * sizeof(double));
  return true;
}

void ExprTestHost::DebugOutput(const char* text) { debugOutput.push_back(text); }
void ExprTestHost::DebugMessage(const char* text) { debugMessages.push_back(text); }
void ExprTestHost::Beep() { ++beeps; }
